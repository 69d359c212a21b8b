/*
 * Builds the main-menu panel as a grid of titled groups of buttons, each standing for one of the
 * frame's QActions. A click on a button triggers its action, and the action's changed signal
 * copies its enabled state and tooltip back onto the button. The heading labels and the return
 * button start empty or hidden and are filled later through setHeading and setReturnButton, while
 * button looks a button up by its command.
 */
#include "app/main_menu_panel.hpp"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

namespace {

struct Group {
    const char* title;
    std::initializer_list<Cmd> cmds;
};

} // namespace

// actions must hold an entry for every command named in the groups and for Cmd::Exit, because at()
// throws std::out_of_range for a missing key.
CMainMenuPanel::CMainMenuPanel(const std::map<Cmd, QAction*>& actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main-menu"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);

    title_ = new QLabel(this);
    QFont tf = title_->font();
    // Sizes scale the inherited font rather than set a fixed size, so a 10 pt default gives a 16
    // pt bold title and an 11.5 pt month line.
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    tf.setBold(true);
    title_->setFont(tf);
    month_ = new QLabel(this);
    QFont mf = month_->font();
    mf.setPointSizeF(mf.pointSizeF() * 1.15);
    month_->setFont(mf);
    outer->addWidget(title_);
    outer->addWidget(month_);
    outer->addSpacing(8);

    // Three columns: the month's work first, then the people, then what is printed.
    const Group columns[3][2] = {
        {{"1. Kuukauden raportit", {Cmd::ReportEntry, Cmd::Attendance, Cmd::History}},
         {"2. Raportit toimistolle", {Cmd::Breakdown, Cmd::GroupBreakdown, Cmd::Statistics, Cmd::CongTotal}}},
        {{"Julistajat ja ryhmät", {Cmd::Publishers, Cmd::Groups, Cmd::AuxPioneers, Cmd::Inactive, Cmd::Moved}},
         {"Kortit ja katsaukset", {Cmd::RecordCard, Cmd::StatsDialog, Cmd::AttendanceYear}}},
        {{"Luettelot", {Cmd::MissingReports, Cmd::Irregular, Cmd::NewPublishers, Cmd::Reactivated,
                        Cmd::NewlyBaptized, Cmd::PhoneList}},
         {nullptr, {}}},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            const Group& g = columns[c][r];
            // The second slot of the third column has a null title, so no box is made for it.
            if (!g.title)
                continue;
            auto* box = new QGroupBox(QString::fromUtf8(g.title), this);
            auto* v = new QVBoxLayout(box);
            for (Cmd cmd : g.cmds) {
                const CCommandInfo& info = commandInfo(cmd);
                auto* b = new QPushButton(QString::fromUtf8(info.panelText), box);
                b->setMinimumHeight(34);
                b->setObjectName(QString::fromUtf8(info.panelText));
                QAction* a = actions.at(cmd);
                connect(b, &QPushButton::clicked, a, &QAction::trigger);
                // The lambda runs once at once, so a button made while its action is disabled
                // starts disabled, and again on every later change of the action.
                auto sync = [b, a] {
                    b->setEnabled(a->isEnabled());
                    b->setToolTip(a->toolTip());
                };
                connect(a, &QAction::changed, b, sync);
                sync();
                v->addWidget(b);
                buttons_[cmd] = b;
            }
            v->addStretch(1);
            // The third column's only box spans both grid rows, taking the place the missing
            // second box would fill; every other box spans one row.
            grid->addWidget(box, r, c, r == 0 && c == 2 ? 2 : 1, 1);
        }
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    outer->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    return_ = new QPushButton(this);
    return_->setObjectName(QStringLiteral("return"));
    return_->setMinimumHeight(34);
    // The button stays hidden until setReturnButton shows it, and its click is only re-emitted as
    // returnRequested.
    return_->hide();
    connect(return_, &QPushButton::clicked, this, &CMainMenuPanel::returnRequested);
    auto* exit = new QPushButton(QString::fromUtf8(commandInfo(Cmd::Exit).panelText), this);
    exit->setMinimumHeight(34);
    exit->setMinimumWidth(140);
    // Unlike the group buttons, Exit is wired only for clicks, so it does not follow the action's
    // enabled state or tooltip.
    connect(exit, &QPushButton::clicked, actions.at(Cmd::Exit), &QAction::trigger);
    buttons_[Cmd::Exit] = exit;
    bottom->addWidget(return_);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    outer->addLayout(bottom);
}

void CMainMenuPanel::setHeading(const QString& title, const QString& month)
{
    title_->setText(title);
    month_->setText(month);
}

void CMainMenuPanel::setReturnButton(bool shown, const QString& text)
{
    // The text is set even when hiding, so the button always carries the text of the last call.
    return_->setText(text);
    return_->setVisible(shown);
    return_->setEnabled(shown);
}

QPushButton* CMainMenuPanel::button(Cmd c) const
{
    // The map holds only group buttons and Exit, so the return button gives nullptr here and is
    // reached through returnButton instead.
    auto it = buttons_.find(c);
    return it == buttons_.end() ? nullptr : it->second;
}

} // namespace kelvo
