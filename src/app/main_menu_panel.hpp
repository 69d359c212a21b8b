#pragma once
// The main-menu panel: the hub of the monthly work, with the same commands as the menus.
#include "app/commands.hpp"

#include <QWidget>
#include <map>

class QAction;
class QLabel;
class QPushButton;

namespace kelvo {

class CMainMenuPanel : public QWidget {
    Q_OBJECT
public:
    explicit CMainMenuPanel(const std::map<Cmd, QAction*>& actions, QWidget* parent = nullptr);

    void setHeading(const QString& title, const QString& month);
    // Shown only while a previous month is viewed; text "%s ->" with the default month's name.
    void setReturnButton(bool shown, const QString& text);
    QPushButton* button(Cmd c) const;
    QPushButton* returnButton() const { return return_; }

signals:
    void returnRequested();

private:
    QLabel* title_;
    QLabel* month_;
    QPushButton* return_;
    std::map<Cmd, QPushButton*> buttons_;
};

} // namespace kelvo
