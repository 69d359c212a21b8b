#pragma once
// Window sizes that follow the text: a fixed minimum width would stop the layout from widening a
// window for larger text (the layout sets the minimum only where the window has none of its own).
#include <QScrollArea>

class QWidget;

namespace kelvo {

// Opens `window` at least `width` wide, or wider where its layout needs; its minimum stays the
// layout's. Call once its layout is built.
void openAtLeast(QWidget* window, int width);

// Opens `window` at the size its contents ask for, as far as the screen has room. Qt would open
// a window whose layout lets it shrink (one with a CFitScrollArea) at two thirds of the screen.
void openFitting(QWidget* window);

// The main part of a window that can outgrow a small screen with large text: as large as its
// contents where the screen has room (no frame, no scroll bars), scrolling where it has not. It
// lets the window become smaller than its contents, the rest of the window (the buttons) staying.
class CFitScrollArea : public QScrollArea {
public:
    explicit CFitScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace kelvo
