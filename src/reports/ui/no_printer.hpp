#pragma once
// Without any print queue every print command says "Kirjoitinta ei löydy" and offers saving the
// same pages as a PDF file instead.
#include <QString>

class QWidget;

namespace kelvo {

class CPrompter;

// Whether the system has a default print queue.
bool hasPrintQueue();

// The message with "Tallenna PDF:nä…"; when that is taken, the file chooser proposing
// proposedPath. The chosen file (ending in .pdf), or empty when the offer or the chooser was
// closed.
QString offerPdfWithoutPrinter(QWidget* parent, CPrompter& prompter, const QString& proposedPath);
// The same for a window without the program's message boxes at hand.
QString offerPdfWithoutPrinter(QWidget* parent, const QString& proposedPath);

} // namespace kelvo
