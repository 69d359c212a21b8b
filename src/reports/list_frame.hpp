#pragma once
// The page frame of the printed name lists: rows, lines per page, and on every page the title
// (with the confidentiality line), the date line, the subtitle and the column headings.
#include "reports/page_engine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kelvo {

class CListFrame {
public:
    // dateX: the right edge of the date line.
    CListFrame(CReportContext& ctx, std::string title, std::string subtitle, bool confidential, int dateX);

    int row() const { return row_; }
    int perPage() const { return perPage_; }
    // Drawn below the subtitle of every page, at the y it is given.
    void setHeadings(std::function<void(int y)> h) { headings_ = std::move(h); }

    // Pages needed for blocks of the given row counts (a block never splits unless it is longer
    // than a page).
    int pagesFor(const std::vector<int>& blocks) const;
    // y of the next `rows` rows, starting a page when they do not fit on this one.
    int take(int rows);
    // One row inside a block that may run over the page (long blocks).
    int takeInBlock();

private:
    void header();

    CReportContext& ctx_;
    std::string title_, subtitle_;
    bool confidential_;
    int dateX_;
    int row_ = 1, perPage_ = 1;
    int page_ = 0, used_ = 0;
    bool started_ = false;
    std::function<void(int)> headings_;
};

} // namespace kelvo
