// The limit of a name or place field in characters, as the store keeps
// them. QLineEdit's own limit (maxLength) counts UTF-16 units: a name in a
// script outside the basic plane would get half the room, and the limit may
// cut a character in two.
#pragma once

#include <QString>
#include <QValidator>

#include <functional>

namespace tavlo {

// The characters of a text: a character outside the basic plane (two UTF-16
// units) counts once.
int CharacterCount(const QString& text);

// The text's first characters, at most limit of them, never half of one.
QString CharacterCut(const QString& text, int limit);

// Keeps a line edit's text within the limit. What goes beyond it is cut from
// what was just typed or pasted (the text before the cursor), as QLineEdit's
// limit does. A text set by the program (setText) is not checked.
class TCharacterLimit : public QValidator {
public:
    TCharacterLimit(QObject* parent, int limit) : QValidator(parent), limit_(limit) {}

    void SetLimit(int limit) { limit_ = limit; }
    int Limit() const { return limit_; }
    // Told the text the limit left out of a typed or pasted text, so that
    // the user can read what is missing.
    void SetCutReport(std::function<void(const QString& leftOut)> report) { report_ = std::move(report); }

    State validate(QString& input, int& pos) const override;

private:
    int limit_;
    std::function<void(const QString&)> report_;
};

} // namespace tavlo
