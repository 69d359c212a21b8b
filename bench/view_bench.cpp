// The report window and the list window on the large demo data set (1509 persons), offscreen:
// one repaint of the report view's viewport (a screenful in the middle of the report), choosing
// a report (its screen layout), and switching the list window's kind.
#include "bench_data.hpp"

#include "base/ui/qt_platform.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/list_window_dialog.hpp"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace kelvo;

namespace {

bench::CLargeDataSet& data()
{
    static bench::CLargeDataSet set(0);
    return set;
}

// The report window as the main window holds it, a screen of 1280 x 900.
struct CViewWindow {
    CKelvoView view{new QLabel}; // the view owns its menu panel
    CViewWindow()
    {
        view.resize(1280, 900);
        view.attach(data().doc(), &data().prompter());
        view.show();
    }
};

CViewWindow& window()
{
    static CViewWindow w;
    return w;
}

void BM_ViewportRepaint(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CKelvoView& view = window().view;
    view.chooseReport(static_cast<int>(state.range(0)), 0);
    QScrollBar* v = view.scrollArea()->verticalScrollBar();
    v->setValue(v->maximum() / 2);
    QWidget* viewport = view.scrollArea()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        viewport->render(&image);
    state.counters["pages"] = view.state().pageCount;
}
BENCHMARK(BM_ViewportRepaint)->Arg(1)->Arg(90)->Arg(95)->Unit(benchmark::kMillisecond);

void BM_ViewChooseReport(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CKelvoView& view = window().view;
    for (auto _ : state)
        view.chooseReport(static_cast<int>(state.range(0)), 0);
    state.counters["pages"] = view.state().pageCount;
}
BENCHMARK(BM_ViewChooseReport)->Arg(1)->Arg(90)->Arg(95)->Unit(benchmark::kMillisecond);

void BM_ListWindowKindSwitch(benchmark::State& state)
{
    if (!data().doc()) {
        state.SkipWithError(data().error().c_str());
        return;
    }
    CQtMailer mailer;
    CQtDialer dialer;
    CListWindowDialog dialog(*data().doc(), data().prompter(), mailer, dialer, kLwNoReport);
    dialog.show();
    QComboBox* kinds = dialog.kinds();
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % kinds->count();
        kinds->setCurrentIndex(next);
    }
    state.counters["kinds"] = kinds->count();
}
BENCHMARK(BM_ListWindowKindSwitch)->Unit(benchmark::kMillisecond);

} // namespace
