/*
 * TLabel sends every change of caption, auto-size, word wrap or font through FitToText. It turns a
 * left-button release inside the label and a left double-click into the Click and DblClick
 * signals. TMemo is a read-only plain-text box that wraps at its own width, and SetBorder switches
 * its frame on or off.
 */
#include "core/ui/label_memo.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace tavlo {

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text shows markup characters as typed, so sizeHint measures them literally.
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    FitToText();
}

void TLabel::SetAutoSize(bool on)
{
    autoSize_ = on;
    FitToText();
}

void TLabel::SetWordWrap(bool on)
{
    setWordWrap(on);
    FitToText();
}

void TLabel::FitToText()
{
    if (!autoSize_)
        return;
    if (wordWrap()) {
        // A wrapped label keeps its width and grows downwards.
        const int w = width() > 1 ? width() : sizeHint().width();
        resize(w, heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
    } else {
        resize(sizeHint());
    }
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click(this);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick(this);
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToText();
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TMemo::SetBorder(bool on)
{
    border_ = on;
    setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

int TMemo::DisplayedLineCount() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return lines;
}

} // namespace tavlo
