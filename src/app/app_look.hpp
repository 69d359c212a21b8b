#pragma once
// How the program speaks and shows itself: Qt's own texts in Finnish and a visible focus mark.
class QApplication;

namespace kelvo {

// Loads Qt's Finnish translations (standard buttons, file and print dialogs, context menus).
// Returns false when they are not installed; the program then still runs, in Qt's English.
bool installFinnishTranslations(QApplication& app);
// Qt's own dialogs format dates and numbers by the system locale: it is made Finnish whatever
// LANG says. Call before the QApplication is made.
void useFinnishSystemLocale();

// Every focused widget shows its focus, also check boxes and buttons that the platform style
// marks faintly or not at all.
// The window icon and the launcher's name (the desktop shows the menu entry's name and icon for
// the windows).
void installIdentity();

void installFocusMarks(QApplication& app);

// List and table rows as tall as the font's accented capitals need, at every font size. Call
// before installFocusMarks (its style sheet wraps this style).
void installRowHeights();

} // namespace kelvo
