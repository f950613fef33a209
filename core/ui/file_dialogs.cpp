#include "core/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QTreeView>

namespace tavlo {

namespace {

QString lastFolder;
TFileDialogHook dialogHook;

// Qt's file dialog writes the sizes and dates of its files in the machine's
// locale; the program's dialogs write them in the language the user chose,
// which is Qt's default locale ("531,68 KiB", "14.12.26 09:30" in German).
class TChosenLocaleFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        enum { SizeColumn = 1, DateColumn = 3 };
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == SizeColumn)
            return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                        : QVariant(QLocale().formattedDataSize(files->size(source)));
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
};

void UseChosenLocale(QFileDialog& dialog)
{
    dialog.setProxyModel(new TChosenLocaleFileModel(&dialog));
    // Qt sizes the size, type and date columns for English samples
    // ("128.88 GB"); the chosen language writes wider texts ("88,3 KiB",
    // "ged-Datei"), which a small dialog would cut. Those columns take
    // their contents' width, and the name column the rest.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace

QString FileDialogFolder()
{
    return lastFolder.isEmpty() ? QDir::homePath() : lastFolder;
}

void ResetFileDialogFolder()
{
    lastFolder.clear();
}

QStringList FileDialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        // Most of the program's texts name their patterns already
        // ("RTF-File (*.rtf)"); the dialog reads them from there.
        const QString name = parts[i].trimmed();
        const QString named = QString(parts[i]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (name.endsWith(QLatin1Char(')')) && named.trimmed().endsWith(shown, Qt::CaseInsensitive))
            choices << named.trimmed();
        else
            choices << parts[i] + QLatin1Char(' ') + shown;
    }
    return choices;
}

void SetFileDialogHook(TFileDialogHook hook)
{
    dialogHook = std::move(hook);
}

namespace {

// The hook's answer or the shown dialog's; a pick becomes the remembered
// folder.
QString Answer(const TFileDialogRequest& request, const std::function<QString()>& show)
{
    const QString picked = dialogHook ? dialogHook(request) : show();
    if (!picked.isEmpty())
        lastFolder = QFileInfo(picked).absolutePath();
    return picked;
}

} // namespace

QString ExecuteOpenFileDialog(QWidget* parent, const TFileDialogRequest& request)
{
    return Answer(request, [&] {
        QFileDialog dialog(parent, request.Title, request.Folder);
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Qt's own dialog matches the patterns in any letter case; the
        // desktop's dialogs do not all do that ("*.GED" files are common).
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        UseChosenLocale(dialog);
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        dialog.setNameFilters(FileDialogNameFilters(request.Filter));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            return dialog.selectedFiles().first();
        return QString();
    });
}

QString ExecuteSaveFileDialog(QWidget* parent, const TFileDialogRequest& request)
{
    return Answer(request, [&] {
        QFileDialog dialog(parent, request.Title, request.Folder);
        dialog.setObjectName(request.Name.isEmpty() ? QStringLiteral("SaveDialog") : request.Name);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        UseChosenLocale(dialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
        dialog.setSizeGripEnabled(true);
        dialog.setDefaultSuffix(request.DefaultSuffix);
        dialog.setNameFilters(FileDialogNameFilters(request.Filter));
        while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            const QString chosen = dialog.selectedFiles().first();
            // A typed folder that does not exist could not take the file.
            if (!request.PathMustExist || QFileInfo(chosen).absoluteDir().exists())
                return chosen;
        }
        return QString();
    });
}

} // namespace tavlo
