/*
 * Builds the reporting hub's view of the document: the group selector, the active publishers of
 * the report month, and the totals grid. hubGroupText gives each selector entry. totalsGrid turns
 * the per-category totals table into a 5×7 grid of title and number cells. CReportingHub keeps the
 * selected group, the "only missing" switch, the listed rows and the selected row. selectGroup,
 * setOnlyMissing and afterEntry all rebuild the rows through refill, which also keeps the
 * selection inside the list. Titles and button texts are read again from the document each time
 * they are asked for.
 */
#include "reporting/reporting_hub.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "store/group_rules.hpp"
#include "reporting/month_cycle.hpp"
#include "store/month_totals.hpp"
#include "reporting/collect_strings.hpp"
#include "reporting/reporting_strings.hpp"

namespace kelvo {

std::string hubGroupText(const CGroupTable& groups, int g)
{
    // A group whose name is in use takes groupDisplayName. Otherwise the text is built here: group
    // 3 with an overseer becomes "Ryhmä 3 - " plus the overseer text converted from CP1252 to
    // UTF-8.
    if (groups.nameInUse(g))
        return groupDisplayName(groups, g);
    std::string out = std::string(txt::kGroup) + " " + std::to_string(g);
    const std::string overseer = groups.text(g, GroupText::Overseer);
    if (!overseer.empty())
        out += " - " + cp1252ToUtf8(overseer);
    return out;
}

CTotalsGrid totalsGrid(const CTotals& T, CMonth month)
{
    CTotalsGrid grid{};
    // In the current form, columns 2, 3 and 5 stay empty in every row, their headers included. The
    // older form shows all six columns.
    const bool current = month.currentForm();
    // Columns 2, 3 and 5 (placements, videos, return visits) are not reported any more.
    auto shown = [current](int col) { return !current || (col != 2 && col != 3 && col != 5); };
    // Row 0 and column 0 hold the titles, and cell [0][0] stays empty. Column col takes
    // kGridColumns[col - 1] and row row takes kGridRows[row - 1].
    for (int col = 1; col < 7; ++col)
        if (shown(col))
            grid[0][static_cast<size_t>(col)] = {std::string(txt::kGridColumns[static_cast<size_t>(col - 1)]), false};
    for (int row = 1; row < 5; ++row)
        grid[static_cast<size_t>(row)][0] = {std::string(txt::kGridRows[static_cast<size_t>(row - 1)]), false};

    auto num = [](long v) { return CGridCell{std::to_string(v), true}; };
    // "Yht": the publishers, auxiliary and regular pioneers together (special pioneers are not shown).
    long reports = 0;
    std::array<long, 5> sum{};
    for (int r = 0; r < 3; ++r) {
        reports += T[static_cast<size_t>(r)][8];
        for (int k = 0; k < 5; ++k)
            sum[static_cast<size_t>(k)] += T[static_cast<size_t>(r)][static_cast<size_t>(k)];
        // Column 7 counts quarter hours. Each category's whole hours from them (count / 4) are
        // added to the hour sum. The remainders are not kept, so the total row shows no fraction.
        sum[2] += T[static_cast<size_t>(r)][7] / 4;
    }
    grid[1][1] = num(reports);
    for (int k = 0; k < 5; ++k)
        if (shown(k + 2))
            grid[1][static_cast<size_t>(k + 2)] = num(sum[static_cast<size_t>(k)]);

    for (int r = 0; r < 3; ++r) {
        const auto& t = T[static_cast<size_t>(r)];
        auto& line = grid[static_cast<size_t>(r + 2)];
        line[1] = num(t[8]);
        for (int k = 0; k < 5; ++k) {
            const int col = k + 2;
            if (!shown(col))
                continue;
            if (k == 2) {
                // Only the hour cell of the publishers' row is left empty. The total row above
                // still includes their T[0][2].
                if (current && r == 0)
                    continue; // publishers report no hours
                // The cell shows the hours plus the whole hours from quarters, with the leftover
                // quarter as a suffix: 10 hours and 6 quarters give 11 and kQuarters[2], shown as
                // "11½".
                line[4] = num(t[2] + t[7] / 4);
                line[4].text += txt::kQuarters[static_cast<size_t>(t[7] % 4)];
                continue;
            }
            line[static_cast<size_t>(col)] = num(t[static_cast<size_t>(k)]);
        }
    }
    return grid;
}

// ---------------------------------------------------------------------------------------------

CReportingHub::CReportingHub(CKelvoDoc& doc) : doc_(doc)
{
    // Sets the month state at index (count + 2) % 12 before the lists are built. With count 11
    // that is index 1.
    doc.header().setMonthState((doc.reportMonth().count + 2) % 12, kMonthNotInitialised);
    // Item 0 is the congregation and item g is group g, so the selector index equals the group
    // number that refill compares with each record's group field.
    groupItems_.emplace_back(txt::kCongregation);
    for (int g = 1; g <= doc.groups().count(); ++g)
        groupItems_.push_back(hubGroupText(doc.groups(), g));
    refill();
}

std::string CReportingHub::title() const
{
    return formatText(txt::kHubTitle, {calendarMonthName(doc_.reportMonthIndex())}) + " - "
        + std::to_string(doc_.countList(kListActive)) + " " + std::string(txt::kPublishers);
}

std::string CReportingHub::closeButtonText() const
{
    return formatText(txt::kCloseMonth, {calendarMonthName(doc_.reportMonthIndex())});
}

std::string CReportingHub::fileLabel() const
{
    return formatText(txt::kAddFromFile, {calendarMonthName(doc_.reportMonthIndex())});
}

std::string CReportingHub::lastEnteredTitle() { return std::string(txt::kLastEntered); }
std::string CReportingHub::onlyMissingText() { return std::string(txt::kOnlyMissing); }
std::string CReportingHub::doneText() { return std::string(txt::kDone); }
std::string CReportingHub::okText() { return std::string(txt::kOk); }
std::string CReportingHub::collectionSaveText() { return "Luo keräysluettelo kenttäpalvelusryhmän valvojalle (.t09)"; }
std::string CReportingHub::collectionImportText() { return std::string(txt::kCollectionImportButton); }
std::string CReportingHub::xmlText() { return "(.xml)"; }
std::string CReportingHub::csvText() { return "(.csv)"; }
std::string CReportingHub::xmlUnavailableTooltip() { return "XML-tuonti ei ole käytettävissä tässä ikkunassa."; }

std::string CReportingHub::lastEnteredName() const
{
    const int i = doc_.indexOfId(doc_.lastEnteredId());
    // Index 0 is taken as no record, so an unknown last-entered id yields an empty name.
    return i > 0 ? cp1252ToUtf8(doc_.displayName(i)) : std::string();
}

void CReportingHub::selectGroup(int g)
{
    // An out-of-range group index is ignored and leaves the rows and selection untouched.
    if (g < 0 || g >= static_cast<int>(groupItems_.size()))
        return;
    group_ = g;
    refill();
}

void CReportingHub::setOnlyMissing(bool on)
{
    onlyMissing_ = on;
    refill();
}

bool CReportingHub::hasReportedOrRemark(int index) const
{
    const CRecord& r = doc_.record(index);
    const int R = doc_.reportMonthIndex(), p = doc_.reportParity();
    if (hasReported(r, R, p))
        return true;
    // A remark counts only when its slot is 1 or more, lies inside the remark table, and holds
    // text other than whitespace. Slot 0 means no remark.
    const uint16_t slot = r.word(field::Remark, R, p);
    return slot > 0 && slot < doc_.remarks().size() && !trim(doc_.remarks().at(slot).text()).empty();
}

void CReportingHub::refill()
{
    rows_.clear();
    for (int i : doc_.listIndexes(kListActive)) {
        // Group 0 lists every active record. Any other group lists only the records whose group
        // byte equals it.
        if (group_ != 0 && doc_.record(i).u8(field::group) != group_)
            continue;
        if (onlyMissing_ && hasReportedOrRemark(i))
            continue;
        rows_.push_back({cp1252ToUtf8(doc_.displayName(i)), i});
    }
    // The selection is kept by row position, not by record, so after a refill the same position
    // may name another publisher. It falls back to the first row when out of range, and to -1 when
    // nothing is listed.
    if (rows_.empty())
        selection_ = -1;
    else if (selection_ < 0 || selection_ >= static_cast<int>(rows_.size()))
        selection_ = 0;
}

void CReportingHub::select(int row)
{
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        selection_ = row;
}

int CReportingHub::selectedRecord() const
{
    // Returns 0 rather than a record index when no valid row is selected.
    return selection_ >= 0 && selection_ < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(selection_)].index
                                                                          : 0;
}

CTotalsGrid CReportingHub::grid() const { return totalsGrid(doc_.totals(), doc_.reportMonth()); }

void CReportingHub::afterEntry()
{
    // Only the filtered list can change after an entry: a publisher who has just reported drops
    // out of the missing list.
    if (onlyMissing_)
        refill();
}

// Calls the free closeMonth of this namespace. The qualified name is needed because the member
// function has the same name.
void CReportingHub::closeMonth() { kelvo::closeMonth(doc_); }

} // namespace kelvo
