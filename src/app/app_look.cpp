#include "app/app_look.hpp"

#include "base/ui/row_height_style.hpp"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace kelvo {

namespace {

// Texts Qt shows that its Finnish catalogue lacks (its file dialog's types came in a context of
// Qt 6 that the catalogue does not have yet).
class CFinnishSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        struct CText {
            const char* context;
            const char* source;
            const char* finnish;
        };
        static constexpr CText kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "Kansio"},
            {"QAbstractFileIconProvider", "Drive", "Asema"},
            {"QAbstractFileIconProvider", "File", "Tiedosto"},
            {"QAbstractFileIconProvider", "%1 File", "%1-tiedosto"},
            {"QAbstractFileIconProvider", "Shortcut", "Pikakuvake"},
            {"QAbstractFileIconProvider", "Alias", "Pikakuvake"},
        };
        if (!context || !source)
            return {};
        for (const CText& t : kTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.finnish);
        return {};
    }
};

} // namespace

void useFinnishSystemLocale()
{
    // Qt reads the system locale from the environment once, at its first use. It reads Finnish
    // here; the environment is then put back, so the C library and the programs started from
    // here keep the user's locale.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray kept = qgetenv("LC_ALL");
    qputenv("LC_ALL", "fi_FI.UTF-8");
    (void)QLocale::system();
    if (had)
        qputenv("LC_ALL", kept);
    else
        qunsetenv("LC_ALL");
}

bool installFinnishTranslations(QApplication& app)
{
    // The user interface is Finnish whatever the desktop's language is.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    auto* qt = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qt->load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete qt;
        return false;
    }
    QApplication::installTranslator(qt);
    // Asked first (the last installed is), it answers only for its own few texts.
    QApplication::installTranslator(new CFinnishSupplement(&app));
    return true;
}

void installIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("fi.kelvo.Kelvo"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("fi.kelvo.Kelvo"), QIcon(QStringLiteral(":/kelvo/icon.svg"))));
}

void installFocusMarks(QApplication& app)
{
    // A transparent frame of the same width keeps the widgets from moving when the focus comes.
    app.setStyleSheet(app.styleSheet()
                      + QStringLiteral("QCheckBox, QRadioButton { border: 1px solid transparent; padding: 1px; }"
                                       "QCheckBox:focus, QRadioButton:focus { border: 1px dotted palette(highlight); "
                                       "background-color: palette(alternate-base); }"));
}

void installRowHeights() { QApplication::setStyle(new CRowHeightStyle); }

} // namespace kelvo
