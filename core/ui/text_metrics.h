// Text measures that windows share.
#pragma once

#include <QStringList>

class QFont;
class QTextDocument;
class QTextOption;
class QWidget;

namespace tavlo {

// The height in pixels of one line of text in this font, measured on the
// sample "TextHeight". The message box sizes its text area with it.
int GetTextHeight(const QFont& font);
// The same in the control's font.
int GetTextHeight(const QWidget& control);

// The lines the document's paragraphs take when laid out in the font with
// the option, each line the given width (an empty paragraph is one line).
// A text edit's own layout follows a new width only once it is shown; this
// counts before.
int WrappedLineCount(const QTextDocument& document, const QFont& font, const QTextOption& option, qreal width);

// The installed font families as a font list offers them: each family once,
// without the foundry the system adds where two foundries ship one family
// ("C059 [UKWN]" and "C059 [urw]" are "C059"), sorted.
QStringList FontFamilies();
// A family name without the foundry tag ("C059 [urw]" is "C059"), as the
// font lists name it; Qt's font dialog and older settings may give the tag.
QString UntaggedFamily(QString family);

} // namespace tavlo
