/*
 * Holds the attendance file as one raw buffer of two 672-byte blocks, each opening with a 96-byte
 * meeting-name field. Clearing and loading both finish by writing the string-table names over
 * those fields, so a name stored in the file is never shown or saved back.
 */
#include "store/attendance.hpp"

#include "base/codec.hpp"
#include "base/strings.hpp"

#include <algorithm>

namespace kelvo {

namespace {

constexpr int kNameWidth = 96;

// The string-table name of a block, in CP1252 as record texts are.
std::string meetingName(int block)
{
    return utf8ToCp1252(block == 0 ? txt::kMidweekMeeting : txt::kWeekendMeeting).text;
}

void setNames(std::array<uint8_t, 2 * kAttendanceBlockSize>& raw)
{
    for (int block = 0; block < 2; ++block)
        setFieldText(raw.data() + block * kAttendanceBlockSize, kNameWidth, meetingName(block));
}

} // namespace

void CAttendance::clear()
{
    raw_.fill(0);
    setNames(raw_);
}

void CAttendance::load(const CDataFolder& folder)
{
    raw_.fill(0);
    if (auto r = folder.read(kAttendanceFile, raw_.size())) {
        // A size other than the buffer's is reported as damage but does not stop the load: the
        // bytes read are still copied in.
        if (r->fileSize != raw_.size())
            folder.reportDamage(kAttendanceFile, "koko " + std::to_string(r->fileSize) + " tavua, pitäisi olla "
                                                     + std::to_string(raw_.size()));
        std::copy(r->data.begin(), r->data.end(), raw_.begin()); // what is there is shown
    }
    setNames(raw_);
}

bool CAttendance::save(const CDataFolder& folder) const
{
    return folder.write(kAttendanceFile, raw_.data(), raw_.size());
}

std::string CAttendance::name(int block) const
{
    if (block < 0 || block > 1)
        return {};
    return fieldText(raw_.data() + block * kAttendanceBlockSize, kNameWidth);
}

} // namespace kelvo
