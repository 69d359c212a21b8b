#pragma once
// The program's file dialogs: Qt's own dialog (the same on every desktop) in Finnish, with
// Finnish dates, sizes and file types in its detail view.
#include <QString>

class QWidget;

namespace kelvo {

// The path chosen, or empty when the dialog was cancelled.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
// proposedPath: the folder and the file name offered. The answer to overwriting an existing file
// is asked by the dialog itself.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& proposedPath, const QString& filter);
QString chooseFolder(QWidget* parent, const QString& title, const QString& folder);

// A safe file name (no extension) made from a title (see fileNameFromTitle).
QString fileNameFor(const QString& title);

} // namespace kelvo
