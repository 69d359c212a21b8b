/*
 * Proposes and remembers starting folders for the file and print dialogs, one per FileKind, in the
 * user's own QSettings. proposedFolder reads the last folder stored by rememberFolder and falls
 * back to standard locations. The print helpers put the same folders into a print dialog's file
 * field before it runs, and store the chosen folder after.
 */
#include "base/ui/file_places.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

namespace kelvo {

namespace {

// Each kind has its own key under one settings group. A value outside the enum gets a shared
// fallback key.
QString keyOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf: return QStringLiteral("Kansiot/PDF");
    case FileKind::Export: return QStringLiteral("Kansiot/Viennit");
    case FileKind::List: return QStringLiteral("Kansiot/Luettelot");
    case FileKind::CollectionFile: return QStringLiteral("Kansiot/Keraystiedostot");
    }
    return QStringLiteral("Kansiot/Muut");
}

// The user's own settings file of the program (not kelvo.ini).
const QString kOrganisation = QStringLiteral("Kelvo");
const QString kApplication = QStringLiteral("kelvo");

} // namespace

QString proposedFolder(FileKind kind)
{
    QSettings s(kOrganisation, kApplication);
    const QString last = s.value(keyOf(kind)).toString();
    // A stored folder that has since been removed or renamed is ignored.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const auto where = kind == FileKind::CollectionFile ? QStandardPaths::DownloadLocation : QStandardPaths::DocumentsLocation;
    const QString standard = QStandardPaths::writableLocation(where);
    // Some desktops name a documents folder that was never made; the home folder always exists.
    if (!standard.isEmpty() && QFileInfo(standard).isDir())
        return standard;
    return QDir::homePath();
}

QString proposedPath(FileKind kind, const QString& fileName) { return QDir(proposedFolder(kind)).filePath(fileName); }

void rememberFolder(FileKind kind, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo info(chosenPath);
    // A chosen folder is kept whole, while a file gives its folder: "/home/u/Docs/new.pdf" stores
    // "/home/u/Docs", even before the file exists.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings s(kOrganisation, kApplication);
    s.setValue(keyOf(kind), folder);
}

void proposePrintToFile(QPrintDialog& dialog, FileKind kind, const QString& documentName)
{
    // The file field of Qt's own print dialog; a dialog without it keeps its own proposal.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // A file name already set on the printer is left alone.
    if (!field || !dialog.printer()->outputFileName().isEmpty())
        return;
    const QString name = documentName.isEmpty() ? QStringLiteral("Kelvo") : documentName;
    // ".pdf" is added unless the name already ends with it in any letter case: "Lista" becomes
    // "<folder>/Lista.pdf".
    field->setText(proposedPath(kind, name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".pdf")));
}

void rememberPrintToFile(const QPrinter& printer, FileKind kind)
{
    // Only a PDF written to a named file changes the remembered folder.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        rememberFolder(kind, printer.outputFileName());
}

} // namespace kelvo
