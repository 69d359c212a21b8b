/*
 * Shows the help pages from one folder and answers F1 anywhere in the program. CHelpWindow is a
 * non-modal dialog around a QTextBrowser with back, forward, contents, index and close buttons;
 * showPage loads a file, optionally with a "#part" anchor, and brings the window to the front.
 * CHelpKey filters every application event for F1, and it also registers itself as the help
 * handler, so both F1 and explicit help requests reach CHelpKey::showPage. That method keeps one
 * CHelpWindow and recreates it whenever the window that should own it changes.
 */
#include "app/help_window.hpp"

#include "base/ui/help_topics.hpp"

#include <QApplication>
#include <QKeyEvent>

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvo {

CHelpWindow::CHelpWindow(QString helpDir, QWidget* parent) : QDialog(parent), helpDir_(std::move(helpDir))
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("Kelvo – ohje"));
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto makeButton = [this](const QString& text, const QString& icon, const QKeySequence& key) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setIcon(QIcon::fromTheme(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setShortcut(key);
        b->setAutoRaise(true);
        return b;
    };
    back_ = makeButton(QStringLiteral("&Takaisin"), QStringLiteral("go-previous"), QKeySequence::Back);
    forward_ = makeButton(QStringLiteral("&Eteenpäin"), QStringLiteral("go-next"), QKeySequence::Forward);
    // An empty key sequence gives the button no shortcut.
    auto* contents = makeButton(QStringLiteral("S&isältö"), QStringLiteral("go-home"), QKeySequence());
    auto* index = makeButton(QStringLiteral("&Hakemisto"), QStringLiteral("view-list-text"), QKeySequence());
    auto* close = makeButton(QStringLiteral("&Sulje"), QStringLiteral("window-close"), QKeySequence());

    browser_ = new QTextBrowser(this);
    // Relative links and image names inside the pages resolve against the help folder.
    browser_->setSearchPaths({helpDir_});
    // Links to other sites open in the browser; the help pages stay here.
    browser_->setOpenExternalLinks(true);
    // Both buttons start disabled and are then enabled only by the browser's history signals.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(index, &QToolButton::clicked, this, [this] { showPage(QStringLiteral("hakemisto.html")); });
    connect(close, &QToolButton::clicked, this, &QDialog::close);
    // The window title follows the HTML title of the page shown, with a fixed title for pages that
    // have none.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Kelvo – ohje") : title);
    });

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {back_, forward_, contents, index})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    resize(720, 620);
}

void CHelpWindow::showPage(const QString& page)
{
    // Splits a name such as "aloitus.html#kansio" into the file "aloitus.html", which is looked up
    // in helpDir_, and the anchor "kansio".
    QUrl url = QUrl::fromLocalFile(QDir(helpDir_).filePath(page.section(QLatin1Char('#'), 0, 0)));
    const QString part = page.section(QLatin1Char('#'), 1);
    if (!part.isEmpty())
        url.setFragment(part);
    browser_->setSource(url);
    // Because the help window is non-modal and may already be open behind other windows, it is
    // shown, raised and activated each time.
    show();
    raise();
    activateWindow();
}

CHelpKey::CHelpKey(QString helpDir, QObject* parent) : QObject(parent), helpDir_(std::move(helpDir))
{
    // Installed on the application object, so the filter sees key presses in every window.
    qApp->installEventFilter(this);
    setHelpHandler([this](const QString& page) { showPage(page); });
}

CHelpKey::~CHelpKey()
{
    // The handler is cleared before the window is deleted, so no later help request calls into
    // this object.
    setHelpHandler({});
    delete help_;
}

void CHelpKey::showPage(const QString& page)
{
    // Inside a modal dialog the help must belong to it, or the dialog would block it.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    // When the help window itself is active, it is given its own parent again, so it never becomes
    // its own owner.
    if (help_ && owner == help_)
        owner = help_->parentWidget();
    // The window is recreated under the new owner whenever the owner changes, which also clears
    // its browsing history.
    if (!help_ || help_->parentWidget() != owner) {
        delete help_;
        help_ = new CHelpWindow(helpDir_, owner);
    }
    help_->showPage(page);
}

bool CHelpKey::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        // F1 inside the help window, or with no active window, is passed on. Otherwise the event
        // is consumed, so no other widget handles this F1.
        if (w && w != help_) {
            showPage(helpPageFor(w));
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace kelvo
