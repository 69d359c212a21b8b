#include "base/ui/window_size.hpp"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace kelvo {

void openAtLeast(QWidget* window, int width)
{
    QLayout* layout = window->layout();
    if (!layout) {
        window->resize(std::max(width, window->width()), window->height());
        return;
    }
    layout->activate();
    const int w = std::max(width, window->sizeHint().width());
    const int h = layout->hasHeightForWidth() ? std::max(layout->totalHeightForWidth(w), window->minimumSizeHint().height())
                                              : window->sizeHint().height();
    window->resize(w, h);
}

} // namespace kelvo
