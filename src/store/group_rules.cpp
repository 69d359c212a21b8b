/*
 * Builds the display texts for groups: names with a numbered fallback, overseer titles chosen by
 * looking up the overseer's name among active publishers, and weekday names. Texts stay CP1252
 * until they are converted to UTF-8 on the way out.
 */
#include "store/group_rules.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/store_strings.hpp"
#include "store/kelvo_doc.hpp"

namespace kelvo {

std::string fullName(const CRecord& r) { return r.text(field::fname) + " " + r.text(field::lname); }

bool groupDefined(const CGroupTable& t, int g) { return g >= 1 && g <= t.count(); }

int activePublisherNamed(const CKelvoDoc& doc, std::string_view cp1252)
{
    for (int i : doc.listIndexes(kListActive))
        if (fullName(doc.record(i)) == cp1252)
            return i;
    return 0;
}

std::string groupOverseerTitle(const CKelvoDoc& doc, int g)
{
    const CGroupTable& t = doc.groups();
    if (!groupDefined(t, g))
        return {};
    const std::string overseer = t.text(g, GroupText::Overseer);
    if (overseer.empty())
        return {};
    const int i = activePublisherNamed(doc, overseer);
    std::string_view pattern = txt::kOverseerTitle;
    if (i != 0) {
        // The low two flag bits choose the title: 1 gives the servant title, 2 keeps the overseer
        // title, and 0 or 3 give the conductor title. A name that matches no active publisher
        // keeps the overseer title.
        const int privilege = doc.record(i).u8(field::flags) & 3;
        if (privilege == 1)
            pattern = txt::kServantTitle;
        else if (privilege != 2)
            pattern = txt::kConductorTitle;
    }
    return formatText(pattern, {cp1252ToUtf8(overseer)});
}

int leadingGroupsWithOverseer(const CGroupTable& t)
{
    int n = 0;
    // Counting stops at the first empty overseer, so filled groups 1, 2 and 4 give 2.
    while (n < kGroupCount && !trim(t.text(n + 1, GroupText::Overseer)).empty())
        ++n;
    return n;
}

std::string dayName(int day)
{
    if (day < 0 || day > 6)
        return {};
    return std::string(txt::kDayNames[static_cast<size_t>(day)]);
}

std::string groupDisplayName(const CGroupTable& groups, int g)
{
    if (g < 1 || g > groups.count())
        return {};
    const std::string name = groups.text(g, GroupText::Name);
    // A one-character name is not shown; the prefix and the group number stand in its place.
    if (groups.nameInUse(g) && name.size() > 1)
        return cp1252ToUtf8(name);
    return std::string(txt::kGroupPrefix) + " " + std::to_string(g);
}

} // namespace kelvo
