#include "app/app_start.hpp"

#include "base/file_io.hpp"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace kelvo {

CStartOptions parseStartOptions(const QStringList& args, const QByteArray& envToday)
{
    CStartOptions o;
    auto setToday = [&o](const QString& text) {
        CDate d;
        if (parseIsoDate(text.toStdString(), d))
            o.today = d;
        else
            o.error = QStringLiteral("Päivämäärä pitää antaa muodossa VVVV-KK-PP: %1").arg(text);
    };
    if (!envToday.isEmpty())
        setToday(QString::fromLocal8Bit(envToday));
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--today") && i + 1 < args.size())
            setToday(args[++i]);
        else if (a.startsWith(QStringLiteral("--today=")))
            setToday(a.mid(8));
        else if (a.startsWith(QStringLiteral("-")))
            o.error = QStringLiteral("Tuntematon valinta: %1\nKäyttö: kelvo [TIETOKANSIO | RYHMÄN_KERÄYSTIEDOSTO.t09] [--today VVVV-KK-PP]").arg(a);
        else if (o.dataFolder.isEmpty())
            o.dataFolder = a;
        else
            o.error = QStringLiteral("Vain yksi tietokansio tai keräystiedosto voidaan antaa.");
    }
    return o;
}

QString resolveDataFolder(const QString& given, const QString& current, const QString& home,
                          const QString& xdgDataHome)
{
    if (!given.isEmpty())
        return QFileInfo(given).absoluteFilePath();
    if (QDir(current).canonicalPath() != QDir(home).canonicalPath())
        return QDir(current).absolutePath();
    const QString base = xdgDataHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".local/share")) : xdgDataHome;
    const QString folder = QDir(base).filePath(QStringLiteral("kelvo"));
    makePrivateFolders(folder.toStdString()); // it will hold personal data: owner only
    return folder;
}

} // namespace kelvo

namespace kelvo {

void installIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

} // namespace kelvo
