#pragma once
// Window sizes that follow the text: a fixed minimum width would stop the layout from widening a
// window for larger text (the layout sets the minimum only where the window has none of its own).
class QWidget;

namespace kelvo {

// Opens `window` at least `width` wide, or wider where its layout needs; its minimum stays the
// layout's. Call once its layout is built.
void openAtLeast(QWidget* window, int width);

} // namespace kelvo
