#pragma once
// Which help page belongs to which window, and the way a dialog asks for its help (F1, or an
// "Ohje" button of its own).
#include <QString>

#include <functional>
#include <span>

class QWidget;

namespace kelvo {

// A window of the program (its object name) and its page in docs/help ("page.html#part"). A
// page of nullptr marks a small chooser that other windows open for many purposes: it shows the
// page of the window that opened it.
struct CHelpTopic {
    const char* window;
    const char* page;
};
std::span<const CHelpTopic> helpTopics();

// The page for a widget: the property "helpPage" of the widget or of the nearest window around
// it that has one, else the topic of that window's object name; index.html when none has one.
QString helpPageFor(const QWidget* w);
// Gives a window (a chooser used for many purposes) the page of what it is opened for.
void setHelpPage(QWidget* w, const char* page);

// The main window shows the help; dialogs ask it through here.
void setHelpHandler(std::function<void(const QString& page)> handler);
// Shows the help page for the widget (nothing when no main window shows help).
void showHelpFor(const QWidget* w);

} // namespace kelvo
