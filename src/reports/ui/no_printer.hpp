#pragma once
// Without any print queue every print command says "Kirjoitinta ei löydy" and offers saving the
// same pages as a PDF file instead.
#include "base/ui/file_places.hpp"

#include <QString>

class QWidget;

namespace kelvo {

class CPrompter;

// Whether the system has a default print queue.
bool hasPrintQueue();

// The message with "Tallenna PDF:nä…"; when that is taken, the file chooser proposing fileName
// in the kind's folder (the documents folder, or where the last one went), which the choice then
// becomes. The chosen file (ending in .pdf), or empty when the offer or the chooser was closed.
QString offerPdfWithoutPrinter(QWidget* parent, CPrompter& prompter, FileKind kind, const QString& fileName);
// The same for a window without the program's message boxes at hand.
QString offerPdfWithoutPrinter(QWidget* parent, FileKind kind, const QString& fileName);

} // namespace kelvo
