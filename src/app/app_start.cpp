/*
 * Turns the command line and the KELVO_TODAY value into start options, supplies the help and
 * version texts, picks the data folder and sets up the icon theme. The options come first; their
 * folder and defaultFolder flag then go to resolveDataFolder together with the folder
 * rememberedDataFolder reads back. rememberDataFolder stores a folder in a per-user settings file
 * apart from the data folder, so that a later start without a folder can reach it again. Parsing
 * records a usage error in the options and leaves it to the caller to show.
 */
#include "app/app_start.hpp"

#include "base/file_io.hpp"
#include "base/version.hpp"
#include "backup/first_start.hpp"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace kelvo {

CStartOptions parseStartOptions(const QStringList& args, const QByteArray& envToday)
{
    CStartOptions o;
    // An unreadable date keeps any earlier value of today and records an error instead.
    auto setToday = [&o](const QString& text) {
        CDate d;
        if (parseIsoDate(text.toStdString(), d))
            o.today = d;
        else
            o.error = QStringLiteral("Päivämäärä pitää antaa muodossa VVVV-KK-PP: %1").arg(text);
    };
    // The environment is read before the arguments, so --today wins: with KELVO_TODAY=2026-01-01
    // and --today 2026-02-01, today is the first of February.
    if (!envToday.isEmpty())
        setToday(QString::fromLocal8Bit(envToday));
    // Parsing starts at 1 to skip the program name; a later error replaces an earlier one, so only
    // the last is shown.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // The forms that take a value must come before the bare forms further down, which catch
        // the same option given as the last argument.
        if (a == QStringLiteral("--today") && i + 1 < args.size())
            setToday(args[++i]);
        else if (a.startsWith(QStringLiteral("--today=")))
            setToday(a.mid(8));
        else if (a == QStringLiteral("--default-folder"))
            o.defaultFolder = true;
        else if (a == QStringLiteral("--help") || a == QStringLiteral("-h"))
            o.showHelp = true;
        else if (a == QStringLiteral("--version"))
            o.showVersion = true;
        else if (a == QStringLiteral("--list-windows"))
            o.listWindows = true;
        else if (a == QStringLiteral("--show-window") && i + 1 < args.size())
            o.showWindow = args[++i];
        else if (a == QStringLiteral("--show-window"))
            o.error = QStringLiteral("Valinta --show-window tarvitsee ikkunan nimen (kelvo --list-windows luettelee ne).");
        else if (a == QStringLiteral("--today"))
            o.error = QStringLiteral("Valinta --today tarvitsee päivämäärän muodossa VVVV-KK-PP.");
        else if (a.startsWith(QStringLiteral("-")))
            o.error = QStringLiteral("Tuntematon valinta: %1\nKäyttö: kelvo [VALINNAT] [TIETOKANSIO | RYHMÄN_KERÄYSTIEDOSTO.t09] (kelvo --help)").arg(a);
        else if (o.dataFolder.isEmpty())
            o.dataFolder = a;
        else
            o.error = QStringLiteral("Vain yksi tietokansio tai keräystiedosto voidaan antaa.");
    }
    return o;
}

QString startHelpText()
{
    return QStringLiteral(
        "Käyttö: kelvo [VALINNAT] [TIETOKANSIO | RYHMÄN_KERÄYSTIEDOSTO.t09]\n"
        "\n"
        "Seurakunnan sihteerin ohjelma: julistajarekisteri, kenttäpalvelusraportit ja\n"
        "seurakunnan raportit.\n"
        "\n"
        "Tietokansio on annettu kansio, muuten nykyinen kansio. Kotikansiosta (tai\n"
        "valinnalla --default-folder) käynnistetty ohjelma käyttää kansiota\n"
        "$XDG_DATA_HOME/kelvo, tavallisesti ~/.local/share/kelvo.\n"
        "\n"
        "Ryhmän keräystiedosto (.t09 tai .t19) avautuu ryhmän valvojan ikkunaan ilman\n"
        "tietokansiota.\n"
        "\n"
        "Valinnat:\n"
        "  --default-folder     oletustietokansio nykyisestä kansiosta riippumatta\n"
        "  --today VVVV-KK-PP   tämän päivän päivämäärä (myös ympäristömuuttuja KELVO_TODAY)\n"
        "  --list-windows       luettele ikkunat, jotka --show-window avaa\n"
        "  --show-window NIMI TIETOKANSIO\n"
        "                       avaa vain nimetty ikkuna niin kuin käyttäjä sen avaa,\n"
        "                       ilman käynnistyshuomautusta (kokeiluun ja kuvakaappauksiin)\n"
        "  -h, --help           näytä tämä ohje\n"
        "  --version            näytä ohjelman versio\n");
}

QString startVersionText()
{
    return QStringLiteral("kelvo %1\n").arg(QString::fromUtf8(kVersion));
}

QString resolveDataFolder(const QString& given, const QString& current, const QString& home,
                          const QString& xdgDataHome, bool defaultFolder, const QString& remembered)
{
    // A given path is made absolute against the process's current folder.
    if (!given.isEmpty())
        return QFileInfo(given).absoluteFilePath();
    // Canonical paths are compared, so a current folder reached through a symbolic link to the
    // home folder still counts as the home folder.
    if (!defaultFolder && QDir(current).canonicalPath() != QDir(home).canonicalPath())
        return QDir(current).absolutePath();
    // Without XDG_DATA_HOME the base is home/.local/share, giving for example
    // /home/u/.local/share/kelvo.
    const QString base = xdgDataHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".local/share")) : xdgDataHome;
    const QString folder = QDir(base).filePath(QStringLiteral("kelvo"));
    // The remembered folder is used only when the default folder holds no data set and the
    // remembered one does; in every other case the default wins.
    if (!remembered.isEmpty() && !holdsDataSet(folder.toStdString()) && holdsDataSet(remembered.toStdString()))
        return QFileInfo(remembered).absoluteFilePath();
    makePrivateFolders(folder.toStdString()); // it will hold personal data: owner only
    return folder;
}

namespace {

const QString kRememberedKey = QStringLiteral("Aloitus/Tietokansio");

// ~/.config/kelvo/kelvo.ini, apart from the data folder's own kelvo.ini.
std::unique_ptr<QSettings> startSettings()
{
    // Each call makes its own QSettings object for user scope, with "kelvo" as both the
    // organisation and the application name.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kelvo"),
                                       QStringLiteral("kelvo"));
}

} // namespace

QString rememberedDataFolder() { return startSettings()->value(kRememberedKey).toString(); }

void rememberDataFolder(const QString& folder)
{
    auto s = startSettings();
    s->setValue(kRememberedKey, QFileInfo(folder).absoluteFilePath());
    // sync writes the value out before the function returns.
    s->sync();
}

} // namespace kelvo

namespace kelvo {

void installIconTheme()
{
    // Each existing "icons" folder under the generic data locations that is not yet searched is
    // added to the search paths.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    // With no theme, or only hicolor, Breeze becomes the theme; otherwise the desktop's theme is
    // kept and Breeze supplies only the icons it lacks.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

} // namespace kelvo
