#include "app/app_look.hpp"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelvo {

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

} // namespace kelvo
