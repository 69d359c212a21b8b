/*
 * Runs Qt's own file dialog for opening a file, saving one or choosing a folder, with a proxy
 * model that writes sizes and modification dates in the application's default locale. Each public
 * chooser builds a dialog, sets its mode and hands it to run. run installs the proxy, sizes the
 * dialog and its columns from the font, and returns the first selected path or an empty string.
 * Every dialog gets the object name that the help topics look up.
 */
#include "base/ui/file_dialogs.hpp"

#include "base/file_names.hpp"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace kelvo {

namespace {

// Qt's file model writes its dates and sizes in the system's locale, which need not be Finnish;
// the program's own locale is.
class CFinnishFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of column 1 (size, for files only; folders keep the source's text) and
    // column 3 (modification date) is replaced. Every other column and role passes through.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                const QFileInfo info = files->fileInfo(source);
                if (index.column() == 1 && info.isFile())
                    return QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
                if (index.column() == 3) {
                    const QDateTime when = files->lastModified(source);
                    // QLocale() is the application's default locale, not the system's. An unknown
                    // date shows as empty.
                    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString();
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString run(QFileDialog& dialog)
{
    // The proxy model and the child widgets found below belong to Qt's own dialog, so the native
    // one is turned off first.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new CFinnishFileModel(&dialog));
    // Room for whole dates, sizes and the places beside the files.
    const QFontMetrics fm(dialog.font());
    // The dialog grows to at least 130 average letters wide and 34 lines tall. It is never made
    // smaller.
    dialog.resize(std::max(dialog.width(), fm.averageCharWidth() * 130), std::max(dialog.height(), fm.height() * 34));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->resizeSection(0, fm.averageCharWidth() * 36);
        // The size and date columns fit a sample of their widest text plus three letters of
        // margin.
        details->header()->resizeSection(1, fm.horizontalAdvance(QStringLiteral("999,9 kt")) + fm.averageCharWidth() * 3);
        details->header()->resizeSection(3, fm.horizontalAdvance(QStringLiteral("30.12.2026 20.44")) + fm.averageCharWidth() * 3);
    }
    if (auto* split = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({fm.averageCharWidth() * 18, dialog.width()});
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    // The name "file-dialog" has no page of its own in the help topics, so help shows the page of
    // the window that opened the dialog.
    dialog.setObjectName(QStringLiteral("file-dialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& proposedPath, const QString& filter)
{
    QFileDialog dialog(parent, title, proposedPath, filter);
    dialog.setObjectName(QStringLiteral("file-dialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog);
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setObjectName(QStringLiteral("file-dialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Symlinks are left unresolved, so the chosen path is the one the user saw.
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    return run(dialog);
}

QString fileNameFor(const QString& title) { return QString::fromStdString(fileNameFromTitle(title.toStdString())); }

} // namespace kelvo
