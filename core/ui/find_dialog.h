// The find dialog of the index and list windows: a text, "match case",
// "whole words", always searching downwards. It stays open while the user
// searches again; every press of "Weitersuchen" asks the window to find.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool MatchCase() const;
    void SetMatchCase(bool on);
    bool WholeWord() const;
    void SetWholeWord(bool on);
    // The whole-data-space search has no use for "whole words": it hides the
    // box (the index and list windows keep it).
    void SetWholeWordVisible(bool visible);
    // The index and list windows have nothing to find for an empty text and
    // ignore it; the whole-data-space search answers it with its message.
    void SetEmptyTextSearched(bool searched) { emptyTextSearched = searched; }

    // The window's search (OnFind).
    std::function<void()> OnFind;

    // Shows the dialog without blocking the window behind it.
    void Execute();

private:
    QLineEdit* edtFind = nullptr;
    QCheckBox* cbxMatchCase = nullptr;
    QCheckBox* cbxWholeWord = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnCancel = nullptr;
    bool emptyTextSearched = false;
};

} // namespace tavlo
