/*
 * Draws the congregation's monthly report in one of five variants chosen by the view kind:
 * pioneers first and then by group, alphabetical, one group, totals only, and the meeting
 * attendance page. CLayout derives column positions from the resolution and builds a list of
 * headings and publisher entries. It then lays everything out twice: a dry pass with drawing
 * suppressed learns the page count, and a drawing pass runs after setPageCount. The position is
 * the pair page_/r_, advanced by nextRow. The publisher rows fill counts_, which the summary
 * prints before the branch-office and attendance blocks.
 */
#include "reports/congregation_report.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/strings.hpp"
#include "reporting/attendance_rules.hpp"
#include "reports/lookback.hpp"
#include "reports/reports_strings.hpp"
#include "store/kelvo_doc.hpp"
#include "store/month_totals.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace kelvo {

namespace {

enum class Variant { Pioneers, Alphabetical, Group, Totals, Meeting };

// Kind 110 is alphabetical, 2 a single group, 3 totals and 4 the meeting page; every other kind
// gives the pioneers-first variant.
Variant variantOf(int kind)
{
    switch (kind) {
    case 110: return Variant::Alphabetical;
    case 2: return Variant::Group;
    case 3: return Variant::Totals;
    case 4: return Variant::Meeting;
    default: return Variant::Pioneers;
    }
}

// printf-style formatting into a 256-byte buffer; longer output is cut at 255 characters.
std::string fmt(const char* f, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// A divisor of zero or less yields 0, so an empty category prints 0.0 instead of dividing by zero.
double ratio(double sum, double n) { return n > 0 ? sum / n : 0.0; }

// Rows blocks below the publisher rows need (summary with its five totals).
constexpr int kSummaryRows = 15;
// The branch and attendance blocks together.
constexpr int kBlockRows = 13;

// Counters of the listed rows, by the month's pioneer kind.
struct CCounts {
    // Each array is indexed by the pioneer kind pioneerKind returns, 0 to 3.
    int listed[4] = {};
    int noReport[4] = {};
    int irregular[4] = {};
    long long studies[4] = {};
    // Only kinds 1 to 3 add hours, so hours[0] stays empty.
    CHourSum hours[4];
    int specialServants = 0; // special full-time servants that reported
    int missionaries = 0;    // missionaries that reported
    int zeroKindExcluded = 0; // of them, those of kind 0 (left out of the "Jul" line)
    int all = 0;
    int auxiliary = 0;
    int unbaptized = 0;
    int irregularAll = 0;
    int noReportAll = 0;
};

// One line of the list: a heading or a publisher.
struct CEntry {
    int record = 0; // 0: heading
    std::string heading;
};

class CLayout {
public:
    explicit CLayout(CReportContext& ctx)
        : ctx_(ctx), doc_(ctx.doc), c_(ctx.canvas), variant_(variantOf(ctx.view.kind))
    {
        const int dx = ctx.dpiX();
        const int dy = ctx.dpiY();
        L_ = ctx.leftMargin();
        // Columns in device units. Example at dx = 600: c1_ is 1500 right of the margin, and each
        // next column is d = 300 + 120 = 420 further. Greek shifts c4_, and so also c5_ and the
        // marker column, by dx/7.
        c1_ = 25 * (dx / 10) + L_;
        const int d = dx / 2 + dx / 5;
        c2_ = c1_ + d;
        c3_ = c2_ + d;
        c4_ = c3_ + d;
        if (doc_.settings().language == "greek")
            c4_ += dx / 7;
        c5_ = c4_ + d;
        marker_ = c5_ + dx - dy / 3;
        row_ = ctx.rowHeight();
        // At least 20 rows per page, even when the page holds fewer.
        lines_ = std::max(ctx.linesPerPage(), 20);
        R_ = doc_.reportMonthIndex();
        // slot_ is the report month's slot; the list and the counts use it.
        slot_ = slotBack(doc_, 0);
        group_ = variant_ == Variant::Group ? ctx.view.group : 0;
    }

    void run()
    {
        buildEntries();
        // The meeting variant lists no publishers, so it needs no active ones.
        if (variant_ != Variant::Meeting && countActive() == 0) {
            ctx_.messagePage(title(), txt::kNoPublishers);
            return;
        }
        if (variant_ == Variant::Group && groupMembers_ == 0) {
            ctx_.messagePage(title(), txt::kNoGroupPublishers);
            return;
        }
        // Lay out once without drawing to learn the page count, then draw.
        dry_ = true;
        layout();
        // After the dry pass page_ is the index of the last page, hence the + 1.
        ctx_.setPageCount(page_ + 1);
        dry_ = false;
        layout();
    }

private:
    // --- drawing primitives that the dry pass skips ---
    void font(FontRole r)
    {
        if (!dry_)
            ctx_.useFont(r);
    }
    void text(int x, int y, const std::string& s, Align a = Align::Left)
    {
        // Empty strings are skipped. bandVisible lets a surface skip rows it cannot show; the text
        // band is two rows tall.
        if (!dry_ && !s.empty() && c_.bandVisible(y, y + row_ * 2))
            c_.text(x, y, s, a);
    }
    void box(int x, int y, bool ticked)
    {
        // y is the box's bottom, so the band reaches a row on each side.
        if (!dry_ && c_.bandVisible(y - row_, y + row_))
            c_.checkBox(x, y, 9, ticked);
    }
    void hline(int y)
    {
        // The pen is dpi/300 wide, at least 1, and the rule runs from the margin to a third of an
        // inch past the marker column.
        if (!dry_)
            c_.line(L_, y, marker_ + ctx_.dpiX() / 3, y, std::max(1, ctx_.dpiX() / 300));
    }

    // Row 0 lies three rows below the page top. r may be negative: the meeting variant starts at
    // -4.
    int y(int r) const { return ctx_.pageTop(page_) + (r + 3) * row_; }
    // A block title in the subheading font is taller than a row: it rises into the blank row
    // above it, so that it keeps clear of the column headings in the row below it.
    int blockTitleY(int titleRowY, int headingRowY) const
    {
        // Example: row_ 100, subheading 150 tall, title row at 1000 and heading row at 1100 give
        // min(1000, 1100 - 150 - 20) = 930.
        return std::min(titleRowY, headingRowY - subheadingHeight_ - row_ / 5);
    }
    // The box's bottom sits on the text baseline, an ascent below the row's cell top.
    int boxBottom(int yy) const { return yy + ascent_; }
    bool grid() const { return doc_.settings().grid != 0; }

    int countActive() const { return static_cast<int>(doc_.listIndexes(kListActive).size()); }

    std::string title() const
    {
        const std::string month = ctx_.monthName(R_);
        std::string t;
        switch (variant_) {
        // A group title uses the group's name, or its number when the name is empty. It returns
        // early, so it never gets the congregation name.
        case Variant::Group: {
            const std::string name = cp1252ToUtf8(doc_.groups().text(group_, GroupText::Name));
            t = !name.empty() ? formatText(txt::kGroupTitleNamed, {month, name})
                              : formatText(txt::kGroupTitleNumber, {month, std::to_string(group_)});
            return t;
        }
        case Variant::Totals:
            t = formatText(txt::kTotalsTitle, {month});
            break;
        default:
            t = std::string(txt::kCongReport) + " " + month;
            break;
        }
        if (!doc_.settings().congName.empty())
            t += " - " + cp1252ToUtf8(doc_.settings().congName);
        return t;
    }

    // The group overseer's subtitle and the assistant, empty when none.
    std::string overseerLine() const
    {
        const std::string name = doc_.groups().text(group_, GroupText::Overseer);
        if (trimmedEmpty(name))
            return {};
        const int who = findByName(name);
        // A name that matches no record, or that matches an elder, takes kOverseer. A servant
        // takes kServant, and anyone else kLeader.
        const char* f = who == 0 || isElder(doc_.record(who)) ? txt::kOverseer.data()
                        : isServant(doc_.record(who))          ? txt::kServant.data()
                                                               : txt::kLeader.data();
        return formatText(f, {cp1252ToUtf8(name)});
    }
    std::string assistantLine() const
    {
        const std::string name = doc_.groups().text(group_, GroupText::Assistant);
        if (trimmedEmpty(name))
            return {};
        return std::string(txt::kAssistant) + ": " + cp1252ToUtf8(name);
    }
    static bool trimmedEmpty(const std::string& s)
    {
        // True for an empty string or one of spaces only; other whitespace counts as text.
        return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' '; });
    }
    int findByName(const std::string& name) const
    {
        // Record 0 is never searched. Three name orders are tried, the first match wins, and 0
        // means none.
        for (int i = 1; i < doc_.count(); ++i) {
            const CRecord& r = doc_.record(i);
            const std::string f = r.text(field::fname), l = r.text(field::lname);
            if (name == f + " " + l || name == l + ", " + f || name == l + " " + f)
                return i;
        }
        return 0;
    }

    void buildEntries()
    {
        entries_.clear();
        const std::vector<int>& active = doc_.listIndexes(kListActive);
        const int groups = doc_.groups().count();
        auto add = [this](int i) { entries_.push_back(CEntry{i, {}}); };
        auto kindOf = [this](int i) { return pioneerKind(doc_.record(i), slot_); };
        switch (variant_) {
        case Variant::Pioneers:
        case Variant::Totals: {
            // Publishers of kind 2 or higher head the list under their own section, followed by
            // everyone else group by group, with groups numbered from 1.
            entries_.push_back(CEntry{0, "  " + std::string(txt::kPioneerSection)});
            for (int i : active)
                if (kindOf(i) >= 2)
                    add(i);
            for (int g = 1; g <= groups; ++g) {
                entries_.push_back(CEntry{0, fmt("  %s %d", std::string(txt::kGroupWord).c_str(), g)});
                for (int i : active)
                    if (kindOf(i) < 2 && doc_.record(i).u8(field::group) == g)
                        add(i);
            }
            // A group number beyond the groups in use counts as no group: nobody is left out.
            bool any = false;
            // The no-group heading appears only when at least one publisher falls under it; the
            // loop below repeats the same test to list them.
            for (int i : active)
                if (kindOf(i) < 2 && (doc_.record(i).u8(field::group) == 0 || doc_.record(i).u8(field::group) > groups))
                    any = true;
            if (any) {
                entries_.push_back(CEntry{0, std::string(txt::kNoGroup)});
                for (int i : active)
                    if (kindOf(i) < 2 &&
                        (doc_.record(i).u8(field::group) == 0 || doc_.record(i).u8(field::group) > groups))
                        add(i);
            }
            break;
        }
        case Variant::Alphabetical:
            for (int i : active)
                add(i);
            break;
        case Variant::Group:
            // groupMembers_ feeds the empty-group message in run.
            groupMembers_ = 0;
            for (int i : active)
                if (doc_.record(i).u8(field::group) == group_) {
                    add(i);
                    ++groupMembers_;
                }
            break;
        case Variant::Meeting:
            break;
        }
    }

    // --- page header ---
    void pageHeader()
    {
        const int top = ctx_.pageTop(page_);
        font(FontRole::Heading);
        text(L_, top, title());
        // The date line starts at 7.25 inches.
        if (!dry_)
            ctx_.drawDateLine(ctx_.dpiX() * 29 / 4, top);
        int headingRow = 2;
        if (variant_ == Variant::Group) {
            const std::string over = overseerLine(), assistant = assistantLine();
            // A subtitle row pushes the column headings down from row 2 to row 3.
            if (!over.empty() || !assistant.empty()) {
                font(FontRole::Subheading);
                const int sy = top + row_ * 3 / 2;
                if (!over.empty())
                    text(L_, sy, over);
                if (!assistant.empty())
                    text(c3_, sy, assistant);
                headingRow = 3;
            }
        }
        columnHeadings(top + headingRow * row_);
        font(FontRole::Text);
        // The group variant's rows start below its column headings.
        r_ = variant_ == Variant::Group ? 1 : 0;
    }

    void columnHeadings(int yy)
    {
        font(FontRole::Topic);
        const bool totals = variant_ == Variant::Totals;
        // The totals variant drops the name and auxiliary columns and adds the averages heading at
        // avgX_, with a second heading line one row lower.
        if (!totals)
            text(L_, yy, std::string(txt::kColName));
        text(c2_, yy, std::string(txt::kColShared), Align::Right);
        text(c3_, yy, std::string(txt::kColStudies), Align::Right);
        if (!totals)
            text(c4_, yy, std::string(txt::kColAux), Align::Right);
        text(c5_, yy, std::string(txt::kColHours), Align::Right);
        if (totals) {
            text(avgX_, yy, std::string(txt::kColHoursAvg), Align::Right);
            text(avgX_ + ctx_.dpiX() / 10, yy + row_, std::string(txt::kCol36), Align::Right);
        }
    }

    void newPage()
    {
        ++page_;
        // breaks_ counts page breaks; branchBlock uses it to decide whether to move to a new page.
        ++breaks_;
        pageHeader();
    }

    // The next row; a new page when this page's rows are used up.
    int nextRow()
    {
        // When this page is full, newPage draws the next page's header, and pageHeader resets r_
        // to 0 or 1 before that row is handed out.
        if (r_ >= lines_)
            newPage();
        return r_++;
    }

    bool drawsRows() const { return variant_ != Variant::Totals; }

    // --- the publisher rows ---
    void valueColumns(const CRecord& rec, const CSlot& s, int yy, bool late)
    {
        const int k = pioneerKind(rec, s);
        // Both boxes stand a third of a column width left of the c2_ and c4_ edges.
        const int third = (c3_ - c2_) / 3;
        const bool special = isMissionary(rec) || isSpecialServant(rec);
        box(c2_ - third, boxBottom(yy), true);
        const int st = studies(rec, s);
        if (st != 0)
            text(c3_ - ctx_.dpiY() / 5, yy, fmt("%4d", st), Align::Right);
        if (k == 1)
            box(c4_ - third, boxBottom(yy), true);
        // Hours are printed only for pioneer kinds, when nonzero, and never for missionaries or
        // special servants.
        if (k >= 1 && hoursOf(rec, s) != 0 && !special)
            text(c5_ - ctx_.dpiY() / 6, yy, fmt("%4d", hoursOf(rec, s)), Align::Right);
        (void)late;
    }

    std::string remarkText(const CRecord& rec, const CSlot& s) const
    {
        const int n = rec.word(field::Remark, s.m, s.p);
        // A remark index of 0 or beyond the remark list gives no remark.
        if (n <= 0 || n >= doc_.remarks().size())
            return {};
        return cp1252ToUtf8(doc_.remarks().at(n).text());
    }

    void publisherRow(int i)
    {
        const CRecord& rec = doc_.record(i);
        const int k = pioneerKind(rec, slot_);
        const bool missionary = isMissionary(rec);
        const bool sfts = isSpecialServant(rec);
        const bool rep = reported(rec, slot_);
        // Counting happens before any check on drawing, so the totals variant gets the same counts
        // as the listing variants.
        counts_.all++;
        counts_.listed[k]++;
        if (k == 1)
            counts_.auxiliary++;
        // Missionaries and special servants are counted on their own. A record flagged as both
        // counts as a special servant. Their studies and hours stay out of the per-kind sums.
        if (rep && (missionary || sfts)) {
            if (sfts)
                counts_.specialServants++;
            else
                counts_.missionaries++;
            if (k == 0)
                counts_.zeroKindExcluded++;
        }
        if (rep && !missionary && !sfts) {
            counts_.studies[k] += studies(rec, slot_);
            if (k >= 1)
                counts_.hours[k].add(rec, slot_);
        }

        // Later assignments overwrite earlier ones, and "+" replaces everything before it.
        // Example: an unbaptized kind-2 missionary without a report goes "§", then "t", then "L",
        // then "L ", and ends as "L #".
        std::string marker;
        if (!isBaptized(rec)) {
            marker = "§";
            counts_.unbaptized++;
        }
        if (k == 2)
            marker = "t";
        else if (k == 3)
            marker = "sp";
        if (missionary)
            marker = "L";
        if (!marker.empty())
            marker += " ";
        if (sfts)
            marker = "+";
        // A publisher with neither hours nor a report is marked "#" and counted as not reported.
        if (!hasHours(rec, slot_) && !rep) {
            marker += "#";
            counts_.noReport[k]++;
            counts_.noReportAll++;
        }
        if (irregularMonths(doc_, rec) != 0) {
            marker += "e";
            counts_.irregular[k]++;
            counts_.irregularAll++;
        }

        if (!drawsRows()) {
            // Totals only: the rows are counted, not drawn.
            return;
        }
        const int yy = y(nextRow());
        text(L_, yy, ctx_.name(i));
        if (rep)
            valueColumns(rec, slot_, yy, false);
        else if (doc_.settings().frameMissing && !dry_)
            c_.rect(c2_ - (c2_ - c1_) * 2 / 3, yy, c5_, yy + row_ - row_ / 8, 1);
        text(marker_, yy, marker);
        if (grid())
            hline(yy + row_ - 1);

        // A remark gets its own indented row, which may start a new page.
        const std::string remark = remarkText(rec, slot_);
        if (!remark.empty()) {
            const int ry = y(nextRow());
            text(L_ + ctx_.dpiY() / 2, ry, remark);
            if (grid())
                hline(ry + row_ - 1);
        }
        lateRows(rec);
    }

    void lateRows(const CRecord& rec)
    {
        for (const CLateEntry& e : doc_.lateList().entries()) {
            // Only this record's late entries are shown, leaving out the report month and any
            // month index above 11.
            if (e.id != rec.id() || e.month == R_ || e.month > 11)
                continue;
            CSlot s;
            s.m = e.month;
            // A month index above the report month's belongs to the previous year, so it takes the
            // other parity. Example: report month March (2) and late month November (10).
            s.p = e.month > R_ ? 1 - doc_.reportParity() : doc_.reportParity();
            // A late month is listed only when it holds data: the BiSt bits above kFractionShift,
            // the shared bit, or any of the five values.
            bool shown = rec.word(field::BiSt, s.m, s.p) >> kFractionShift != 0 ||
                         (rec.word(field::BiSt, s.m, s.p) & kSharedBit) != 0;
            for (int v = 0; v < 5; ++v)
                shown = shown || rec.value(v, s.m, s.p) != 0;
            if (!shown)
                continue;
            const int yy = y(nextRow());
            text(L_ + ctx_.dpiY() / 2, yy, "*  " + ctx_.monthName(s.m) + " (");
            if (reported(rec, s))
                valueColumns(rec, s, yy, true);
            text(c5_ + ctx_.dpiY() / 2, yy, ")");
            const int k = pioneerKind(rec, s);
            std::string m = k == 2 ? "t" : k == 3 ? "sp" : "";
            if (isSpecialServant(rec))
                m = "+";
            else if (isMissionary(rec))
                m = "L";
            if (!m.empty())
                text(marker_, yy, m);
            if (grid())
                hline(yy + row_ - 1);
            const std::string remark = remarkText(rec, s);
            if (!remark.empty())
                text(L_ + ctx_.dpiY(), y(nextRow()), remark);
        }
    }

    // --- summary ---
    void summary()
    {
        // The summary starts on a new page when fewer than kSummaryRows rows remain. The totals
        // variant draws no rows, so it stays on its first page.
        if (lines_ - r_ < kSummaryRows && drawsRows())
            newPage();
        font(FontRole::Text);
        nextRow(); // a blank row between the list and the summary
        for (int k = 0; k < 4; ++k) {
            // Kind 0 leaves out the missionaries and special servants of kind 0 that reported. A
            // kind in which nobody reported gets no line. Example: 10 listed with 2 not reported
            // gives 8 reporters, and 12 studies give 1.5.
            const int listed = counts_.listed[k] - (k == 0 ? counts_.zeroKindExcluded : 0);
            if (listed == counts_.noReport[k])
                continue;
            const int reporters = listed - counts_.noReport[k];
            const int yy = y(nextRow());
            text(L_, yy, std::string(txt::kKindLabels[k]));
            text(c2_, yy, fmt("%4d", reporters), Align::Right);
            text(c3_, yy, fmt("%6.1f", ratio(static_cast<double>(counts_.studies[k]), reporters)), Align::Right);
            if (k >= 1) {
                text(c5_, yy, fmt("%6.1f", ratio(static_cast<double>(counts_.hours[k].total()), reporters)),
                     Align::Right);
                // The three- and six-month averages from groupAverage for kind k, for the current
                // group (0 outside the group variant).
                const double a3 = groupAverage(doc_, 2, 3, k, group_, 0);
                const double a6 = groupAverage(doc_, 2, 6, k, group_, 0);
                text(avgX_, yy, fmt("%7.1f/%4.1f", a3, a6), Align::Right);
            }
        }
        if (counts_.specialServants > 0) {
            const int yy = y(nextRow());
            text(L_, yy, std::string(txt::kSpecialServants) + " (+)");
            text(c2_, yy, fmt("%4d", counts_.specialServants), Align::Right);
        }
        if (counts_.missionaries > 0) {
            const int yy = y(nextRow());
            text(L_, yy, std::string(txt::kMissionaries));
            text(c2_, yy, fmt("%4d", counts_.missionaries), Align::Right);
        }
        nextRow();
        if (!dry_)
            ctx_.useFont(FontRole::Text);
        // The average character width places the count and percent columns; in the dry pass it is
        // 0, since nothing is drawn.
        const int w = dry_ ? 0 : c_.metrics().averageWidth;
        struct Line {
            const char* marker;
            std::string_view label;
            int count;
            bool percent;
        } const totals[] = {
            {"", txt::kTotalPublishers, counts_.all, false},
            {"oa", txt::kPartTime, counts_.auxiliary, true},
            {"e", txt::kIrregularTotal, counts_.irregularAll, true},
            {"#", txt::kNoHours, counts_.noReportAll, true},
            {"§", txt::kUnbaptized, counts_.unbaptized, true},
        };
        for (const Line& t : totals) {
            const int yy = y(nextRow());
            text(L_, yy, t.marker);
            text(L_ + ctx_.dpiY() / 3, yy, std::string(t.label));
            // Counts are right-aligned at 32 average widths and percents at 39. Percents are of
            // all listed publishers, e.g. 6 of 40 prints 15%.
            text(L_ + 32 * w, yy, fmt("%d", t.count), Align::Right);
            if (t.percent)
                text(L_ + 39 * w, yy, fmt("%2.0f%c", ratio(100.0 * t.count, counts_.all), '%'), Align::Right);
        }
        if (variant_ == Variant::Group)
            inactiveOfGroup();
    }

    void inactiveOfGroup()
    {
        // The group's inactive publishers follow as a count, then their names three to a row.
        std::vector<int> inactive;
        for (int i : doc_.listIndexes(kListInactive))
            if (doc_.record(i).u8(field::group) == group_)
                inactive.push_back(i);
        if (inactive.empty())
            return;
        nextRow();
        const int yy = y(nextRow());
        text(L_, yy, fmt("%d", static_cast<int>(inactive.size())), Align::Left);
        text(L_ + ctx_.dpiX() / 2, yy, std::string(txt::kInactive));
        const int colW = (c5_ - L_) / 3;
        for (size_t n = 0; n < inactive.size(); n += 3) {
            const int ly = y(nextRow());
            for (size_t j = 0; j < 3 && n + j < inactive.size(); ++j)
                text(L_ + static_cast<int>(j) * colW, ly, ctx_.name(inactive[n + j]));
        }
    }

    // --- branch-office block ---
    void branchBlock(const CTotals& T)
    {
        // Outside the totals variant, the block moves to a new page once more than 18 rows are
        // used and either no page break has happened yet or its rows would not fit. That page gets
        // only the title and date line, and rows restart at 0. Otherwise a blank row separates it.
        const bool move = variant_ != Variant::Totals && r_ > 18 && (breaks_ == 0 || r_ + kBlockRows > lines_);
        if (move) {
            ++page_;
            ++breaks_;
            const int top = ctx_.pageTop(page_);
            font(FontRole::Heading);
            text(L_, top, title());
            if (!dry_)
                ctx_.drawDateLine(ctx_.dpiX() * 29 / 4, top);
            r_ = 0;
        } else {
            nextRow();
        }
        // The title's publisher count is taken from T[0][5].
        const int active = T[0][5];
        const int ty = y(nextRow());
        const int hy = y(nextRow());
        font(FontRole::Subheading);
        text(L_, blockTitleY(ty, hy), formatText(txt::kBranchTitle, {ctx_.monthName(R_)}) + fmt(" - %d ", active) +
                                          std::string(txt::kPublishersWord));
        font(FontRole::Topic);
        text(c2_, hy, std::string(txt::kColShared), Align::Right);
        text(c3_, hy, std::string(txt::kColHours), Align::Right);
        text(c4_, hy, std::string(txt::kColStudies), Align::Right);
        font(FontRole::Text);
        const int top = hy + row_;
        long long sum[3] = {};
        // Three rows come from T, one per kind 0 to 2, and a fourth row sums them. The first row
        // leaves its hours blank.
        for (int k = 0; k < 4; ++k) {
            const int yy = y(nextRow());
            long long counted, hours, st;
            if (k < 3) {
                counted = T[k][8];
                hours = T[k][2];
                st = T[k][4];
                sum[0] += counted;
                sum[1] += hours;
                sum[2] += st;
            } else {
                counted = sum[0];
                hours = sum[1];
                st = sum[2];
            }
            text(L_, yy, std::string(k < 3 ? txt::kKindLabels[k] : txt::kTotalRow));
            text(c2_, yy, fmt("%4lld", counted), Align::Right);
            if (k != 0)
                text(c3_, yy, fmt("%6lld", hours), Align::Right);
            text(c4_, yy, fmt("%6lld", st), Align::Right);
        }
        // With the grid setting on, the frame encloses the heading row and the four value rows,
        // with a rule at each row boundary.
        if (grid() && !dry_) {
            const int bottom = top + 4 * row_;
            c_.rect(L_ - ctx_.dpiX() / 20, top - row_, c4_ + ctx_.dpiX() / 10, bottom, 1);
            for (int k = 0; k <= 4; ++k)
                c_.line(L_ - ctx_.dpiX() / 20, top + k * row_, c4_ + ctx_.dpiX() / 10, top + k * row_, 1);
        }
    }

    // --- attendance block and meeting page ---
    void attendanceBlock()
    {
        nextRow();
        const int active = static_cast<int>(doc_.listIndexes(kListActive).size());
        const int ty = y(nextRow());
        const int hy = y(nextRow());
        font(FontRole::Subheading);
        std::string t(txt::kAttendanceTitle);
        if (!doc_.settings().congName.empty())
            t += " - " + cp1252ToUtf8(doc_.settings().congName);
        text(L_, blockTitleY(ty, hy), t);
        font(FontRole::Topic);
        text(L_, hy, ctx_.monthName(R_));
        text(c2_, hy, std::string(txt::kAttPublishers), Align::Right);
        text(c3_, hy, std::string(txt::kAttTotal), Align::Right);
        text(c4_, hy, std::string(txt::kAttAverage), Align::Right);
        text(c5_ + ctx_.dpiX() / 2, hy, std::string(txt::kAttPercent), Align::Right);
        font(FontRole::Text);
        const CAttendance& a = doc_.attendance();
        const int p = doc_.reportParity();
        for (int b = 0; b < 2; ++b) {
            const int yy = y(nextRow());
            text(L_, yy, cp1252ToUtf8(a.name(b)));
            text(c2_, yy, fmt("%d", a.meetings(b, R_, p)), Align::Right);
            text(c3_, yy, fmt("%d", a.total(b, R_, p)), Align::Right);
            text(c4_, yy, fmt("%d", a.average(b, R_, p)), Align::Right);
            // Average attendance as a percentage of the active publishers. Example: an average of
            // 45 with 60 active prints 75.
            const double pct = ratio(100.0 * a.average(b, R_, p), active);
            text(c5_ + ctx_.dpiX() / 2, yy, fmt("%6.0f %c  %s  %3d", pct, '%', std::string(txt::kOf).c_str(), active),
                 Align::Right);
        }
    }

    void meetingPage()
    {
        nextRow();
        const int ty = y(nextRow());
        const int hy = y(nextRow());
        font(FontRole::Subheading);
        text(L_, blockTitleY(ty, hy), std::string(txt::kSixMonthAverages) + " " + ctx_.monthName(R_));
        const int dx = ctx_.dpiX();
        // Six month columns run from the oldest (five back) to the report month, 3/4 inch apart
        // and starting 2.5 inches right of the margin. The six-month average follows and stays
        // blank when it is zero.
        const int first = L_ + dx * 5 / 2;
        const int step = dx * 3 / 4;
        font(FontRole::Topic);
        for (int j = 0; j < 6; ++j) {
            const CSlot s = slotBack(doc_, 5 - j);
            text(first + j * step, hy, std::string(txt::kMonthShort[static_cast<size_t>(s.m)]), Align::Right);
        }
        text(first + 6 * step, hy, std::string(txt::kSixMonths), Align::Right);
        font(FontRole::Text);
        const CAttendance& a = doc_.attendance();
        for (int b = 0; b < 2; ++b) {
            const int yy = y(nextRow());
            text(L_ + dx / 20, yy, cp1252ToUtf8(a.name(b)));
            for (int j = 0; j < 6; ++j) {
                const CSlot s = slotBack(doc_, 5 - j);
                text(first + j * step, yy, fmt("%d", a.average(b, s.m, s.p)), Align::Right);
            }
            const int avg = attendanceAverage(doc_, b, 6);
            if (avg != 0)
                text(first + 6 * step, yy, fmt("%d", avg), Align::Right);
        }
    }

    void layout()
    {
        page_ = 0;
        breaks_ = 0;
        counts_ = CCounts{};
        // Font measurements are taken only in the drawing pass; in the dry pass they stay at their
        // last values, since the dry pass draws nothing.
        if (!dry_) {
            // The averages column stands an inch right of the hours, and further when its
            // heading would touch "Tunnit".
            ctx_.useFont(FontRole::Topic);
            // Example: the average column stands at c5_ + max(dx, heading width + dx/6).
            avgX_ = std::max(c5_ + ctx_.dpiX(), c5_ + c_.textWidth(txt::kColHoursAvg) + ctx_.dpiX() / 6);
            ctx_.useFont(FontRole::Subheading);
            subheadingHeight_ = c_.metrics().height;
            ctx_.useFont(FontRole::Text);
            ascent_ = c_.metrics().ascent;
        }
        if (variant_ == Variant::Meeting) {
            r_ = -4; // the block's blank first row falls above the page top
            attendanceBlock();
            meetingPage();
            return;
        }
        pageHeader();
        for (const CEntry& e : entries_) {
            // Headings are skipped in the totals variant, which draws no rows.
            if (e.record == 0) {
                if (!drawsRows())
                    continue;
                const int yy = y(nextRow()); // first: a new page ends its header in the text font
                font(FontRole::Topic);
                text(L_, yy, e.heading);
                font(FontRole::Text);
                continue;
            }
            publisherRow(e.record);
        }
        summary();
        // The group variant ends with its summary. The others add the branch-office block, built
        // from countMonth over the active list and the late list for the report month, and then
        // the attendance block.
        if (variant_ != Variant::Group) {
            const CTotals T = countMonth(doc_.records(), doc_.listIndexes(kListActive), doc_.lateList(), R_,
                                         doc_.reportYear());
            branchBlock(T);
            attendanceBlock();
        }
    }

    CReportContext& ctx_;
    const CKelvoDoc& doc_;
    CCanvas& c_;
    Variant variant_;
    int L_, c1_, c2_, c3_, c4_, c5_, marker_;
    int row_, lines_, R_;
    CSlot slot_;
    int group_ = 0;
    int groupMembers_ = 0;
    int ascent_ = 0;
    int avgX_ = 0;             // right edge of the three/six-month averages
    int subheadingHeight_ = 0;
    bool dry_ = false;
    int page_ = 0, breaks_ = 0, r_ = 0;
    std::vector<CEntry> entries_;
    CCounts counts_;
};

} // namespace

void congregationReport(CReportContext& ctx)
{
    CLayout(ctx).run();
}

} // namespace kelvo
