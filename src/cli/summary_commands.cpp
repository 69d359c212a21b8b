// kelvo-cli: summary quick|year, the figures of the two summary dialogs.
#include "cli/commands.hpp"

#include "base/file_io.hpp"
#include "reports/summaries.hpp"

#include <map>
#include <memory>

namespace kelvo::cli {

namespace {

Json lineValue(const CSummaryLine& l)
{
    // A plain count goes out as a number; an average line gives its value, or null when it has
    // none.
    if (!l.isAverage)
        return l.count;
    return l.average ? Json(*l.average) : Json(nullptr);
}

Json quickJson(const CKelvoDoc& doc)
{
    Json j = {{"month", doc.reportMonth().text()}};
    for (const CSummaryFrame& f : quickSummary(doc).frames) {
        // A frame with no caption writes its lines straight into the top object beside "month"; a
        // captioned frame gets a nested object under its trimmed caption. A repeated label
        // overwrites the earlier value in the same object.
        Json& target = f.caption.empty() ? j : j[trim(f.caption)];
        for (const CSummaryLine& l : f.lines)
            target[l.label] = lineValue(l);
    }
    return j;
}

// Defaults for "summary year"; each is one of the strings the option checks allow.
struct CYearOptions {
    std::string category = "all";
    std::string source = "records";
    std::string period = "12";
};

Json yearJson(const CKelvoDoc& doc, SummaryCategory c, SummarySource src, SummaryPeriod p)
{
    const CYearSummary s = yearSummary(doc, c, src, p);
    Json months = Json::object();
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const CYearSummaryRow& r = s.rows[i];
        const std::string name(calendarMonthName(r.month));
        // A month the summary does not show is written as null instead of being left out.
        if (!r.shown) {
            months[name] = nullptr;
            continue;
        }
        months[name] = {{"month", CMonth{r.count}.text()}, {"reported", r.reported}, {"studies", r.studies}};
        // Hours are null throughout when the summary has no hours column, in the months and in
        // "Yht" and "Keskim" alike.
        months[name]["hours"] = s.hoursColumn ? Json(r.hours) : Json(nullptr);
    }
    // The category and source names are picked by the enum's position, so those name lists must
    // follow the enum order.
    Json j = {{"title", yearSummaryTitle()},
              {"category", summaryCategoryNames()[static_cast<size_t>(c)]},
              {"source", summarySourceNames()[static_cast<size_t>(src)]},
              {"period", summaryPeriodName(p)},
              {"months_in_period", s.months},
              {"months", months}};
    j["Yht"] = {{"studies", s.studiesSum}, {"hours", s.hoursColumn ? Json(s.hoursSum) : Json(nullptr)}};
    j["Keskim"] = {{"studies", s.studiesAverage}, {"hours", s.hoursColumn ? Json(s.hoursAverage) : Json(nullptr)}};
    return j;
}

} // namespace

void registerSummaryCommands(CLI::App& app, std::vector<CCommand>& out)
{
    auto* summary = app.add_subcommand("summary", "The figures of the summary dialogs");
    // "summary" alone is refused; one of quick or year must follow.
    summary->require_subcommand(1);

    auto* quick = summary->add_subcommand("quick", "Nopea yhteenveto: the report month, service year and six months");
    out.push_back({quick, [](CCommandContext& ctx) {
                       printJson(ctx.out, quickJson(ctx.doc));
                       return 0;
                   }});

    auto opt = std::make_shared<CYearOptions>();
    auto* year = summary->add_subcommand("year", "Vuosi/kuukausi yhteenveto toiminnasta: twelve months");
    year->add_option("--category", opt->category, "all, publishers, auxiliary or regular (default all)")
        ->check(CLI::IsMember({"all", "publishers", "auxiliary", "regular"}));
    year->add_option("--source", opt->source, "records (computed now) or history (stored monthly totals)")
        ->check(CLI::IsMember({"records", "history"}));
    year->add_option("--period", opt->period, "12, 6 or service-year (default 12)")
        ->check(CLI::IsMember({"12", "6", "service-year"}));
    out.push_back({year, [opt](CCommandContext& ctx) {
                       // The option checks admit only these keys, so at() always finds the string;
                       // any source other than "history" means records.
                       static const std::map<std::string, SummaryCategory> categories = {
                           {"all", SummaryCategory::All},
                           {"publishers", SummaryCategory::Publishers},
                           {"auxiliary", SummaryCategory::Auxiliary},
                           {"regular", SummaryCategory::Regular}};
                       static const std::map<std::string, SummaryPeriod> periods = {
                           {"12", SummaryPeriod::Twelve}, {"6", SummaryPeriod::Six}, {"service-year", SummaryPeriod::ServiceYear}};
                       const SummarySource src = opt->source == "history" ? SummarySource::History : SummarySource::Records;
                       printJson(ctx.out, yearJson(ctx.doc, categories.at(opt->category), src, periods.at(opt->period)));
                       return 0;
                   }});
}

} // namespace kelvo::cli
