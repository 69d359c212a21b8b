// Every window of the catalogue as a keyboard user, a user with large text and a user of a dark
// or high-contrast theme meets it: Tab walks the fields in reading order, text at 150 % and
// 200 % is not cut and the window fits a 1366×768 screen, and the colours the program chooses
// read against the palette they stand on.
#include "app/dialog_catalogue.hpp"
#include "base/ui/contrast.hpp"
#include "reporting/ui/reporting_hub_dialog.hpp"
#include "reports/ui/kelvo_view.hpp"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

using namespace kelvo;

namespace {

QString helpDir() { return QStringLiteral(KELVO_TEST_HELP_DIR); }

// How a widget is called in a fault: its text, its accessible name or its class.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text().left(40);
    if (text.isEmpty())
        text = w->accessibleName();
    if (text.isEmpty())
        text = w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.remove(QLatin1Char('&')));
}

QRect rectIn(const QWidget* w, const QWidget* win)
{
    return QRect(w->mapTo(win, QPoint(0, 0)), w->size());
}

// The widgets Tab stops at, in the order Tab visits them from the first.
QList<QWidget*> focusChain(QWidget* win)
{
    QList<QWidget*> chain;
    QWidget* w = win->nextInFocusChain();
    for (int guard = 0; w && w != win && guard < 2000; ++guard, w = w->nextInFocusChain()) {
        if (w->window() != win || !w->isVisibleTo(win) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy())
            continue;
        // A scroll area's viewport and a compound widget's inner parts go with their owner.
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget()) && w == static_cast<QAbstractScrollArea*>(w->parentWidget())->viewport())
            continue;
        if (!chain.contains(w))
            chain << w;
    }
    return chain;
}

// Reading order of the fields: a block is cut where a gap runs across it, top from bottom first,
// then left from right (a column of buttons beside a form is read after the form); what cannot
// be cut is read in rows (widgets whose vertical extents overlap), each left to right.
QList<QWidget*> readingOrder(QList<QWidget*> fields, QWidget* win, const QList<QWidget*>& all)
{
    if (fields.size() < 2)
        return fields;
    QRect box;
    for (QWidget* f : fields)
        box |= rectIn(f, win);
    // What a cut may not cross: every visible widget inside the block that does not hold it all.
    QList<QRect> obstacles;
    for (QWidget* w : all) {
        QRect r = rectIn(w, win);
        // A heading is read with what stands right below it: no cut between a list and its label.
        if (qobject_cast<QLabel*>(w)) {
            for (QWidget* below : all) {
                const QRect b = rectIn(below, win);
                if (below != w && !qobject_cast<QLabel*>(below) && b.top() >= r.bottom() && b.top() - r.bottom() <= 12
                    && std::abs(b.left() - r.left()) <= 12) {
                    r |= b;
                    break;
                }
            }
        }
        if (r.intersects(box) && !r.contains(box))
            obstacles << r.intersected(box);
    }
    auto cut = [&](bool vertical) -> QList<QWidget*> {
        // Spans of the obstacles along the axis, merged; a gap between them is a cut.
        QList<QPair<int, int>> spans;
        for (const QRect& r : obstacles)
            spans << (vertical ? qMakePair(r.left(), r.right()) : qMakePair(r.top(), r.bottom()));
        std::sort(spans.begin(), spans.end());
        int reach = vertical ? box.left() : box.top();
        for (const auto& s : spans) {
            if (s.first > reach + 1) {
                const int at = reach + 1;
                QList<QWidget*> before, after;
                for (QWidget* f : fields) {
                    const QRect r = rectIn(f, win);
                    ((vertical ? r.center().x() : r.center().y()) < at ? before : after) << f;
                }
                if (!before.isEmpty() && !after.isEmpty())
                    return readingOrder(before, win, all) + readingOrder(after, win, all);
            }
            reach = std::max(reach, s.second);
        }
        return {};
    };
    if (auto order = cut(false); !order.isEmpty())
        return order;
    if (auto order = cut(true); !order.isEmpty())
        return order;
    std::sort(fields.begin(), fields.end(), [&](QWidget* a, QWidget* b) {
        const QRect ra = rectIn(a, win), rb = rectIn(b, win);
        const bool sameRow = ra.top() < rb.bottom() && rb.top() < ra.bottom();
        return sameRow ? ra.left() < rb.left() : ra.top() < rb.top();
    });
    return fields;
}

QStringList focusOrderFaults(QWidget* win)
{
    const QList<QWidget*> chain = focusChain(win);
    if (chain.size() < 2)
        return {};
    QList<QWidget*> all;
    for (QWidget* w : win->findChildren<QWidget*>())
        if (w->isVisibleTo(win) && w->window() == win)
            all << w;
    const QList<QWidget*> order = readingOrder(chain, win, all);
    // The chain is a ring: it may start anywhere (the first focus is often a list).
    QList<QWidget*> ring = chain;
    std::rotate(ring.begin(), ring.begin() + ring.indexOf(order.front()), ring.end());
    for (qsizetype i = 0; i < order.size(); ++i)
        if (ring[i] != order[i])
            return {QStringLiteral("after %1 Tab goes to %2, the screen has %3 next")
                        .arg(i ? describe(ring[i - 1]) : QStringLiteral("the start"), describe(ring[i]), describe(order[i]))};
    return {};
}

// Text wider than the widget that shows it (cut off), and a window bigger than the screen.
QStringList largeTextFaults(QWidget* win, const QSize& screen)
{
    QStringList faults;
    // What the window cannot be made smaller than (the catalogue may have opened it larger).
    const QSize size = win->minimumSizeHint().expandedTo(win->minimumSize());
    if (size.width() > screen.width() || size.height() > screen.height())
        faults << QStringLiteral("the window needs %1×%2").arg(size.width()).arg(size.height());
    for (QWidget* w : win->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(win) || w->window() != win)
            continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText && l->pixmap().isNull()) {
            if (Qt::mightBeRichText(l->text()) && l->textFormat() == Qt::AutoText)
                continue;
            text = l->text();
            room = l->contentsRect().width() - 2 * l->margin() - (l->indent() > 0 ? l->indent() : 0);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text();
            room = b->width() - 8;
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            text = c->text();
            room = c->width() - c->iconSize().width() - 8;
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            text = r->text();
            room = r->width() - r->iconSize().width() - 8;
        }
        text.remove(QLatin1Char('&'));
        if (text.isEmpty() || text.contains(QLatin1Char('\n')))
            continue;
        const int need = w->fontMetrics().horizontalAdvance(text);
        if (need > room + 2)
            faults << QStringLiteral("%1 shows %2 px of text in %3 px").arg(describe(w)).arg(need).arg(room);
    }
    return faults;
}

// Every fault on a line of its own: QVERIFY2 cuts a long message. `known` are the beginnings of
// faults found and not mended yet: each is a piece of work left, and must go from the list once
// mended, so the list only shrinks; any other fault fails at once.
void expectNone(const QStringList& faults, const QStringList& known = {})
{
    QStringList unexpected;
    QSet<QString> seen;
    for (const QString& f : faults) {
        bool listed = false;
        for (const QString& k : known)
            if (f.startsWith(k)) {
                listed = true;
                seen.insert(k);
            }
        if (listed)
            qInfo("known, not mended yet: %s", qPrintable(f));
        else {
            qInfo("%s", qPrintable(f));
            unexpected << f;
        }
    }
    for (const QString& k : known)
        if (!seen.contains(k)) {
            qInfo("mended, take it off the list: %s", qPrintable(k));
            unexpected << k;
        }
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(unexpected.size())));
}

// Found by the checks below and not mended yet. Tab: in the group members window the rule reads
// the filter box at the top of the right column before the button of the middle one, where a
// reader (and Tab) takes the middle column first; the rule, not the window, is to be mended
// (reading columns first is worse elsewhere).
const QStringList kKnownTabFaults = {
    QStringLiteral("group-members: after QCheckBox"),
};
const QStringList kKnownLargeTextFaults = {};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::installModalWatchdog(); }

    void tabFollowsTheScreen()
    {
        test::CCatalogueEnv env(helpDir());
        QStringList faults;
        for (const test::CWindowCase& w : test::windowCatalogue()) {
            // Qt's own file dialog and the main window's toolbar keep their own order.
            if (QLatin1String(w.id) == QLatin1String("file-dialog") || QLatin1String(w.id) == QLatin1String("main"))
                continue;
            w.open(env, [&](QWidget* win) {
                for (const QString& f : focusOrderFaults(win))
                    faults << QString::fromLatin1(w.id) + QStringLiteral(": ") + f;
            });
        }
        expectNone(faults, kKnownTabFaults);
        env.doc().close();
    }

    // The desktop's text made larger: 150 % and 200 % of the usual size.
    void largeTextFitsAndIsNotCut()
    {
        const QFont usual = QApplication::font();
        const QSize screen(1366, 768);
        QStringList faults;
        for (double scale : {1.0, 1.5, 2.0}) {
            QFont f = usual;
            f.setPointSizeF(usual.pointSizeF() * scale);
            QApplication::setFont(f);
            test::CCatalogueEnv env(helpDir());
            for (const test::CWindowCase& w : test::windowCatalogue()) {
                if (QLatin1String(w.id) == QLatin1String("file-dialog"))
                    continue;
                w.open(env, [&](QWidget* win) {
                    const QStringList found = largeTextFaults(win, screen);
                    for (const QString& fault : found)
                        faults << QStringLiteral("%1 at %2 %: %3").arg(QLatin1String(w.id)).arg(int(scale * 100)).arg(fault);
                    // Pictures to look at: KELVO_SHOTS=DIR keeps each window that has a fault.
                    if (const QByteArray dir = qgetenv("KELVO_SHOTS"); !dir.isEmpty() && !found.isEmpty())
                        win->grab().save(QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(dir), QLatin1String(w.id)).arg(int(scale * 100)));
                });
            }
            env.doc().close();
        }
        QApplication::setFont(usual);
        expectNone(faults, kKnownLargeTextFaults);
    }

    // The colours the program picks itself, on the usual, a dark and two high-contrast palettes.
    void chosenColoursReadOnEveryPalette()
    {
        struct CPaletteCase {
            const char* name;
            QColor window, base, text;
        };
        const CPaletteCase palettes[] = {
            {"light", QColor(239, 239, 239), Qt::white, Qt::black},
            {"dark", QColor(49, 54, 59), QColor(35, 38, 41), QColor(239, 240, 241)},
            {"high contrast, white on black", Qt::black, Qt::black, Qt::white},
            {"high contrast, black on white", Qt::white, Qt::white, Qt::black},
        };
        const QPalette usual = QApplication::palette();
        QStringList faults;
        for (const CPaletteCase& pc : palettes) {
            QPalette p = usual;
            p.setColor(QPalette::Window, pc.window);
            p.setColor(QPalette::Base, pc.base);
            p.setColor(QPalette::AlternateBase, pc.base);
            p.setColor(QPalette::Text, pc.text);
            p.setColor(QPalette::WindowText, pc.text);
            p.setColor(QPalette::ButtonText, pc.text);
            QApplication::setPalette(p);
            test::CCatalogueEnv env(helpDir());
            for (const test::CWindowCase& w : test::windowCatalogue()) {
                w.open(env, [&](QWidget* win) {
                    auto fault = [&](const QString& what, const QColor& fg, const QColor& bg) {
                        const double ratio = contrastRatio(fg, bg);
                        if (ratio < kReadableContrast)
                            faults << QStringLiteral("%1 on %2: %3 %4 on %5 reads at %6:1")
                                          .arg(QLatin1String(w.id), QLatin1String(pc.name), what, fg.name(), bg.name())
                                          .arg(ratio, 0, 'f', 1);
                    };
                    for (QWidget* c : win->findChildren<QWidget*>()) {
                        if (!c->isVisibleTo(win))
                            continue;
                        if (qobject_cast<QLabel*>(c))
                            fault(describe(c), c->palette().color(QPalette::WindowText), c->palette().color(QPalette::Window));
                        if (auto* t = qobject_cast<QTableWidget*>(c))
                            for (int r = 0; r < std::min(t->rowCount(), 40); ++r)
                                for (int k = 0; k < t->columnCount(); ++k)
                                    if (QTableWidgetItem* item = t->item(r, k)) {
                                        const QVariant fg = item->data(Qt::ForegroundRole), bg = item->data(Qt::BackgroundRole);
                                        if (!fg.isValid() && !bg.isValid())
                                            continue;
                                        const QColor fore = fg.isValid() ? fg.value<QBrush>().color() : t->palette().color(QPalette::Text);
                                        const QColor back = bg.isValid() ? bg.value<QBrush>().color() : t->palette().color(QPalette::Base);
                                        fault(describe(c) + QStringLiteral(" cell \"%1\"").arg(item->text()), fore, back);
                                    }
                    }
                    // The totals grid paints its figures itself.
                    for (auto* g : win->findChildren<CTotalsGridWidget*>())
                        fault(QStringLiteral("the totals grid's figures"),
                              readableOn(CTotalsGridWidget::numberColour(), g->palette().color(QPalette::Base)),
                              g->palette().color(QPalette::Base));
                });
            }
            env.doc().close();
        }
        QApplication::setPalette(usual);
        expectNone(faults);
    }

    // The figures of the totals grid and the report page on screen are read, not only painted.
    void readOnlyResultsDescribeThemselves()
    {
        test::CCatalogueEnv env(helpDir());
        CReportingHubDialog hub(env.doc(), env.prompter(), env.host());
        hub.show();
        auto* grid = hub.findChild<CTotalsGridWidget*>();
        QVERIFY(grid);
        QVERIFY2(!grid->accessibleName().isEmpty(), "the totals grid has no name");
        QVERIFY2(grid->accessibleDescription().contains(QStringLiteral("Tunnit")), qPrintable(grid->accessibleDescription()));
        env.doc().close();
    }

    void contrastRatioAndReadableColours()
    {
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 10), 210);
        QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
        const QColor blue(0, 0, 204);
        QCOMPARE(readableOn(blue, Qt::white), blue); // it reads already: kept
        for (const QColor& bg : {QColor(Qt::black), QColor(35, 38, 41), QColor(128, 128, 128), QColor(Qt::white)}) {
            for (const QColor& fg : {blue, QColor(160, 0, 0), QColor(255, 243, 190)}) {
                const QColor r = readableOn(fg, bg);
                QVERIFY2(contrastRatio(r, bg) >= kReadableContrast, qPrintable(fg.name() + QStringLiteral(" on ") + bg.name()));
            }
            const QColor text = contrastRatio(Qt::white, bg) > contrastRatio(Qt::black, bg) ? QColor(Qt::white) : QColor(Qt::black);
            QVERIFY(contrastRatio(text, markBackground(QColor(255, 243, 190), text, bg)) >= kReadableContrast);
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
