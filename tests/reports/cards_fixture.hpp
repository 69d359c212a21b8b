#pragma once
// Drawing the look-back reports, lists, labels and cards of a small byte-built data set on the
// recording canvas at 300 dpi.
#include "reporting/month_fixture.hpp"
#include "reports/recording_canvas.hpp"
#include "reports/report_kinds.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::test {

class CCardsFixture : public CMonthFixture {
protected:
    std::unique_ptr<CKelvoDoc> doc;
    CViewState view;
    CReportFonts fonts = defaultReportFonts(true, 0);
    CRecordingCanvas canvas{300, 300, 96, 96, false};

    // Shared in the ministry in month m of parity p (with studies).
    static void shared(CDiskRecord& r, int m, int p, uint16_t studies = 0)
    {
        r.word(off::BiSt, m, p, static_cast<uint16_t>(0x0800 | studies));
    }
    static void text(CDiskRecord& r, size_t offset, const std::string& s) { r.r.str(offset, shiftedForDisk(s)); }

    // Opens the data set on `today` (report month: the month before).
    void openOn(CDate today) { doc = open(today); }

    // Lays out report `kind` and returns the context's page count.
    int draw(int kind, int group = 0)
    {
        view.kind = kind;
        view.group = group;
        view.mode = 2;
        canvas.clear();
        CReportContext ctx(*doc, canvas, view, fonts);
        canvas.setPageLength(ctx.pageLengthUnits());
        drawReport(ctx);
        return view.pageCount;
    }
    std::unique_ptr<CReportContext> context()
    {
        auto ctx = std::make_unique<CReportContext>(*doc, canvas, view, fonts);
        canvas.setPageLength(ctx->pageLengthUnits());
        return ctx;
    }
    const CDrawnItem* find(const std::string& text) const
    {
        for (const auto& it : canvas.items())
            if (it.type == CDrawnItem::Type::Text && it.text == text)
                return &it;
        return nullptr;
    }
    bool drawn(const std::string& part) const
    {
        for (const auto& it : canvas.items())
            if (it.type == CDrawnItem::Type::Text && it.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The texts drawn on the row whose y is that of `text`, left to right.
    std::vector<std::string> rowOf(const std::string& text) const
    {
        const CDrawnItem* a = find(text);
        std::vector<const CDrawnItem*> row;
        if (!a)
            return {"<no " + text + ">"};
        for (const auto& it : canvas.items())
            if (it.type == CDrawnItem::Type::Text && it.page == a->page && it.y == a->y)
                row.push_back(&it);
        std::stable_sort(row.begin(), row.end(), [](auto* x, auto* y) { return x->x < y->x; });
        std::vector<std::string> out;
        for (auto* it : row)
            out.push_back(it->text);
        return out;
    }
    int index(uint16_t id) const { return doc->indexOfId(id); }
};

} // namespace kelvo::test
