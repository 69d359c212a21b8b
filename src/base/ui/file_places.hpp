#pragma once
// Where the file dialogs start. Files the user takes away (PDFs, exports, printed lists) are
// proposed in the documents folder, then wherever the last one of the same kind went; the group
// overseer's collection files are looked for where mail attachments land. The last folders are
// this user's on this machine, so they are kept in the user's own Qt settings
// (~/.config/Kelvo/kelvo.conf), not in kelvo.ini, which travels with the data folder.
#include <QString>

class QPrintDialog;
class QPrinter;

namespace kelvo {

enum class FileKind { Pdf, Export, List, CollectionFile };

// The folder to propose for a kind of file: the last one used when it still exists, else the
// documents folder (for a collection file the downloads folder), else the home folder.
QString proposedFolder(FileKind kind);
// proposedFolder joined with a file name.
QString proposedPath(FileKind kind, const QString& fileName);
// Remembers the folder of a chosen file (or a chosen folder) for the next proposal.
void rememberFolder(FileKind kind, const QString& chosenPath);

// A print dialog's "Print to File (PDF)" proposes the kind's folder with the document's name
// (left to itself, Qt proposes the current folder, which is the data folder).
void proposePrintToFile(QPrintDialog& dialog, FileKind kind, const QString& documentName);
// After an accepted print dialog: a PDF written to a file remembers its folder.
void rememberPrintToFile(const QPrinter& printer, FileKind kind);

} // namespace kelvo
