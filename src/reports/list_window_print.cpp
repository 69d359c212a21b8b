#include "reports/list_window_print.hpp"

#include <algorithm>

namespace kelvo {

namespace {

// Liberation Sans is installed with the program; a pixel size of points x dpi / 72.
CReportFont listFont(int dpiY, int points, bool bold)
{
    CReportFont f;
    f.height = -(dpiY * points / 72);
    f.weight = bold ? 700 : 400;
    f.pitchAndFamily = 34;
    f.face = "Liberation Sans";
    return f;
}

} // namespace

int drawListWindowPages(CCanvas& c, const std::string& caption, const std::string& status,
                        const std::vector<CListLine>& lines, int pageLength)
{
    const int dpi = c.dpiX();
    const int left = dpi / 2, top = c.dpiY() / 2;
    const CReportFont title = listFont(c.dpiY(), 16, true);
    const CReportFont body = listFont(c.dpiY(), 10, false);
    const int titleH = c.metricsOf(title).height;
    const int row = c.metricsOf(body).height + dpi / 30;
    int page = 0;
    int y = top;
    auto header = [&] {
        c.selectFont(FontRole::Heading, title);
        c.text(left, y, caption, Align::Left);
        y += titleH + c.dpiY() / 10;
        c.selectFont(FontRole::Text, body);
        if (!status.empty()) {
            c.text(left, y, status, Align::Left);
            y += row;
        }
        y += row / 2;
    };
    header();
    int onPage = 0;
    for (const CListLine& l : lines) {
        // A page takes at least one line, however short it is.
        if (onPage > 0 && y + row > (page + 1) * pageLength - c.dpiY() / 2) {
            ++page;
            y = page * pageLength + top;
            header();
            onPage = 0;
        }
        ++onPage;
        // The name, then the other columns three quarters of an inch apart from three inches on;
        // a column that the one before reaches into moves right (a home and a mobile number are
        // wider than the stops).
        int end = left;
        for (size_t k = 0; k < l.columns.size(); ++k) {
            const int stop = k == 0 ? left : left + dpi * 3 + static_cast<int>(k - 1) * dpi * 3 / 4;
            const int x = k == 0 ? left : std::max(stop, end + dpi / 8);
            c.text(x, y, l.columns[k], Align::Left);
            end = x + c.textWidth(l.columns[k]);
        }
        y += row;
    }
    return page + 1;
}

} // namespace kelvo
