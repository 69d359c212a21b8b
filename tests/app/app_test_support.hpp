#pragma once
// A main window over a scripted document, for the Qt tests and the screenshots.
#include "app/main_frame.hpp"
#include "app/qt_prompter.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace kelvo::test {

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
