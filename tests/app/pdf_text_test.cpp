// Every PDF keeps the text of every word it draws: search, copying and screen readers read the
// text layer, and a font's ligatures ("tt", "ti" of Carlito) drew two letters as one glyph whose
// text was lost. Each output is laid out, written as a PDF, read back with pdftotext (poppler-
// utils) and every drawn word looked for in it.
#include "app/app_test_support.hpp"
#include "reports/list_window.hpp"
#include "reports/qt/card_printing.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/report_fonts.hpp"
#include "reports/report_kinds.hpp"
#include "reports/list_window_print.hpp"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvo;

namespace {

// Blanks, the no-break space of the card's headings among them.
const QRegularExpression kSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);

// The PDF's text with every blank taken out (pdftotext spaces words by their positions).
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).remove(kSpace);
}

// The words of the drawn texts that lie on the pages written (the page painter leaves out what
// starts beyond the page's width), missing from the PDF's text.
QStringList missingWords(const CLaidOutReport& layout, const QString& pdf)
{
    const QString text = pdfText(pdf);
    QStringList missing;
    for (const CDrawnItem& item : layout.list->items()) {
        if (item.type != CDrawnItem::Type::Text || item.page >= layout.pages || item.left >= layout.pageWidth)
            continue;
        for (QString word : QString::fromStdString(item.text).split(kSpace, Qt::SkipEmptyParts)) {
            // pdftotext joins a word broken over two lines at its hyphen ("Raamattu-", "kursseja").
            if (word.size() > 1 && word.endsWith(QLatin1Char('-')))
                word.chop(1);
            if (!text.contains(word) && !missing.contains(word))
                missing << word;
        }
    }
    return missing;
}

} // namespace

class PdfTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CDemoFixture> data_;
    CReportFontSettings fonts_;
    QTemporaryDir dir_;

    // The PDF's text, blanks taken out.
    QString check(const CLaidOutReport& layout, bool a4, const QString& what)
    {
        const QString file = dir_.filePath(QStringLiteral("out.pdf"));
        std::string error;
        if (writeLaidOutPdf(file.toStdString(), layout, a4, "test", error) != OutputResult::Done) {
            QTest::qFail(error.c_str(), __FILE__, __LINE__);
            return {};
        }
        const QStringList missing = missingWords(layout, file);
        if (!missing.isEmpty())
            QTest::qFail(qPrintable(what + QStringLiteral(": not in the PDF's text: ") + missing.join(QStringLiteral(" | "))),
                         __FILE__, __LINE__);
        return pdfText(file);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
        data_ = std::make_unique<test::CDemoFixture>(40);
        fonts_.load(data_->doc->profile(), data_->doc->settings().language, true);
    }

    void everyReportKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("a4");
        for (const CReportKind& k : reportKinds()) {
            QTest::addRow("%d %s letter", k.kind, k.title) << k.kind << false;
            QTest::addRow("%d %s A4", k.kind, k.title) << k.kind << true;
        }
    }

    void everyReportKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, a4);
        const CKelvoDoc& doc = *data_->doc;
        CViewState view;
        view.kind = kind;
        view.group = findReportKind(kind)->needsGroup ? 1 : 0;
        view.labelAll = true;
        const std::vector<int> active = doc.listIndexes(kListActive);
        view.formRecords.assign(active.begin(), active.begin() + std::min<size_t>(3, active.size()));
        view.specialNeeds = 0xFFFF;
        view.setPaperA4(a4);
        const CLaidOutReport layout = layoutReportForPdf(doc, view, fonts_.fonts());
        check(layout, a4, QString::fromUtf8(findReportKind(kind)->title));
    }

    // The card's own words ("Raamattukursseja", "Vakituinen tienraivaaja") are the ones the
    // ligatures cut.
    void recordCards_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<bool>("a4");
        QTest::newRow("service year, letter") << int(CardView::ServiceYear) << false << false;
        QTest::newRow("service year, A4") << int(CardView::ServiceYear) << false << true;
        QTest::newRow("last six") << int(CardView::LastSix) << false << true;
        QTest::newRow("last twelve") << int(CardView::LastTwelve) << false << false;
        QTest::newRow("congregation totals") << int(CardView::ServiceYear) << true << true;
    }

    void recordCards()
    {
        QFETCH(int, view);
        QFETCH(bool, totals);
        QFETCH(bool, a4);
        CCardOptions options;
        options.view = static_cast<CardView>(view);
        options.totals = totals;
        options.tallPaper = a4;
        const std::vector<int> active = data_->doc->listIndexes(kListActive);
        const std::vector<int> records(active.begin(), active.begin() + std::min<size_t>(8, active.size()));
        const CLaidOutReport layout = layoutCardsForPdf(*data_->doc, totals ? std::vector<int>{0} : records, options);
        const QString text = check(layout, a4, QStringLiteral("record card"));
        QVERIFY2(text.contains(QStringLiteral("Raamattukursseja")), "Raamattukursseja");
        if (!totals) // "Vakituinen tienraivaaja", over two lines
            QVERIFY2(text.contains(QStringLiteral("Vakituinen")) && text.contains(QStringLiteral("tienraivaaja")),
                     "Vakituinen tienraivaaja");
    }

    void everyList_data()
    {
        QTest::addColumn<int>("kind");
        CListWindowModel model(*data_->doc);
        for (int kind : model.kinds())
            QTest::addRow("%s", CListWindowModel::menuKey(kind)) << kind;
    }

    void everyList()
    {
        QFETCH(int, kind);
        CListWindowModel model(*data_->doc);
        model.setKind(kind);
        CViewState view;
        view.printerDpiX = view.printerDpiY = 300;
        const CLaidOutReport layout = layoutRoutineForPdf(*data_->doc, view, fonts_.fonts(), [&model](CReportContext& ctx) {
            listWindowReport(ctx, model);
        });
        check(layout, false, QString::fromUtf8(CListWindowModel::menuKey(kind)));
    }
};

QTEST_MAIN(PdfTextTest)
#include "pdf_text_test.moc"
