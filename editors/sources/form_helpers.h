// Small helpers the windows of this folder share: text conversion, buttons
// that never react to Enter unless they are the default, and memo texts,
// which the data space keeps with CR LF line breaks.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include <string>

namespace tavlo::sources {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setToolTip(hint);
    return button;
}

inline QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A stored text shown in a memo, and the memo's text as it is stored.
inline void SetMemoText(QPlainTextEdit* memo, const std::string& text)
{
    memo->setPlainText(Q(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

inline std::string MemoText(const QPlainTextEdit* memo)
{
    return S(memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

// 80 blanks in a row may be lost when the data go to another program.
inline bool HasLongBlankRun(const std::string& text) { return text.find(std::string(80, ' ')) != std::string::npos; }
// Warns of such a run; the text is stored all the same.
void WarnOfLongBlankRun(const std::string& text);

} // namespace tavlo::sources
