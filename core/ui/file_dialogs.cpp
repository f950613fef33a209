#include "core/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tavlo {

namespace {

QString lastFolder;
TFileDialogHook dialogHook;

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
        choices << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return choices;
}

void SetFileDialogHook(TFileDialogHook hook)
{
    dialogHook = std::move(hook);
}

namespace {

// Both dialogs: the hook answers in tests, Qt's own dialog otherwise.
QString RunFileDialog(QWidget* parent, const TFileDialogRequest& request)
{
    QString picked;
    if (dialogHook) {
        picked = dialogHook(request);
    } else {
        QFileDialog dialog(parent, request.Title, request.Folder);
        dialog.setObjectName(request.ForSaving ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
        dialog.setFileMode(request.ForSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setAcceptMode(request.ForSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Qt's own dialog matches the patterns in any letter case; the
        // desktop's dialogs do not all do that ("*.GED" files are common).
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (!request.Filter.isEmpty())
            dialog.setNameFilters(FileDialogNameFilters(request.Filter));
        if (!request.FileName.isEmpty())
            dialog.selectFile(request.FileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            picked = dialog.selectedFiles().first();
    }
    // A save dialog takes only a name in an existing folder.
    if (request.ForSaving && !picked.isEmpty() && !QFileInfo(QFileInfo(picked).absolutePath()).isDir())
        picked.clear();
    if (!picked.isEmpty())
        lastFolder = QFileInfo(picked).absolutePath();
    return picked;
}

} // namespace

QString ExecuteOpenFileDialog(QWidget* parent, const TFileDialogRequest& request)
{
    TFileDialogRequest opening = request;
    opening.ForSaving = false;
    return RunFileDialog(parent, opening);
}

QString ExecuteSaveFileDialog(QWidget* parent, const TFileDialogRequest& request)
{
    TFileDialogRequest saving = request;
    saving.ForSaving = true;
    return RunFileDialog(parent, saving);
}

} // namespace tavlo
