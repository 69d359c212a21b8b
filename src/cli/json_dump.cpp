/*
 * Builds JSON views of an opened data set for the CLI's output. infoJson summarises dates, list
 * counts, proposals, totals, state flags and messages. personJson gives one record with its fields
 * and 24 month slots. groupJson gives one group. dumpJson gives the whole data set, calling
 * personJson and groupJson. drawnItemJson gives one drawn print item. Text held in cp1252 is
 * converted to UTF-8 through u8 before it enters the JSON.
 */
#include "cli/json_dump.hpp"

#include "base/codec.hpp"
#include "people/lifecycle.hpp"

namespace kelvo::cli {

namespace {

// JSON strings must be UTF-8, while record texts are cp1252.
std::string u8(std::string_view cp1252) { return cp1252ToUtf8(cp1252); }

// Twelve entries; each array position is the month index.
Json monthStates(const CRecord& h)
{
    Json a = Json::array();
    for (int m = 0; m < 12; ++m)
        a.push_back(h.monthState(m));
    return a;
}

// Month-major order of 24 words (m0p0, m0p1, m1p0, …); for example, element 5 is month 2, slot 1.
Json slotWords(const CRecord& r, int base)
{
    Json a = Json::array();
    for (int m = 0; m < 12; ++m)
        for (int p = 0; p < 2; ++p)
            a.push_back(r.word(base, m, p));
    return a;
}

} // namespace

Json infoJson(const CKelvoDoc& doc, const std::vector<std::string>& messages)
{
    Json j;
    j["data_folder"] = doc.folder().root().string();
    j["today"] = formatIsoDate(doc.today());
    j["report_month"] = doc.reportMonth().text();
    j["report_month_index"] = doc.reportMonthIndex();
    j["report_year"] = doc.reportYear();
    j["month_states"] = monthStates(doc.header());
    j["counts"] = {
        {"active", doc.countList(kListActive)},
        {"inactive", doc.countList(kListInactive)},
        {"bible_students", doc.countList(kListBibleStudent)},
        {"moved", doc.countList(kListMoved)},
        {"deleted", doc.countList(kListDeleted)},
        {"circuit_overseer", doc.countList(kListCircuitOverseer)},
    };
    j["groups"] = doc.groups().count();
    // Remark 0 stands for "no remark" (see personJson), so that entry is not counted.
    j["remarks"] = doc.remarks().size() - 1;
    j["late_reports"] = doc.lateList().size();
    // "Ei raportoinut 6kk": the active publishers the inactive dialog proposes.
    Json proposals = Json::array();
    // sixMonthProposals gives record indexes; each is shown by its id and display name.
    for (int i : sixMonthProposals(doc))
        proposals.push_back({{"id", doc.record(i).id()}, {"name", u8(doc.displayName(i))}});
    j["six_month_proposals"] = std::move(proposals);
    Json totals = Json::array();
    for (const auto& row : doc.totals())
        totals.push_back(Json(row));
    j["totals"] = std::move(totals);
    j["last_entered"] = doc.lastEnteredId();
    j["password_set"] = doc.passwordSet();
    j["modified"] = doc.modified();
    j["read_only"] = doc.readOnly();
    if (doc.readOnly())
        j["read_only_reason"] = doc.readOnlyReason();
    j["messages"] = messages;
    return j;
}

// i is a record index; dumpJson passes 1 to count()-1, since index 0 is the header.
Json personJson(const CKelvoDoc& doc, int i)
{
    const CRecord& r = doc.record(i);
    Json j;
    j["index"] = i;
    j["id"] = r.id();
    for (const CTextField* f : {&field::fname, &field::lname, &field::addr, &field::phone, &field::phone2,
                                &field::phone3, &field::bapdate, &field::birdate, &field::dpa})
        j[f->name] = u8(r.text(*f));
    j["dpaset"] = r.u8(field::dpaset);
    j["hope"] = r.u8(field::hope);
    j["group"] = r.u8(field::group);
    j["xten"] = r.u16(field::xten);
    j["emerg"] = r.u16(field::emerg);
    j["household"] = r.u16(field::household);
    j["specneed"] = r.u16(field::specneed);
    j["statusmonth"] = r.u16(field::statusmonth);
    j["servicebits"] = r.u16(field::servicebits);
    j["needbits"] = r.u16(field::needbits);
    j["list"] = r.list();
    j["status"] = r.u8(field::status);
    j["statusyear"] = r.u8(field::statusyear);
    j["flags"] = r.u8(field::flags);
    // The extension texts (long name, e-mail, extra) are kept outside the record and fetched by
    // index.
    const CExtension x = doc.extensionOf(i);
    j["longname"] = u8(x.longname);
    j["email"] = u8(x.email);
    j["extra"] = u8(x.extra);
    Json months = Json::array();
    for (int m = 0; m < 12; ++m) {
        for (int p = 0; p < 2; ++p) {
            const uint16_t rem = r.word(field::Remark, m, p);
            std::string remarkText;
            // rem indexes the remarks table; 0 means none, and an index past the end also leaves
            // the text empty, so at() is never called out of range.
            if (rem > 0 && rem < doc.remarks().size())
                remarkText = u8(doc.remarks().at(rem).text());
            // One object per slot, keyed by the report column labels, giving 24 objects per
            // person.
            months.push_back(Json{
                {"m", m},
                {"p", p},
                {"Plcmts", r.word(field::Plcmts, m, p)},
                {"Videos", r.word(field::Videos, m, p)},
                {"Hours", r.word(field::Hours, m, p)},
                {"R.V.s", r.word(field::RVs, m, p)},
                {"BiSt.", r.word(field::BiSt, m, p)},
                {"Remark", rem},
                {"remark_text", remarkText},
                {"PioCredit", r.word(field::PioCredit, m, p)},
                {"Pio", r.byte(field::Pio, m, p)},
                {"slotyear", r.byte(field::slotyear, m, p)},
                {"latemark", r.byte(field::latemark, m, p)},
            });
        }
    }
    j["months"] = std::move(months);
    return j;
}

Json groupJson(const CKelvoDoc& doc, int g)
{
    const CGroupTable& t = doc.groups();
    return Json{
        {"number", g},
        {"overseer", u8(t.text(g, GroupText::Overseer))},
        {"assistant", u8(t.text(g, GroupText::Assistant))},
        {"place", u8(t.text(g, GroupText::Place))},
        {"name", u8(t.text(g, GroupText::Name))},
        {"time", u8(t.text(g, GroupText::Time))},
        {"day", t.day(g)},
        {"name_in_use", t.nameInUse(g)},
    };
}

Json dumpJson(const CKelvoDoc& doc)
{
    Json j;
    Json persons = Json::array();
    // Starts at 1 to skip record 0, which is dumped separately under "header".
    for (int i = 1; i < doc.count(); ++i)
        persons.push_back(personJson(doc, i));
    j["persons"] = std::move(persons);

    const CRecord& h = doc.header();
    j["header"] = {
        {"month_states", monthStates(h)},
        {"Remark", slotWords(h, field::Remark)},
        {"BiSt.", slotWords(h, field::BiSt)},
        {"statusmonth", h.u16(field::statusmonth)},
        {"servicebits", h.u16(field::servicebits)},
    };

    Json groups = Json::array();
    // Every group number 1 to kGroupCount is dumped, whatever number is in use; that count is
    // given beside them.
    for (int g = 1; g <= kGroupCount; ++g)
        groups.push_back(groupJson(doc, g));
    j["groups"] = {{"count", doc.groups().count()}, {"groups", std::move(groups)}};

    // Nested as [month][slot][row 0-3][column 0-8]: 12×2×4×9 = 864 values.
    Json tcard = Json::array();
    for (int m = 0; m < 12; ++m) {
        Json slots = Json::array();
        for (int p = 0; p < 2; ++p) {
            Json rows = Json::array();
            for (int t = 0; t < 4; ++t) {
                Json values = Json::array();
                for (int u = 0; u < 9; ++u)
                    values.push_back(doc.monthTable().value(m, p, t, u));
                rows.push_back(std::move(values));
            }
            slots.push_back(std::move(rows));
        }
        tcard.push_back(std::move(slots));
    }
    j["tcard"] = std::move(tcard);

    Json attendance = Json::array();
    const CAttendance& a = doc.attendance();
    // Two attendance blocks, each with a name and per-month tables.
    for (int b = 0; b < 2; ++b) {
        // Builds a 12×3 array (month × slot) from any getter taking (month, slot).
        auto perMonth = [&](auto get) {
            Json months = Json::array();
            for (int m = 0; m < 12; ++m) {
                Json s = Json::array();
                for (int slot = 0; slot < 3; ++slot)
                    s.push_back(get(m, slot));
                months.push_back(std::move(s));
            }
            return months;
        };
        Json weeks = Json::array();
        // Five week rows, each holding its own 12×3 array.
        for (int k = 0; k < 5; ++k)
            weeks.push_back(perMonth([&](int m, int s) { return a.week(b, k, m, s); }));
        attendance.push_back(Json{
            {"name", u8(a.name(b))},
            {"weeks", std::move(weeks)},
            {"meetings", perMonth([&](int m, int s) { return a.meetings(b, m, s); })},
            {"total", perMonth([&](int m, int s) { return a.total(b, m, s); })},
            {"average", perMonth([&](int m, int s) { return a.average(b, m, s); })},
        });
    }
    j["attendance"] = std::move(attendance);

    Json appts = Json::array();
    for (const auto& e : doc.appointments().entries())
        appts.push_back(Json{{"id", e.id()}, {"kind", e.kind()}, {"start", u8(e.start())}, {"end", u8(e.end())}});
    j["appointments"] = std::move(appts);

    Json emerg = Json::array();
    for (const auto& e : doc.emergency().entries())
        emerg.push_back(Json{{"number", e.number()},
                             {"contact", u8(e.contact())},
                             {"info", u8(e.info())},
                             {"home", u8(e.phone(0))},
                             {"mobile", u8(e.phone(1))},
                             {"work", u8(e.phone(2))},
                             {"jw", e.jw()}});
    j["emergency"] = std::move(emerg);

    Json needs = Json::array();
    for (const auto& e : doc.specialNeeds().entries())
        needs.push_back(Json{{"number", e.number()}, {"text", u8(e.text())}});
    j["special_needs"] = std::move(needs);

    Json late = Json::array();
    for (const auto& e : doc.lateList().entries())
        late.push_back(Json{{"id", e.id}, {"month", e.month}, {"counted_in", e.countedIn}});
    j["late_list"] = std::move(late);
    return j;
}

Json drawnItemJson(const CDrawnItem& it)
{
    Json j;
    // page is stored from 0 and shown from 1.
    j["page"] = it.page + 1;
    j["type"] = itemTypeName(it.type);
    j["x"] = it.x;
    j["y"] = it.y;
    switch (it.type) {
    case CDrawnItem::Type::Text:
        j["text"] = it.text;
        j["font"] = fontRoleName(it.font);
        j["align"] = alignName(it.align);
        break;
    case CDrawnItem::Type::Line:
    case CDrawnItem::Type::Rect:
        // Line and Rect share x2 and y2, named as an end point for a line and as the right and
        // bottom edges for a rect.
        j[it.type == CDrawnItem::Type::Line ? "x2" : "right"] = it.x2;
        j[it.type == CDrawnItem::Type::Line ? "y2" : "bottom"] = it.y2;
        j["pen"] = it.pen;
        break;
    case CDrawnItem::Type::Box:
        // A box reuses x2 and y2 as its left and top.
        j["left"] = it.x2;
        j["top"] = it.y2;
        j["ticked"] = it.ticked;
        break;
    }
    return j;
}

} // namespace kelvo::cli
