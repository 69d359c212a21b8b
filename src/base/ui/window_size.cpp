#include "base/ui/window_size.hpp"

#include <QLayout>
#include <QScreen>
#include <QScrollBar>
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

void openFitting(QWidget* window)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    QSize room(1366, 768);
    if (const QScreen* screen = window->screen())
        room = screen->availableGeometry().size();
    room.rheight() -= 40; // the title bar the window manager adds
    window->resize(window->sizeHint().boundedTo(room).expandedTo(window->minimumSizeHint()));
}

CFitScrollArea::CFitScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab goes to the fields inside, and brings the one it reaches into view.
    setFocusPolicy(Qt::NoFocus);
    setWidget(content);
    // The window's own background, not a list's.
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
}

QSize CFitScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // A fifth of the screen is left to the rest of the window: its buttons and title bar.
    const QSize room = screen() ? screen()->availableGeometry().size() * 0.8 : QSize(1092, 614);
    const QSize content = widget()->sizeHint();
    QSize hint = content.boundedTo(room);
    // Where it scrolls one way, the scroll bar takes room the other way.
    if (content.height() > hint.height())
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
    if (content.width() > hint.width())
        hint.rheight() += horizontalScrollBar()->sizeHint().height();
    return hint;
}

QSize CFitScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    return widget()->minimumSizeHint().boundedTo(QSize(480, 240));
}

} // namespace kelvo
