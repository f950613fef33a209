// Text measures that windows share.
#pragma once

class QFont;
class QWidget;

namespace tavlo {

// The height in pixels of one line of text in this font, measured on the
// sample "TextHeight". The message box sizes its text area with it.
int GetTextHeight(const QFont& font);
// The same in the control's font.
int GetTextHeight(const QWidget& control);

} // namespace tavlo
