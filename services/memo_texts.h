#pragma once
// Notes and descriptions as the editors show and store them: a memo shows
// line breaks as LF, the data space keeps them as CR LF; and the warning the
// editors give before storing a long run of blanks.

#include <string>

class QPlainTextEdit;

namespace tavlo {

// The memo's text with CR LF line breaks, the form notes are stored and
// compared in.
std::string MemoTextCrLf(const QPlainTextEdit* memo);
// Shows a stored text (CR LF line breaks) in the memo.
void SetMemoTextCrLf(QPlainTextEdit* memo, const std::string& text);

// An export to another program may fold a run of 80 blanks or more: the
// user is warned ([Warnings] "ToMuchSpaces"); the text is stored all the same.
void WarnOfLongBlankRuns(const std::string& text);

} // namespace tavlo
