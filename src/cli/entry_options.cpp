/*
 * Turns the command-line options of one report into the steps a user would take in the report
 * entry dialog. addEnterOptions binds the options to a CEnterOptions. checkEnterOptions rejects
 * out-of-range values before the document is touched. runEntry then drives a CReportEntry in the
 * dialog's order: month change, auxiliary, shared, hours, studies, remark, then OK. It stops at
 * the first refusal and reports it in CEntryOutcome.error.
 */
#include "cli/entry_options.hpp"

#include "reporting/reporting_strings.hpp"

namespace kelvo::cli {

void addEnterOptions(CLI::App* sub, CEnterOptions& o)
{
    sub->add_option("--id", o.id, "Id of the publisher")->required();
    sub->add_option("--month", o.month, "Month index 0-11 (default: the report month; another is a late report)");
    sub->add_option("--hours", o.hours, "Hours (pioneers and missionaries)");
    sub->add_option("--studies", o.studies, "Bible studies 0-63");
    sub->add_option("--shared", o.shared, "Shared in the ministry: 0 or 1");
    sub->add_option("--aux", o.aux, "Auxiliary pioneer this month: 0 or 1");
    sub->add_option("--remark", o.remark, "Remark (cut at 36 characters)");
}

// Only month, shared and aux are range-checked here; hours, studies and remark pass to the entry
// as typed. Example: --month 12 returns "--month wants a month index 0-11, not 12".
std::string checkEnterOptions(const CEnterOptions& o)
{
    if (o.month && (*o.month < 0 || *o.month > 11))
        return "--month wants a month index 0-11, not " + std::to_string(*o.month);
    if (o.shared && *o.shared != 0 && *o.shared != 1)
        return "--shared wants 0 or 1";
    if (o.aux && *o.aux != 0 && *o.aux != 1)
        return "--aux wants 0 or 1";
    return {};
}

CEntryOutcome runEntry(CReportEntry& entry, int reportMonthIndex, const CEnterOptions& o)
{
    CEntryOutcome out;
    // A month equal to reportMonthIndex skips the month-change steps, so --month 3 when the report
    // month is 3 behaves like no --month.
    if (o.month && *o.month != reportMonthIndex) {
        entry.pressChangeMonth();
        entry.selectMonth(*o.month);
        entry.confirmMonth();
    }
    // Aux is handled before hours so that the hours check below sees the choice made by --aux 1,
    // as the hours error message advises.
    if (o.aux) {
        if (!entry.auxiliaryVisible()) {
            out.error = "the person is a regular or special pioneer or a missionary this month; --aux does not apply";
            return out;
        }
        entry.setAuxiliary(*o.aux == 1);
    }
    if (o.shared)
        entry.setShared(*o.shared == 1);
    if (o.hours) {
        if (!entry.pioneerThisMonth()) {
            out.error = "hours are entered only for pioneers and missionaries (use --aux 1 for an auxiliary pioneer)";
            return out;
        }
        entry.setHoursText(*o.hours);
        entry.leaveHoursField();
    }
    if (o.studies)
        entry.setStudiesText(*o.studies);
    if (o.remark) {
        entry.pressRemarks();
        // A refused remark returns before any OK for the report, so nothing is stored; the
        // prompter's messages say why.
        if (!entry.setRemarkText(*o.remark)) {
            out.error = "the remark was refused";
            out.withMessages = true;
            return out;
        }
        entry.leaveRemarkField();
        entry.ok(); // the first OK after the remark field ends the remark step
    }
    const CReportEntry::OkResult result = entry.ok();
    if (result == CReportEntry::OkResult::Refused) {
        out.error = "the report was refused; nothing was stored";
        out.withMessages = true;
        return out;
    }
    // A result that is neither Refused nor Stored leaves stored false and error empty.
    out.stored = result == CReportEntry::OkResult::Stored;
    // The dialog asks first (default No); a script has said what it means by its options.
    if (out.stored && entry.zeroHoursConfirmed())
        out.warning = std::string(txt::kZeroHoursStored);
    return out;
}

} // namespace kelvo::cli
