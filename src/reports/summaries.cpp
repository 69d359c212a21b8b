/*
 * Builds the data behind the quick summary and the year/month summary, and draws the year summary
 * grid. quickSummary() assembles CQuickSummary frames of CSummaryLine counts and averages, using
 * windowFrame() for its service-year and six-month frames. CQuickSummary::find() looks a line up
 * by frame caption and label. monthFigures() gathers one month's figures either from the records
 * or from the month table, and yearSummary() places twelve months of them with sums and averages.
 * yearSummaryCells() turns a row into text, drawYearSummaryGrid() draws all fourteen rows, and the
 * small helpers supply titles, names and the period cycle.
 */
#include "reports/summaries.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "people/status_dialog.hpp"
#include "reports/lookback.hpp"
#include "store/kelvo_doc.hpp"

#include <cstdio>
#include <set>

namespace kelvo {

namespace {


std::string monthName(int m) { return std::string(calendarMonthName(m)); }

CSummaryLine countLine(std::string label, int n)
{
    CSummaryLine l;
    l.label = std::move(label);
    l.count = n;
    return l;
}

CSummaryLine averageLine(std::string label, std::optional<double> v)
{
    CSummaryLine l;
    l.label = std::move(label);
    l.isAverage = true;
    l.average = v;
    return l;
}

// Average hours of the active publishers of pioneer kind `kind` with hours this month.
double averageHours(const CKelvoDoc& doc, const CSlot& s, int kind)
{
    // Zero-hour publishers stay out of both sum and count; when none remain the average is 0.0.
    long long sum = 0;
    int n = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        if (pioneerKind(r, s) == kind && hoursOf(r, s) != 0) {
            sum += hoursOf(r, s);
            ++n;
        }
    }
    return n == 0 ? 0.0 : static_cast<double>(sum) / n;
}

// Four-digit year of an inactive person's stored year byte.
int storedYear(uint8_t v) { return v < 201 ? 2000 + v : 1744 + v; }

// The five lines of a window of months counted back from the report month.
CSummaryFrame windowFrame(const CKelvoDoc& doc, std::string caption, int months, bool fromCopy)
{
    // slots keeps each month's parity for the inactive check, while monthIndexes keeps only the
    // 0-based months for the status-month checks.
    std::vector<CSlot> slots;
    std::set<int> monthIndexes;
    for (int back = 0; back < months; ++back) {
        slots.push_back(slotBack(doc, back));
        monthIndexes.insert(slots.back().m);
    }
    // Takes a 1-based month from a status nibble, so 0 and 13-15 never match; a window ending in
    // report month index 2 with six months holds indexes 9-11 and 0-2.
    auto inWindow = [&](int monthNumber) { return monthNumber >= 1 && monthNumber <= 12 && monthIndexes.count(monthNumber - 1); };

    int aux = 0, fresh = 0, reactivated = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        // Each publisher counts once, however many window months show pioneer kind 1.
        for (const CSlot& s : slots) {
            if (pioneerKind(r, s) == 1) {
                ++aux;
                break;
            }
        }
        // quickSummary() passes true for the service-year frame, reading the statusyear copy, and
        // false for the six-month frame, reading the live status.
        const uint8_t status = fromCopy ? r.u8(field::statusyear) : r.u8(field::status);
        if (inWindow(status >> 4)) {
            fresh += (status & 0x0F) == kStatusNew;
            reactivated += (status & 0x0F) == kStatusReactivated;
        }
    }
    const int yy = doc.reportYear();
    int inactive = 0;
    for (int i : doc.listIndexes(kListInactive)) {
        const CRecord& r = doc.record(i);
        const int n = r.u8(field::status) >> 4;
        // storedYear() maps bytes 0-200 to 2000-2200 and 201-255 to 1945-1999.
        const int year = storedYear(r.u8(field::statusyear));
        for (const CSlot& s : slots) {
            // The month must match, the year must be at least 2000 + reportYear - 1 and its parity
            // must equal the slot's; a year of 2024 matches only slots with p == 0.
            if (n == s.m + 1 && year >= 2000 + yy - 1 && year % 2 == s.p) {
                ++inactive;
                break;
            }
        }
    }
    int moved = 0;
    // Moved records count when their status month falls inside the window, whatever the year.
    for (int i : doc.listIndexes(kListMoved))
        moved += inWindow(doc.record(i).u8(field::status) >> 4);

    CSummaryFrame f{std::move(caption), {}};
    f.lines.push_back(countLine("Osa-aikaiset:", aux));
    f.lines.push_back(countLine("Uudet julistajat:", fresh));
    f.lines.push_back(countLine("Elvytetyt:", reactivated));
    f.lines.push_back(countLine("Toimettomat:", inactive));
    f.lines.push_back(countLine("Poismuuttaneet:", moved));
    return f;
}

} // namespace

std::string CSummaryLine::text() const
{
    // Counts always print, padded to three places; an average without a value prints an empty
    // string rather than 0.0.
    char buf[32];
    if (isAverage) {
        if (!average)
            return {};
        std::snprintf(buf, sizeof buf, "%4.1f", *average);
    } else {
        std::snprintf(buf, sizeof buf, "%3d", count);
    }
    return buf;
}

const CSummaryLine* CQuickSummary::find(std::string_view caption, std::string_view label) const
{
    // Every frame with the caption is searched in order, so the two uncaptioned frames are both
    // scanned and the first matching label wins.
    for (const auto& f : frames)
        if (f.caption == caption)
            for (const auto& l : f.lines)
                if (l.label == label)
                    return &l;
    return nullptr;
}

std::string quickSummaryTitle() { return "Nopea yhteenveto"; }

CQuickSummary quickSummary(const CKelvoDoc& doc)
{
    const CSlot now = slotBack(doc, 0);
    int all = 0, regular = 0, baptized = 0, pioneers = 0, elders = 0, servants = 0, aux = 0, other = 0;
    int deaf = 0, blind = 0, prison = 0;
    for (int i : doc.listIndexes(kListActive)) {
        const CRecord& r = doc.record(i);
        ++all;
        regular += irregularMonths(doc, r) == 0;
        const std::string bap = r.text(field::bapdate);
        // Counts as baptized when the fifth character of the date text sorts above '0'.
        baptized += bap.size() > 4 && bap[4] > '0';
        pioneers += pioneerKind(r, now) == 2;
        aux += pioneerKind(r, now) == 1;
        elders += isElder(r);
        servants += isServant(r);
        other += isOtherGroup(r);
        // needbits bit 0 is deaf, bit 1 blind, bit 2 in prison.
        const uint16_t needs = r.u16(field::needbits);
        deaf += (needs & 1) != 0;
        blind += (needs & 2) != 0;
        prison += (needs & 4) != 0;
    }
    CQuickSummary q;
    q.frames.push_back({"",
                        {countLine("Julistajia:", all), countLine("Säännöllisiä jul:", regular),
                         countLine("Kastettuja jul:", baptized), countLine("Vanhimpia:", elders),
                         countLine("Avustavia palvelijoita:", servants)}});
    std::optional<double> publisherHours;
    // publisherHours stays empty unless the report month is off the current form, and its average
    // line then prints an empty cell.
    if (!CMonth{now.count}.currentForm())
        publisherHours = averageHours(doc, now, 0);
    q.frames.push_back({monthName(now.m),
                        {countLine("Tienraivaajia:", pioneers), countLine("Osa-ajan tienr:", aux),
                         averageLine("Keskim tunt (Jul):", publisherHours),
                         averageLine("Keskim tunt (Tr):", averageHours(doc, now, 2)),
                         averageLine("Keskim tunt (Oa):", averageHours(doc, now, 1))}});
    // The captions carry surrounding spaces, so find() callers must pass them exactly as written
    // here.
    q.frames.push_back(windowFrame(doc, " Kuluva palvelusvuosi ", serviceYearMonths(now.m), true));
    q.frames.push_back(windowFrame(doc, " Viimeiset 6 kk ", 6, false));
    CSummaryFrame needs{"", {}};
    // The other-group line comes first and only when that group is in use; its stored label is in
    // CP-1252.
    if (doc.settings().otherGroupInUse)
        needs.lines.push_back(countLine(cp1252ToUtf8(doc.settings().otherGroupLabel) + " :", other));
    needs.lines.push_back(countLine("Kuuroja :", deaf));
    needs.lines.push_back(countLine("Sokeita :", blind));
    needs.lines.push_back(countLine("Vankiloissa olevat :", prison));
    q.frames.push_back(std::move(needs));
    return q;
}

// ---------------------------------------------------------------------------------------------

CMonthFigures monthFigures(const CKelvoDoc& doc, int m, int p, SummaryCategory category, SummarySource source)
{
    auto wanted = [category](int kind) {
        switch (category) {
        case SummaryCategory::All: return true;
        case SummaryCategory::Publishers: return kind == 0;
        case SummaryCategory::Auxiliary: return kind == 1;
        // Regular covers kinds 2 and 3 together.
        case SummaryCategory::Regular: return kind == 2 || kind == 3;
        }
        return false;
    };
    CMonthFigures f;
    // From records, each active non-missionary of a wanted kind who reported adds one to reported
    // and always adds studies. Only pioneer kinds (kind != 0) also add values 0-3 and the fraction
    // quarters.
    if (source == SummarySource::Records) {
        const CSlot slot{m, p, 0};
        for (int idx : doc.listIndexes(kListActive)) {
            const CRecord& r = doc.record(idx);
            const int kind = pioneerKind(r, slot);
            if (isMissionary(r) || !wanted(kind) || !reported(r, slot))
                continue;
            ++f.reported;
            f.auxiliary += kind == 1;
            f.values[4] += studies(r, slot);
            // Publishers report hours and the older values only as pioneers.
            if (kind != 0) {
                for (int v = 0; v < 4; ++v)
                    f.values[static_cast<size_t>(v)] += r.value(v, m, p);
                f.quarters += fractionCode(r, slot);
            }
        }
        return f;
    }
    // From the table, each wanted kind's totals row holds the five values at 0-4, the quarters at
    // 7 and the reported count at 8; kind 1 also adds its count to f.auxiliary.
    const CTotals T = doc.monthTable().totals(m, p);
    for (int kind = 0; kind < 4; ++kind) {
        if (!wanted(kind))
            continue;
        const auto& t = T[static_cast<size_t>(kind)];
        f.reported += t[8];
        if (kind == 1)
            f.auxiliary += t[8];
        for (int v = 0; v < 5; ++v)
            f.values[static_cast<size_t>(v)] += t[static_cast<size_t>(v)];
        f.quarters += t[7];
    }
    return f;
}

CYearSummary yearSummary(const CKelvoDoc& doc, SummaryCategory category, SummarySource source,
                         SummaryPeriod period)
{
    CYearSummary s;
    s.hoursColumn = category != SummaryCategory::Publishers;
    const int R = doc.reportMonthIndex();
    s.months = period == SummaryPeriod::Twelve ? 12 : period == SummaryPeriod::Six ? 6 : serviceYearMonths(R);
    const bool reportMonthReady = doc.header().monthState(R) != 0;
    // Row 11 is the report month (back 0) and row 0 the month eleven months earlier; with a
    // six-month window rows 6-11 are shown.
    for (int i = 0; i < 12; ++i) {
        const int back = 11 - i;
        const CSlot slot = slotBack(doc, back);
        CYearSummaryRow& row = s.rows[static_cast<size_t>(i)];
        row.month = slot.m;
        row.count = slot.count;
        // The report month stays hidden until its month state in the header is nonzero.
        row.shown = back < s.months && (back > 0 || reportMonthReady);
        if (!row.shown)
            continue;
        const CMonthFigures f = monthFigures(doc, slot.m, slot.p, category, source);
        row.reported = f.reported;
        row.studies = f.values[4];
        row.hours = s.hoursColumn ? f.hours() : 0;
        s.studiesSum += row.studies;
        s.hoursSum += row.hours;
    }
    // Averages divide the sums by s.months: 24 studies over a six-month window give 4.0.
    if (s.months > 0) {
        s.studiesAverage = static_cast<double>(s.studiesSum) / s.months;
        s.hoursAverage = static_cast<double>(s.hoursSum) / s.months;
    }
    return s;
}

std::string yearSummaryTitle() { return "Vuosi/kuukausi yhteenveto toiminnasta"; }

std::array<std::string, 4> summaryCategoryNames()
{
    return {"Seurakunta", "Julistajat", "Osa-aikaisia tienraivaajia", "Vk ja Er tienraivaajat (tr)"};
}

std::array<std::string, 2> summarySourceNames()
{
    return {"Yhteenveto aktiivisesta tiedostosta", "Beteliin lähetettävä raportti"};
}

std::string summaryPeriodName(SummaryPeriod p)
{
    switch (p) {
    case SummaryPeriod::Twelve: return "Viimeiset 12 kk";
    case SummaryPeriod::Six: return "Viimeiset kuusi kk";
    case SummaryPeriod::ServiceYear: return "Kuluva palvelusvuosi";
    }
    return {};
}

// The leading & marks the button's first letter as its access key.
std::string summaryPeriodButton(SummaryPeriod p) { return "&" + formatText("Yht/Keskim %1", {summaryPeriodName(p)}); }

SummaryPeriod nextSummaryPeriod(SummaryPeriod p)
{
    // Cycles Twelve, Six, ServiceYear and back to Twelve.
    return p == SummaryPeriod::Twelve ? SummaryPeriod::Six
           : p == SummaryPeriod::Six  ? SummaryPeriod::ServiceYear
                                      : SummaryPeriod::Twelve;
}

std::array<std::string, 3> yearSummaryColumns()
{
    return {"Osallistui kenttä-palvelukseen", "Raamattu- kursseja", "Tunnit"};
}

std::array<std::string, 4> yearSummaryCells(const CYearSummary& s, int r)
{
    // Zero prints as an empty cell, for both counts and averages.
    auto num = [](long long v) { return v == 0 ? std::string() : std::to_string(v); };
    auto avg = [](double v) {
        if (v == 0)
            return std::string();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%4.1f", v);
        return std::string(buf);
    };
    if (r >= 0 && r < 12) {
        const CYearSummaryRow& row = s.rows[static_cast<size_t>(r)];
        // Rows outside the window still show their month name, with empty figures.
        if (!row.shown)
            return {monthName(row.month), "", "", ""};
        return {monthName(row.month), num(row.reported), num(row.studies), s.hoursColumn ? num(row.hours) : ""};
    }
    // Rows 12 and 13 are the totals and averages and leave the months-reported column empty; any
    // other r outside 0-13 gives four empty strings.
    if (r == 12)
        return {"Yht", "", num(s.studiesSum), s.hoursColumn ? num(s.hoursSum) : ""};
    if (r == 13)
        return {"Keskim", "", avg(s.studiesAverage), s.hoursColumn ? avg(s.hoursAverage) : ""};
    return {};
}

void drawYearSummaryGrid(CCanvas& canvas, const CYearSummary& s, std::string_view title, const CReportFont& heading,
                         const CReportFont& topic, const CReportFont& text)
{
    const int dx = canvas.dpiX();
    const int dy = canvas.dpiY();
    const int left = dx / 2;
    // Positions come from the device's dots per inch: a half-inch margin, six inches of width, and
    // right-aligned stops 3, 4.5 and 5.9 inches from the margin.
    const int right = left + dx * 6;
    const std::array<int, 3> stops = {left + dx * 3, left + dx * 9 / 2, right - dx / 10};
    int y = dy / 2;

    canvas.selectFont(FontRole::Heading, heading);
    canvas.text(left, y, title);
    y += canvas.metrics().height * 2;

    canvas.selectFont(FontRole::Topic, topic);
    const int topicRow = canvas.metrics().height;
    const auto columns = yearSummaryColumns();
    for (size_t c = 0; c < columns.size(); ++c) {
        // A title with a hyphen breaks after it: "Raamattu-" / "kursseja".
        const std::string& t = columns[c];
        // Text up to and including the hyphen goes on the first line, the rest, without leading
        // spaces, on the second. "Osallistui kenttä-palvelukseen" becomes "Osallistui kenttä-" and
        // "palvelukseen", and a title without a hyphen sits on the second line only.
        const size_t cut = t.find('-');
        if (cut == std::string::npos) {
            canvas.text(stops[c], y + topicRow, t, Align::Right);
        } else {
            std::string second = t.substr(cut + 1);
            while (!second.empty() && second.front() == ' ')
                second.erase(0, 1);
            canvas.text(stops[c], y, t.substr(0, cut + 1), Align::Right);
            canvas.text(stops[c], y + topicRow, second, Align::Right);
        }
    }
    // Leaves two topic rows plus a third of one before the rule under the headings.
    y += topicRow * 2 + topicRow / 3;
    canvas.line(left, y, right, y);

    canvas.selectFont(FontRole::Text, text);
    const int row = canvas.metrics().height * 3 / 2;
    y += row / 4;
    for (int r = 0; r < 14; ++r) {
        // A rule and a quarter row of space set the totals and average rows apart from the months.
        if (r == 12) {
            canvas.line(left, y, right, y);
            y += row / 4;
        }
        const auto cells = yearSummaryCells(s, r);
        canvas.text(left, y, cells[0]);
        for (size_t c = 0; c < 3; ++c)
            canvas.text(stops[c], y, cells[c + 1], Align::Right);
        y += row;
    }
}

} // namespace kelvo
