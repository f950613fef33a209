/*
 * Converts note text between the memo's LF line breaks and the stored CR LF form. Also warns when
 * a text holds a run of 80 blanks.
 */
#include "services/memo_texts.h"

#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QPlainTextEdit>

namespace tavlo {

std::string MemoTextCrLf(const QPlainTextEdit* memo)
{
    return memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
}

void SetMemoTextCrLf(QPlainTextEdit* memo, const std::string& text)
{
    memo->setPlainText(QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void WarnOfLongBlankRuns(const std::string& text)
{
    // A run of exactly 79 blanks passes without a warning; tabs do not count as blanks.
    if (text.find(std::string(80, ' ')) == std::string::npos)
        return;
    ShowInfoMessage(NLSObject.GetText(
        "Warnings", "ToMuchSpaces",
        "Achtung! Die Eingabe in der Bemerkung hat mehr als 79 aufeinanderfolgende Leerzeichen und darum kann es "
        "sein, dass bei einem Export zu einem anderen Programm Leerzeichen verloren gehen!"));
}

} // namespace tavlo
