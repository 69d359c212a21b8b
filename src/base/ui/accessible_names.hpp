#pragma once
// Every control a screen reader reaches needs a name. Qt names a line edit from its buddy label,
// but not a list, a table or a combo box; these, and fields with no label at all, are named here
// when first shown, from where they stand: the buddy label, the form row's label, a label just
// before them, the group box around them, or the window's title. A name set in code always wins.
#include <QString>

class QApplication;
class QWidget;

namespace kelvo {

// The name `w` is given, or empty where it needs none (named already, or not a control of the
// kinds named here).
QString derivedAccessibleName(const QWidget* w);

// Names the controls of every window as they are shown.
void installAccessibleNames(QApplication& app);

} // namespace kelvo
