// The record card, the look-back reports, the lists and the labels over arbitrary records: the
// input's first byte picks what is laid out (one of the reports, the record cards or the list
// window), the rest is cut into 816-byte person records (dates, statuses, month slots as they
// come). Laid out on the recording canvas, in memory. One job a run: all of them took 1.4 ms.
#include "reports/list_window.hpp"
#include "reports/record_card.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_kinds.hpp"
#include "store/kelvo_doc.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

using namespace kelvo;

namespace {

class CSilentPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer d, Icon) override { return d; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSilentPrompter prompter;
    static const CFixedClock clock(CDate{2026, 12, 12});
    if (size < 1)
        return 0;
    const int kinds[] = {5, 7, 8, 9, 10, 11, 20, 30, 38, 39, 40, 42, 43, 44, 45, 46, 47, 48, 50, 53, 60, 62,
                         63, 70, 71, 73, 74, 80, 84, 90, 95, 96, 100, 120};
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    const int job = data[0] % (kKinds + 2); // a report kind, then the record cards, then the list window
    ++data;
    --size;

    CKelvoDoc doc(prompter, clock);
    doc.append(makeHeaderRecord());
    for (size_t off = 0; off + kRecordSize <= size && doc.count() < 40; off += kRecordSize) {
        CRecord r;
        std::memcpy(r.data(), data + off, kRecordSize);
        r.setList(static_cast<uint8_t>(r.list() % 4));
        doc.append(r);
    }
    doc.rebuildIndexes();

    if (job < kKinds) {
        const int kind = kinds[job];
        CReportFonts fonts = defaultReportFonts(true, 0);
        CViewState view;
        view.kind = kind;
        view.mode = 2;
        view.labelAll = kind == 30 && size % 2;
        for (int i = 1; i < doc.count(); ++i) {
            view.labelRecords.push_back(i);
            view.formRecords.push_back(i);
        }
        view.labelFirst = size % 23;
        CRecordingCanvas canvas(300, 300);
        CReportContext ctx(doc, canvas, view, fonts);
        canvas.setPageLength(ctx.pageLengthUnits());
        drawReport(ctx);
        // The page index every surface paints from.
        size_t indexed = 0;
        for (int p = 0; p <= canvas.pagesUsed(); ++p)
            indexed += canvas.pageItems(p).size();
        if (indexed < canvas.items().size())
            __builtin_trap();
    } else if (job == kKinds) {
        for (int i = 1; i < doc.count(); ++i) {
            CRecordingCanvas canvas(300, 300);
            CCardOptions o;
            o.view = static_cast<CardView>(i % 3);
            o.twentyFour = i % 2;
            drawRecordCard(canvas, doc, i, o);
        }
    } else {
        CListWindowModel model(doc);
        for (int k : model.kinds()) {
            model.setKind(k);
            for (size_t c = 0; c < model.choices().size() || c == 0; ++c) {
                model.setChoice(static_cast<int>(c));
                for (const auto& line : model.lines())
                    (void)model.contact(line.record);
            }
        }
    }
    return 0;
}
