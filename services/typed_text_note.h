// The line under a one-line field that tells the user what the field takes
// while typing: how many characters of how many, and what of a typed,
// pasted or preset text was left out, beyond the limit or as a character
// the field cannot hold. Without it a field that stops at its limit or
// drops a character loses text without a word.
#pragma once

#include <QLabel>
#include <QString>

class QLineEdit;

namespace tavlo {

class TCharacterLimit;

class TTypedTextNote : public QLabel {
    Q_OBJECT
public:
    // Keeps the edit within limit characters (counted as characters, not
    // UTF-16 units) and shows the count below it; 0 for a field without a
    // limit of its own, which shows no count.
    TTypedTextNote(QLineEdit* edit, int limit, QWidget* parent);

    void SetLimit(int limit);
    int Limit() const;

    // Sets a text as the program's first text of the field: what goes
    // beyond the limit is cut and named.
    void SetText(const QString& text);
    // A character the field refused (by the caller's own rule): named as
    // left out until the field is filled anew.
    void Refused(const QString& characters);
    // Forgets what was left out (a new opening of the window).
    void Forget();

    // What the note names as left out: over the limit, and refused.
    const QString& CutText() const { return cut_; }
    const QString& RefusedText() const { return refused_; }

private:
    void Cut(const QString& leftOut);
    void Show();

    QLineEdit* edit_;
    TCharacterLimit* limit_;
    bool counted_;
    QString cut_;
    QString refused_;
};

} // namespace tavlo
