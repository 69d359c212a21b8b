#pragma once
// A main window over a scripted document, for the Qt tests and the screenshots.
#include "app/main_frame.hpp"
#include "app/qt_prompter.hpp"
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kelvo::test {

// A picture of `w` to look at, where KELVO_SCREENSHOTS (or KELVO_SHOTS) names a folder; a window
// not shown yet is shown first.
inline void shoot(QWidget* w, const QString& name)
{
    QString folder = qEnvironmentVariable("KELVO_SCREENSHOTS");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KELVO_SHOTS");
    if (folder.isEmpty())
        return;
    if (!w->isVisible())
        w->show();
    QApplication::processEvents();
    w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A test that fails inside a script answering a modal dialog leaves the dialog open, and exec()
// would wait for ever. This closes a modal dialog that has stayed up for `seconds`, so the run
// ends with the failure reported instead of hanging.
inline void installModalWatchdog(int seconds = 15)
{
    struct State {
        QPointer<QWidget> last;
        int ticks = 0;
    };
    auto state = std::make_shared<State>();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [state, seconds] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w != state->last) {
            state->last = w;
            state->ticks = 0;
            return;
        }
        if (++state->ticks < seconds)
            return;
        qWarning("closing a dialog a failed test left open: %s", qPrintable(w->windowTitle()));
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
        state->ticks = 0;
    });
    timer->start(1000);
}

// The Alt letter of a text ("&Tallenna" -> 'T'), or 0; "&&" is a plain ampersand.
inline QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// Alt letters used twice among what the window shows at once: its buttons, labels with a buddy,
// group boxes, tabs and, for a main window, the menu bar. Each clash reads "K: &Kirjaa / &Kirjaa
// raportit". Hidden widgets do not count (their shortcuts are idle).
inline QStringList mnemonicClashes(QWidget* window)
{
    std::map<QChar, QStringList> seen;
    auto note = [&](const QString& text) {
        const QChar c = mnemonicOf(text);
        if (!c.isNull())
            seen[c] << text;
    };
    if (auto* mw = qobject_cast<QMainWindow*>(window))
        for (QAction* a : mw->menuBar()->actions())
            if (a->isVisible())
                note(a->text());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            note(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            note(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            note(g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                note(t->tabText(i));
    }
    QStringList clashes;
    for (const auto& [c, texts] : seen)
        if (texts.size() > 1)
            clashes << QStringLiteral("%1: %2").arg(c, texts.join(QStringLiteral(" / ")));
    if (!clashes.isEmpty()) // QCOMPARE of lists shows only their sizes
        qWarning("Alt-letter clash in \"%s\": %s", qPrintable(window->windowTitle()),
                 qPrintable(clashes.join(QStringLiteral("; "))));
    return clashes;
}

// The same for the entries of a menu and of its submenus, each menu on its own.
inline QStringList menuMnemonicClashes(QMenu* menu)
{
    std::map<QChar, QStringList> seen;
    QStringList clashes;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QChar c = mnemonicOf(a->text());
        if (!c.isNull())
            seen[c] << a->text();
        if (a->menu())
            clashes << menuMnemonicClashes(a->menu());
    }
    for (const auto& [c, texts] : seen)
        if (texts.size() > 1)
            clashes << QStringLiteral("%1 in %2: %3").arg(c, menu->title(), texts.join(QStringLiteral(" / ")));
    return clashes;
}

// A demo congregation of `persons` written into a temporary folder ("data") and opened as the
// program opens it; with no persons, an empty data set.
struct CDemoFixture {
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock;
    std::unique_ptr<CKelvoDoc> doc;

    explicit CDemoFixture(int persons, CDate today = CDate{2026, 3, 14}, int archives = CDemoOptions{}.archives)
        : clock(today)
    {
        if (persons > 0) {
            CDemoOptions opt;
            opt.persons = persons;
            opt.archives = archives;
            std::string error;
            if (!writeDemoCongregation(folder(), opt, prompter, clock, &error))
                qFatal("demo congregation: %s", error.c_str());
        }
        std::filesystem::create_directories(folder());
        reopen();
    }
    std::filesystem::path folder() const { return dir.path() / "data"; }
    void reopen()
    {
        doc.reset();
        doc = std::make_unique<CKelvoDoc>(prompter, clock);
        if (!doc->open(folder()))
            qFatal("the data set did not open");
    }
};

// Acts on the modal dialog that the next exec() shows.
inline void onNextModal(std::function<void(QDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        act(dlg);
    });
}

// Acts on the modal window that act takes (true), waiting while the one up is not it.
inline void whenModal(std::function<bool(QWidget*)> act)
{
    QTimer::singleShot(10, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !act(w))
            whenModal(act);
    });
}

struct CAppFixture {
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock{CDate{2026, 12, 12}};
    CQtPrompter qtPrompter;
    std::unique_ptr<CKelvoDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    explicit CAppFixture(const std::filesystem::path& data = {})
    {
        doc = std::make_unique<CKelvoDoc>(prompter, clock);
        doc->open(data.empty() ? dir.path() : data);
        frame = std::make_unique<CMainFrame>(*doc, qtPrompter, QStringLiteral("/nonexistent"));
    }
};

} // namespace kelvo::test
