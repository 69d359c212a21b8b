// Printing on a real print system. The test runs a cupsd of its own (configuration, spool, logs
// and socket in a temporary folder; the machine's print service is never asked) with two cups-pdf
// queues, one with A4 and one with Letter paper, points the program's CUPS client at it and prints
// through the program's own print commands. cups-pdf turns each job into a PDF, whose pages and
// paper are then compared with the layout.
//
// cups-pdf runs only as root (cupsd runs it as root because its backend file is root's only), so
// the test needs root; without it, it skips. cups-pdf reads its settings from a fixed place,
// /etc/cups; the test's cupsd therefore runs in a private mount namespace where its own folder
// is mounted there. Where namespaces are not allowed, the jobs go in as an unknown user and
// cups-pdf writes them into its anonymous spool, from which the test removes them again.
#include "app/app_test_support.hpp"
#include "base/codec.hpp"
#include "reports/qt/report_printing.hpp"
#include "reports/ui/kelvo_view.hpp"
#include "reports/ui/printer_setup.hpp"
#include "reports/ui/record_card_dialog.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>

using namespace kelvo;

namespace {

constexpr const char* kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kAnonymousUser = "kelvo-print-test";
constexpr const char* kCupsPdfSpool = "/var/spool/cups-pdf/SPOOL"; // its working folder by default

struct CRun {
    int status = -1;
    QString out;
};

CRun run(const QString& program, const QStringList& args, int timeoutMs = 30000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    CRun r;
    if (!p.waitForStarted(timeoutMs)) {
        r.out = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.out = program + QStringLiteral(": no answer in time");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAll());
    return r;
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// The print system of the test.
class CPrivateCups {
public:
    ~CPrivateCups() { stop(); }

    // Builds the configuration, starts cupsd and adds the queues. On failure `error` says why.
    bool start(QString& error)
    {
        if (!root_.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        // cupsd runs the filters as the lp user: they must reach the spool below this folder.
        QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out", "cups-pdf-spool", "gs-tmp"})
            QDir().mkpath(path(QString::fromLatin1(d)));
        socket_ = path(QStringLiteral("cups.sock"));
        const QString etc = path(QStringLiteral("etc"));
        bool ok = writeText(etc + QStringLiteral("/cupsd.conf"),
                            QStringLiteral("Listen %1\n"
                                           "LogLevel info\n"
                                           "Browsing No\n"
                                           "WebInterface No\n"
                                           "DefaultShared No\n"
                                           "DefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                           "  </Limit>\n</Policy>\n")
                                .arg(socket_));
        ok = ok && writeText(etc + QStringLiteral("/cups-files.conf"),
                             QStringLiteral("ServerRoot %1\nRequestRoot %2/spool\nTempDir %2/spool/tmp\n"
                                            "CacheDir %2/cache\nStateDir %2/state\nErrorLog %2/log/error_log\n"
                                            "AccessLog %2/log/access_log\nPageLog %2/log/page_log\n"
                                            "SystemGroup root\n")
                                 .arg(etc, root_.path()));
        // Read by cups-pdf as /etc/cups/cups-pdf.conf inside the namespace.
        ok = ok && writeText(etc + QStringLiteral("/cups-pdf.conf"),
                             QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/cups-pdf-spool\n"
                                            "GSTmp %1/gs-tmp\nLog %1/log\n")
                                 .arg(root_.path()));
        if (!ok) {
            error = QStringLiteral("cannot write the cupsd configuration into ") + etc;
            return false;
        }

        // The mount is made only inside the namespace, which ends with its last process.
        const QStringList privateEtc = {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                        QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("mount --bind \"$0\" /etc/cups && exec \"$@\""), etc};
        // Containers may forbid namespaces or mounts: try the very mount once.
        namespaced_ = qEnvironmentVariableIsEmpty("KELVO_PRINT_TEST_NO_NAMESPACE")
                      && run(QStringLiteral("unshare"), privateEtc + QStringList{QStringLiteral("true")}).status == 0;
        const QStringList cupsd = {QStringLiteral("cupsd"), QStringLiteral("-f"), QStringLiteral("-c"),
                                   etc + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                                   etc + QStringLiteral("/cups-files.conf")};
        daemon_ = std::make_unique<QProcess>();
        daemon_->setProcessChannelMode(QProcess::MergedChannels);
        if (namespaced_) {
            daemon_->start(QStringLiteral("unshare"), privateEtc + cupsd);
        } else {
            outDir_ = anonymousFolder();
            madeSpool_ = !QFileInfo::exists(QString::fromLatin1(kCupsPdfSpool));
            daemon_->start(cupsd.first(), cupsd.mid(1));
        }
        if (!daemon_->waitForStarted(10000)) {
            error = QStringLiteral("cupsd did not start: ") + daemon_->errorString();
            return false;
        }
        // Everything the test process and its lpadmin/lpstat ask goes to this cupsd.
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        qputenv("CUPS_SERVERROOT", etc.toLocal8Bit());
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        if (!namespaced_)
            qputenv("CUPS_USER", kAnonymousUser);
        QElapsedTimer t;
        t.start();
        while (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).out.contains(QStringLiteral("not running"))
               || !QFileInfo::exists(socket_)) {
            if (t.elapsed() > 15000 || daemon_->state() == QProcess::NotRunning) {
                error = QStringLiteral("cupsd is not answering: ") + QString::fromLocal8Bit(daemon_->readAll())
                        + log();
                return false;
            }
            QTest::qWait(100);
        }
        for (const auto& [queue, paper] : {std::pair{"KelvoA4", "A4"}, std::pair{"KelvoLetter", "Letter"}}) {
            const CRun r = run(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), QString::fromLatin1(queue), QStringLiteral("-E"),
                                QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                QString::fromLatin1(kCupsPdfPpd), QStringLiteral("-o"),
                                QStringLiteral("PageSize=") + QString::fromLatin1(paper)});
            if (r.status != 0) {
                error = QStringLiteral("lpadmin could not add %1: %2").arg(QString::fromLatin1(queue), r.out);
                return false;
            }
        }
        return true;
    }

    void stop()
    {
        if (daemon_ && daemon_->state() != QProcess::NotRunning) {
            daemon_->terminate();
            if (!daemon_->waitForFinished(10000)) {
                daemon_->kill();
                daemon_->waitForFinished();
            }
        }
        // What cups-pdf wrote into its shared anonymous folder goes again.
        for (const QString& f : written_)
            QFile::remove(f);
        written_.clear();
        if (madeSpool_)
            QDir().rmdir(QString::fromLatin1(kCupsPdfSpool)); // cups-pdf made it for the test's jobs
        madeSpool_ = false;
    }

    bool namespaced() const { return namespaced_; }

    bool setDefault(const QString& queue, QString& error)
    {
        const CRun r = run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue});
        error = r.out;
        return r.status == 0;
    }

    QSet<QString> pdfs() const
    {
        QSet<QString> s;
        for (const QFileInfo& f : QDir(outDir()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            s.insert(f.absoluteFilePath());
        return s;
    }

    // Waits until no job is left and returns the PDFs cups-pdf wrote since `before`.
    QStringList waitForPdfs(const QSet<QString>& before, int expected)
    {
        QElapsedTimer t;
        t.start();
        QStringList fresh;
        while (t.elapsed() < 120000) {
            const CRun pending = run(QStringLiteral("lpstat"), {QStringLiteral("-o")});
            fresh.clear();
            for (const QString& f : pdfs())
                if (!before.contains(f))
                    fresh << f;
            if (pending.status == 0 && pending.out.trimmed().isEmpty() && fresh.size() >= expected)
                break;
            QTest::qWait(200);
        }
        written_ += fresh;
        fresh.sort();
        // KELVO_PRINT_TEST_KEEP=DIR keeps a copy of every printout to look at.
        const QString keep = qEnvironmentVariable("KELVO_PRINT_TEST_KEEP");
        for (const QString& f : fresh)
            if (!keep.isEmpty())
                QFile::copy(f, QDir(keep).filePath(QStringLiteral("%1-%2").arg(++kept_).arg(QFileInfo(f).fileName())));
        return fresh;
    }

    // The warnings and errors of cupsd and the backends, for a failure message.
    QString log() const
    {
        QFile f(path(QStringLiteral("log/error_log")));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QStringList lines;
        for (const QString& l : QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("E ")) || l.startsWith(QLatin1String("W ")))
                lines << l;
        return QStringLiteral("\ncupsd log:\n") + lines.mid(std::max<qsizetype>(0, lines.size() - 20)).join('\n');
    }

private:
    QString path(const QString& rel) const { return root_.filePath(rel); }
    QString outDir() const { return namespaced_ ? path(QStringLiteral("out")) : outDir_; }

    // Where cups-pdf puts the jobs of unknown users: AnonDirName of its own settings.
    static QString anonymousFolder()
    {
        QString dir = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
        QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
        if (conf.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromLocal8Bit(conf.readAll()).split(QLatin1Char('\n')))
                if (l.startsWith(QLatin1String("AnonDirName ")))
                    dir = l.mid(12).trimmed();
        return dir;
    }

    QTemporaryDir root_{QDir::tempPath() + QStringLiteral("/kelvo-cups-XXXXXX")};
    QString socket_;
    QString outDir_;
    bool namespaced_ = false;
    bool madeSpool_ = false;
    std::unique_ptr<QProcess> daemon_;
    QStringList written_;
    int kept_ = 0;
};

struct CPdfInfo {
    int pages = 0;
    double width = 0;  // points
    double height = 0;
    QString title;     // the job's title, as cups-pdf keeps it
    int inkedPixels = 0; // of the first page drawn at 30 dpi
};

CPdfInfo readPdf(const QString& file)
{
    CPdfInfo info;
    const CRun r = run(QStringLiteral("pdfinfo"), {file});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(r.out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    const auto title = QRegularExpression(QStringLiteral("Title:\\s+(.*)")).match(r.out);
    if (title.hasMatch())
        info.title = title.captured(1);
    // Text does not survive cups-pdf's trip through PostScript as text, so the first page is
    // looked at as a picture: a page with nothing on it has no ink.
    const QString picture = file + QStringLiteral("-page1");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), file, picture});
    const QImage page(picture + QStringLiteral(".pgm"));
    QFile::remove(picture + QStringLiteral(".pgm"));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            info.inkedPixels += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
    return info;
}

// The pages the report's layout has on the default printer's paper, as the print job lays it out.
int layoutPages(CKelvoView& view, const CKelvoDoc& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    useDefaultPrintQueue(printer);
    printer.setFullPage(true);
    CViewState state = view.state();
    state.setPaperA4(printer.pageLayout().pageSize().id() == QPageSize::A4);
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    return layoutReport(&printer, dpi, dpi, false, doc, state, view.fontSettings().fonts()).pages;
}

struct CPaper {
    const char* queue;
    double width, height; // points
};
constexpr CPaper kA4{"KelvoA4", 595, 842};
constexpr CPaper kLetter{"KelvoLetter", 612, 792};

// Answers the modal windows that come up, in order: each step takes the active modal window when
// it is the one it waits for (a progress dialog may come between) and handles it.
class CModalScript {
public:
    using Step = std::function<bool(QWidget*)>;
    explicit CModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end())
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && !steps_.empty() && steps_.front()(w))
                steps_.pop_front();
        });
        timer_.start(50);
    }
    bool done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    QTimer timer_;
};

// A step that accepts the print dialog.
CModalScript::Step acceptPrintDialog()
{
    return [](QWidget* w) {
        auto* d = qobject_cast<QPrintDialog*>(w);
        if (d)
            d->accept();
        return d != nullptr;
    };
}

// A step that keeps a message box's text and buttons, then presses the button named `press`
// (empty: closes it).
CModalScript::Step readMessage(QString* text, QStringList* buttons = nullptr, const QString& press = {})
{
    return [=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        *text = box->text();
        // KELVO_PRINT_TEST_KEEP=DIR keeps a picture of every message to look at.
        const QString keep = qEnvironmentVariable("KELVO_PRINT_TEST_KEEP");
        static int shot = 0;
        if (!keep.isEmpty())
            box->grab().save(QDir(keep).filePath(QStringLiteral("message-%1.png").arg(++shot)));
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            if (buttons)
                *buttons << b->text();
            if (!press.isEmpty() && b->text() == press)
                chosen = b;
        }
        if (chosen)
            chosen->click();
        else
            box->done(0);
        return true;
    };
}

} // namespace

class CupsPrintingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CPrivateCups> cups_;
    std::unique_ptr<test::CDemoFixture> data_;
    std::unique_ptr<CQtPrompter> prompter_;
    std::unique_ptr<CMainFrame> frame_;

    void useQueue(const CPaper& paper)
    {
        QString error;
        QVERIFY2(cups_->setDefault(QString::fromLatin1(paper.queue), error), qPrintable(error));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QString::fromLatin1(paper.queue));
    }

    // Runs one print command and checks the one PDF that comes out of the queue.
    void checkJob(const std::function<bool()>& print, const CPaper& paper, int pages, const QString& title)
    {
        const QSet<QString> before = cups_->pdfs();
        QVERIFY2(print(), "the print command reported a failure");
        const QStringList pdfs = cups_->waitForPdfs(before, 1);
        QVERIFY2(pdfs.size() == 1, qPrintable(QStringLiteral("%1 PDFs came out of the queue instead of one%2")
                                                  .arg(pdfs.size())
                                                  .arg(cups_->log())));
        const CPdfInfo info = readPdf(pdfs.first());
        QCOMPARE(info.pages, pages);
        QVERIFY2(qAbs(info.width - paper.width) < 2 && qAbs(info.height - paper.height) < 2,
                 qPrintable(QStringLiteral("page %1 x %2 pt on %3").arg(info.width).arg(info.height).arg(paper.queue)));
        QVERIFY2(info.title.contains(title), qPrintable(QStringLiteral("the job is \"%1\"").arg(info.title)));
        QVERIFY2(info.inkedPixels > 200, qPrintable(QStringLiteral("the first page is nearly blank (%1 dark pixels)")
                                                        .arg(info.inkedPixels)));
    }

private slots:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("Printing through cupsd and cups-pdf needs root: cupsd runs the cups-pdf backend only as root. "
                  "Run this test as root (CI does).");
        QStringList missing;
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "pdfinfo", "pdftoppm", "unshare"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"),
                                                                           QStringLiteral("/usr/bin"),
                                                                           QStringLiteral("/sbin"), QStringLiteral("/bin")})
                    .isEmpty())
                missing << QString::fromLatin1(tool);
        for (const char* file : {kCupsPdfBackend, kCupsPdfPpd})
            if (!QFileInfo::exists(QString::fromLatin1(file)))
                missing << QString::fromLatin1(file);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing %1: scripts/install-deps.sh installs cups, "
                                                              "printer-driver-cups-pdf and poppler-utils")
                                                   .arg(missing.join(QStringLiteral(", ")))));
        if (getpwnam(kAnonymousUser))
            QFAIL("a user named kelvo-print-test exists; the test's anonymous jobs need that name to be unknown");

        cups_ = std::make_unique<CPrivateCups>();
        QString error;
        QVERIFY2(cups_->start(error), qPrintable(error));
        qInfo("cupsd of the test runs %s", cups_->namespaced() ? "in a private mount namespace"
                                                               : "without a namespace (anonymous cups-pdf jobs)");
        test::installModalWatchdog(30);

        data_ = std::make_unique<test::CDemoFixture>(150);
        prompter_ = std::make_unique<CQtPrompter>();
        frame_ = std::make_unique<CMainFrame>(*data_->doc, *prompter_, QStringLiteral("/nonexistent"));
    }

    void cleanupTestCase()
    {
        frame_.reset();
        if (cups_)
            cups_->stop();
    }

    // "Tulosta..." with the print dialog, on each paper: the report's pages are those of its
    // layout for that paper (9.7 inches of rows on A4, 9 on Letter).
    void congregationReportThroughThePrintDialog()
    {
        CKelvoView* view = frame_->view();
        view->chooseReport(1);
        for (const CPaper& paper : {kA4, kLetter}) {
            useQueue(paper);
            const int pages = layoutPages(*view, *data_->doc);
            QVERIFY2(pages > 1, "the demo congregation should fill more than one page");
            checkJob(
                [this] {
                    test::onNextModal([](QDialog* d) { d->accept(); });
                    frame_->action(Cmd::Print)->trigger();
                    return true;
                },
                // The document name doubles as the file name a print-to-file proposes: no colon.
                paper, pages, QStringLiteral("Srk-n raportti - Tienraivaajia"));
        }
    }

    // A list printed at once (the path of the group picker's print buttons).
    void addressListPrintedDirectly()
    {
        useQueue(kLetter);
        CKelvoView* view = frame_->view();
        view->chooseReport(60);
        const int pages = layoutPages(*view, *data_->doc);
        checkJob([view] { return view->print(true); }, kLetter, pages, QStringLiteral("Osoitelista - Seurakunta"));
        view->showMainMenu();
    }

    // Record cards, one a page: the chosen ones through the print dialog, and "Tulosta tämä
    // kortti", which prints at once.
    void recordCards()
    {
        test::CScriptedPrompter messages;
        CRecordCardDialog cards(*data_->doc, messages);
        const std::vector<int> active = data_->doc->listIndexes(kListActive);
        QVERIFY(active.size() >= 3);

        useQueue(kA4);
        const std::vector<int> chosen(active.begin(), active.begin() + 3);
        checkJob(
            [&] {
                test::onNextModal([](QDialog* d) { d->accept(); });
                return cards.printCards(chosen, true, QStringLiteral("Julistajakortit"));
            },
            kA4, 3, QStringLiteral("Julistajakortit"));

        // The job is named after the person; cups-pdf mangles the title's non-ASCII letters.
        useQueue(kLetter);
        int row = 0;
        while (row < cards.list()->count() && !QRegularExpression(QStringLiteral("^[A-Za-z ]+$"))
                                                    .match(cards.list()->item(row)->text())
                                                    .hasMatch())
            ++row;
        QVERIFY(row < cards.list()->count());
        cards.list()->setCurrentRow(row);
        const QString name = cards.list()->item(row)->text();
        QPushButton* printOne = nullptr;
        for (QPushButton* b : cards.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Tulosta tämä kortti"))
                printOne = b;
        QVERIFY(printOne);
        checkJob(
            [printOne] {
                printOne->click();
                return true;
            },
            kLetter, 1, name);
        QVERIFY2(messages.messages.empty(), messages.messages.empty() ? "" : messages.messages.front().c_str());
    }

    // Letter chosen in "Tulostusasetukset" is the paper printed on the A4 queue: the pages of the
    // Letter layout, on Letter, as the preview shows them.
    void printerSetUpPaperGoesWithTheJob()
    {
        useQueue(kA4);
        setSessionPaper(QPageSize(QPageSize::Letter));
        CKelvoView* view = frame_->view();
        view->chooseReport(1);
        const int pages = layoutPages(*view, *data_->doc);
        checkJob(
            [this] {
                CModalScript script({acceptPrintDialog()});
                frame_->action(Cmd::Print)->trigger();
                return script.done();
            },
            CPaper{"KelvoA4", 612, 792}, pages, QStringLiteral("Srk-n raportti - Tienraivaajia"));
        setSessionPaper(QPageSize());
    }

    // A queue that refuses jobs, a backend that fails and a stopped queue are told to the user
    // with the queue's name and the print server's reason; nothing is kept quiet.
    void troubleOnTheServerIsTold()
    {
        test::CScriptedPrompter messages;
        CRecordCardDialog cards(*data_->doc, messages);
        const int record = data_->doc->listIndexes(kListActive).front();
        auto printCard = [&] {
            messages.messages.clear();
            const bool printed = cards.printCards({record}, false, QStringLiteral("Kortti"));
            return printed ? QString() : QString::fromStdString(messages.messages.empty() ? "" : messages.messages.back());
        };

        // Refused: Ctrl+P on a report and "Tulosta tämä kortti".
        useQueue(kA4);
        QCOMPARE(run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("closed for the test"),
                                                   QStringLiteral("KelvoA4")})
                     .status,
                 0);
        frame_->view()->chooseReport(1);
        QString told;
        {
            CModalScript script({acceptPrintDialog(), readMessage(&told)});
            frame_->action(Cmd::Print)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
        }
        for (const QString& said : {told, printCard()}) {
            QVERIFY2(said.contains(QStringLiteral("ei ottanut tulostustyötä vastaan")) && said.contains(QStringLiteral("KelvoA4"))
                         && said.contains(QStringLiteral("closed for the test")),
                     qPrintable(QStringLiteral("told: ") + said));
        }
        QCOMPARE(run(QStringLiteral("cupsaccept"), {QStringLiteral("KelvoA4")}).status, 0);

        // A backend that fails (a serial port that is not there) and a queue that gives up the job.
        CRun added = run(QStringLiteral("lpadmin"),
                         {QStringLiteral("-p"), QStringLiteral("KelvoBroken"), QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("serial:/dev/kelvo-no-such-port"), QStringLiteral("-P"),
                          QString::fromLatin1(kCupsPdfPpd), QStringLiteral("-o"),
                          QStringLiteral("printer-error-policy=abort-job")});
        QVERIFY2(added.status == 0, qPrintable(added.out));
        QString error;
        QVERIFY2(cups_->setDefault(QStringLiteral("KelvoBroken"), error), qPrintable(error));
        const QString failed = printCard();
        QVERIFY2(failed.contains(QStringLiteral("keskeytyi")) && failed.contains(QStringLiteral("KelvoBroken")),
                 qPrintable(QStringLiteral("told: ") + failed + cups_->log()));

        // Stopped: the job waits in the queue, and the user hears why.
        useQueue(kLetter);
        QCOMPARE(run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("paper jam in the test"),
                                                    QStringLiteral("KelvoLetter")})
                     .status,
                 0);
        const QString stopped = printCard();
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("KelvoLetter")});
        run(QStringLiteral("cupsenable"), {QStringLiteral("KelvoLetter")});
        QVERIFY2(stopped.contains(QStringLiteral("on pysäytetty")) && stopped.contains(QStringLiteral("KelvoLetter"))
                     && stopped.contains(QStringLiteral("paper jam in the test")),
                 qPrintable(QStringLiteral("told: ") + stopped));
        useQueue(kA4);
        run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("KelvoBroken")});
    }

    // Last: without any queue every print command says "Kirjoitinta ei löydy" and offers a PDF
    // file instead; the card window names no printer.
    void noQueueAtAll()
    {
        for (const char* queue : {"KelvoA4", "KelvoLetter"})
            QCOMPARE(run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(queue)}).status, 0);
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());

        // Ctrl+P on a report: the message, its way out, the file chooser, the saved PDF.
        CKelvoView* view = frame_->view();
        view->chooseReport(60);
        QString told, saved;
        QStringList buttons;
        const QString name = QStringLiteral("Osoitelista - Seurakunta.pdf");
        // A file of that name left by an earlier run would bring the overwrite question.
        for (const auto where : {QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation})
            QFile::remove(QDir(QStandardPaths::writableLocation(where)).filePath(name));
        {
            CModalScript script({readMessage(&told, &buttons, QStringLiteral("Tallenna PDF:nä…")),
                                 [](QWidget* w) {
                                     auto* files = qobject_cast<QFileDialog*>(w);
                                     if (files)
                                         static_cast<QDialog*>(files)->accept(); // the proposed file
                                     return files != nullptr;
                                 },
                                 readMessage(&saved)});
            frame_->action(Cmd::Print)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
        }
        QVERIFY2(told.startsWith(QStringLiteral("Kirjoitinta ei löydy")), qPrintable(told));
        QVERIFY2(buttons.contains(QStringLiteral("Tallenna PDF:nä…")), qPrintable(buttons.join(", ")));
        // Proposed where the user keeps documents, not in the data folder; the message names it.
        const qsizetype at = saved.indexOf(QLatin1Char('/'));
        const qsizetype end = saved.indexOf(name);
        QVERIFY2(at >= 0 && end > at, qPrintable(saved));
        const QString pdf = saved.mid(at, end + name.size() - at);
        QVERIFY2(!pdf.startsWith(QString::fromStdString(data_->doc->folder().root().string())), qPrintable(pdf));
        QVERIFY(readPdf(pdf).pages >= 1);
        QFile::remove(pdf);

        // The card window, opened now, names no printer; its print commands say why.
        test::CScriptedPrompter messages;
        CRecordCardDialog cards(*data_->doc, messages);
        cards.show();
        QLabel* printer = nullptr;
        for (QLabel* l : cards.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Kirjoitin:")))
                printer = l;
        QVERIFY(printer);
        QVERIFY2(printer->text().contains(QStringLiteral("ei kirjoitinta")), qPrintable(printer->text()));
        QVERIFY(!cards.printCards({data_->doc->listIndexes(kListActive).front()}, false, QStringLiteral("Kortti")));
        QVERIFY(!messages.messages.empty());
        QVERIFY2(messages.messages.back().starts_with("Kirjoitinta ei löydy"), messages.messages.back().c_str());
    }
};

QTEST_MAIN(CupsPrintingTest)
#include "cups_printing_test.moc"
