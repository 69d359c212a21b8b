/*
 * Judges whether a data-set file's length fits its layout, and returns a Finnish reason or an
 * empty string; it also checks the content bytes of settings files and main-file headers.
 * dataFileLengthProblem matches the name case-insensitively and hands most files to one of two
 * helpers. entries handles files made of whole fixed-size entries, and exactly handles files with
 * one fixed length.
 */
#include "store/data_files.hpp"

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "store/appointments.hpp"
#include "store/attendance.hpp"
#include "store/backup_history.hpp"
#include "store/contacts.hpp"
#include "store/extension.hpp"
#include "store/groups.hpp"
#include "store/marks.hpp"
#include "store/month_table.hpp"
#include "store/record.hpp"
#include "store/remarks.hpp"
#include "store/settings.hpp"

#include <cstring>

namespace kelvo {

namespace {

std::string sizeText(uint64_t size) { return "koko " + std::to_string(size) + " tavua"; }

// A file of whole entries; with a header entry an empty file is impossible too.
std::string entries(uint64_t size, uint64_t entry, bool header, uint64_t capacity = 0)
{
    // A remainder means the last entry is cut: 600 bytes of 256-byte entries leave 88. This test
    // comes first, so a cut file is never also judged by its count.
    if (size % entry != 0)
        return formatText("%1, joka ei ole kokonainen määrä %2 tavun merkintöjä (viimeinen on katkennut)",
                          {sizeText(size), std::to_string(entry)});
    if (header && size == 0)
        return "tiedosto on tyhjä, vaikka siinä on aina vähintään otsikkomerkintä";
    // A capacity of 0 means there is no limit on the count.
    if (capacity != 0 && size / entry > capacity)
        return formatText("%1 merkintää, enemmän kuin ohjelmaan mahtuu (%2)",
                          {std::to_string(size / entry), std::to_string(capacity)});
    return {};
}

std::string exactly(uint64_t size, uint64_t want, uint64_t alsoAllowed = 0)
{
    // An alsoAllowed of 0 means there is no second length; the group file uses a second length for
    // its old size.
    if (size == want || (alsoAllowed != 0 && size == alsoAllowed))
        return {};
    return formatText("%1, pitäisi olla %2 tavua", {sizeText(size), std::to_string(want)});
}

} // namespace

std::string dataFileLengthProblem(std::string_view name, uint64_t size)
{
    // Checked before any name is matched, so an oversized file gets a problem whatever its name.
    if (size > kDataFileMaxBytes)
        return formatText("%1, enemmän kuin yksikään Kelvon tiedosto voi olla", {sizeText(size)});
    if (sameFileName(name, "tdat9.bin")) {
        if (size % kRecordSize != 0)
            return formatText("%1, lopussa on %2 tavua, jotka eivät muodosta kokonaista tietuetta",
                              {sizeText(size), std::to_string(size % kRecordSize)});
        if (size / kRecordSize > static_cast<uint64_t>(kRecordCapacity))
            return formatText("%1 tietuetta, enemmän kuin ohjelmaan mahtuu (%2)",
                              {std::to_string(size / kRecordSize), std::to_string(kRecordCapacity)});
        // Reached only with whole records within capacity; a main file no longer than
        // kBackupMinMainSize is still refused.
        if (size <= kBackupMinMainSize)
            return formatText("%1, liian lyhyt sisältääkseen tietoja", {sizeText(size)});
        return {};
    }
    if (sameFileName(name, kExtensionFile))
        return entries(size, kExtensionEntrySize, true);
    if (sameFileName(name, kRemarkFile)) // up to 143 bytes it is left as it is and gives no remarks
        return size > 0 && size < static_cast<uint64_t>(kRemarkMinLoadSize) + kRemarkEntrySize ? std::string()
                                                                                         : entries(size, kRemarkEntrySize, true);
    if (sameFileName(name, kAppointmentFile))
        return entries(size, kAppointmentEntrySize, false, kAppointmentCapacity);
    if (sameFileName(name, kEmergencyFile))
        return entries(size, kEmergencyEntrySize, false, kEmergencyCapacity);
    if (sameFileName(name, kSpecialNeedsFile))
        return entries(size, kSpecialNeedsEntrySize, false, kSpecialNeedsCapacity);
    if (sameFileName(name, kMarksFile))
        return entries(size, kMarksEntrySize, false);
    if (sameFileName(name, kMonthTableFile))
        return exactly(size, kMonthTableSize);
    if (sameFileName(name, kGroupFile))
        return exactly(size, kGroupFileSize, kOldGroupFileSize);
    if (sameFileName(name, kAttendanceFile))
        return exactly(size, 2 * kAttendanceBlockSize);
    if (sameFileName(name, kBlockFile)) // a short block leaves the bytes it lacks zero
        return size > 7 ? formatText("%1, pitäisi olla enintään 7 tavua", {sizeText(size)}) : std::string();
    if (sameFileName(name, kProfileFile))
        return size == 0 ? "tiedosto on tyhjä, vaikka Kelvo kirjoittaa siihen aina asetukset" : std::string();
    if (sameFileName(name, kBackupHistoryFile))
        return exactly(size, kHistoryFileSize);
    // Any other name passes.
    return {};
}

std::string profileTextProblem(const uint8_t* data, size_t size)
{
    // An empty file passes; only a NUL byte anywhere in the content is refused.
    if (size > 0 && std::memchr(data, 0, size) != nullptr)
        return "tiedostossa on nollatavuja, joten se ei ole asetustiedosto (se on voinut vaurioitua kaatumisessa)";
    return {};
}

bool looksLikeMainFileHeader(const uint8_t* data, size_t size)
{
    // Bytes 23 and 24 are read only when at least one record's worth of bytes is present.
    return size >= static_cast<size_t>(kRecordSize) && (data[23] == 'u' || data[23] == 'A') && data[24] == 0;
}

} // namespace kelvo
