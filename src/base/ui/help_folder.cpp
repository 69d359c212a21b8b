/*
 * Picks the first of several candidate help folders that holds an index.html.
 */
#include "base/ui/help_folder.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kelvo {

QString helpFolder(const QString& applicationDir)
{
    const QStringList candidates = {
        QDir(applicationDir).filePath(QStringLiteral("../share/kelvo/help")),
        QDir(applicationDir).filePath(QStringLiteral("help")),
#ifdef KELVO_HELP_DIR
        QStringLiteral(KELVO_HELP_DIR),
#endif
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(QDir(c).filePath(QStringLiteral("index.html"))))
            return QDir(c).absolutePath();
    // With no match, the last candidate is returned unchecked: the build-time folder when
    // KELVO_HELP_DIR is defined, else the help folder beside the program.
    return candidates.last();
}

} // namespace kelvo
