/*
 * Checks whether there is a default print queue and, when there is none, lets the user save a PDF
 * file in place of printing. The offer comes either through a CPrompter or through its own warning
 * box with "Sulje" as the way out. Accepting it opens a save dialog that adds ".pdf" and remembers
 * the folder for the file kind. An empty string means the offer or the save dialog was declined.
 */
#include "reports/ui/no_printer.hpp"

#include "base/platform.hpp"
#include "base/ui/file_dialogs.hpp"
#include "reports/reports_strings.hpp"
#include "reports/ui/printer_setup.hpp"

#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>

namespace kelvo {

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

bool hasPrintQueue()
{
    return !defaultPrintQueue().isNull();
}

namespace {

QString choosePdf(QWidget* parent, FileKind kind, const QString& fileName)
{
    // The dialog title is the save-PDF text without "...", and the proposed path comes from the
    // folder remembered for this kind.
    QString file = chooseFileToSave(parent, q(txt::kSavePdf).remove(QStringLiteral("...")), proposedPath(kind, fileName),
                                    QStringLiteral("PDF-tiedostot (*.pdf)"));
    if (file.isEmpty())
        return file;
    // The comparison ignores case, so "lista.PDF" stays as it is and "lista" becomes "lista.pdf".
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    rememberFolder(kind, file);
    return file;
}

} // namespace

QString offerPdfWithoutPrinter(QWidget* parent, CPrompter& prompter, FileKind kind, const QString& fileName)
{
    if (!prompter.offer(txt::kNoPrinter, txt::kSaveAsPdfOffer, CPrompter::Icon::Warning))
        return {};
    return choosePdf(parent, kind, fileName);
}

QString offerPdfWithoutPrinter(QWidget* parent, FileKind kind, const QString& fileName)
{
    // The save-PDF button is the default and "Sulje" is the escape button, so Esc or closing the
    // box returns an empty string.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvo"), q(txt::kNoPrinter), QMessageBox::NoButton, parent);
    QPushButton* way = box.addButton(q(txt::kSaveAsPdfOffer), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Sulje"), QMessageBox::RejectRole));
    box.setDefaultButton(way);
    box.exec();
    return box.clickedButton() == way ? choosePdf(parent, kind, fileName) : QString();
}

} // namespace kelvo
