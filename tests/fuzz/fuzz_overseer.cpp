// A collection file opened as its group overseer opens it: read and checked, shown, a report
// entered for every publisher (every second one late), and the .t19 it would save read back:
// that file must open again and give the same bytes.
#include "collect_fuzz_doc.hpp"
#include "reporting/overseer_file.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelvo::fuzz::CSilent prompter;
    const kelvo::CDate today{2026, 12, 12};
    auto file = kelvo::COverseerFile::fromBytes(data, size, "Ryhm\xC3\xA4" "1.t09", today, prompter, nullptr);
    if (!file)
        return 0;
    (void)file->countsText();
    for (const kelvo::COverseerRow& row : file->rows()) {
        for (kelvo::CMonth m : file->lastYear()) {
            const kelvo::COverseerMonth month = file->monthOf(row.index, m);
            (void)kelvo::COverseerFile::cellText(month);
            (void)kelvo::COverseerFile::cellTooltip(month);
        }
        const kelvo::CRecord before = file->doc().record(row.index);
        kelvo::CReportEntry entry(file->doc(), row.index, prompter);
        if (row.position % 2 == 1) {
            entry.pressChangeMonth();
            entry.selectMonth((file->month().index() + 12 - row.position % 12) % 12);
            entry.confirmMonth();
        }
        entry.setShared(true);
        entry.setStudiesText("1");
        if (row.position % 3 == 0) {
            entry.pressRemarks();
            entry.setRemarkText("Huomautus");
            entry.leaveRemarkField();
            entry.ok();
        }
        (void)entry.ok();
        (void)file->afterEntry(entry, row.index, file->doc().record(row.index) != before);
    }
    const kelvo::Bytes saved = file->returnBytes();
    auto again = kelvo::COverseerFile::fromBytes(saved.data(), saved.size(), "Ryhm\xC3\xA4" "1.t19", today, prompter,
                                                 nullptr);
    if (!again || again->returnBytes() != saved)
        std::abort();
    return 0;
}
