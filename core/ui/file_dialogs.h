// The program's one way to ask the user for a file to open. Every command
// that reads a file the user picks goes through here, so that the folder of
// the last pick is remembered across commands and tests can answer without
// a window.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavlo {

struct TFileDialogRequest {
    QString Title;
    // Choices as the program's texts give them: name|pattern|name|pattern.
    QString Filter;
    // The folder the dialog opens in.
    QString Folder;
    // ---- Save dialogs only ----
    // The dialog's object name.
    QString Name;
    // Appended (after a dot) to a name typed without extension.
    QString DefaultSuffix;
    // Asks before an existing file is replaced.
    bool OverwritePrompt = true;
    // Only a file in an existing folder can be picked.
    bool PathMustExist = false;
};

// Shows the open dialog and returns the picked file's full path, or an empty
// text when the user cancelled. A pick becomes the remembered folder.
QString ExecuteOpenFileDialog(QWidget* parent, const TFileDialogRequest& request);

// Shows the save dialog and returns the chosen file's full path, or an empty
// text when the user cancelled. The choice becomes the remembered folder.
QString ExecuteSaveFileDialog(QWidget* parent, const TFileDialogRequest& request);

// The folder the next dialog opens in: the folder of the last pick in this
// run, and the user's home folder before the first (the program's own folder
// is read-only and holds no files of the user).
QString FileDialogFolder();
// Forgets the last pick (the state at start).
void ResetFileDialogFolder();

// The filter text turned into the choices of the dialog ("name (pattern)").
// Patterns match in any letter case.
QStringList FileDialogNameFilters(const QString& filter);

// Tests answer the open and save dialogs: the hook gets the request and returns the path to
// take, or an empty text for a cancel. An empty function shows the dialog.
using TFileDialogHook = std::function<QString(const TFileDialogRequest& request)>;
void SetFileDialogHook(TFileDialogHook hook);

} // namespace tavlo
