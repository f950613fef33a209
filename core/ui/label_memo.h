// The label and the memo that the sheets and dialogs place by hand. Each is a
// class of its own so that the exact-class walks (SetChildControlsFlag, the
// sheet's clean-up and tag collection) can tell them apart from plain Qt
// widgets and from each other.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>

#include <cstdint>

namespace tavlo {

// A text label that reacts to clicks and double-clicks and carries a Tag
// (the sheets keep a person or family number there). With AutoSize on it
// takes the size of its text after every change of text or font.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    intptr_t Tag = 0;

    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }
    void SetAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    void SetWordWrap(bool on);

signals:
    void Click(tavlo::TLabel* sender);
    void DblClick(tavlo::TLabel* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();
    bool autoSize_ = true;
};

// A read-only text box whose border can be switched off, so that it reads
// like a label of several lines.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    void SetBorder(bool on);
    bool Border() const { return border_; }
    // Lines as the memo shows them at its present width: a wrapped line
    // counts once per displayed line.
    int DisplayedLineCount() const;

private:
    bool border_ = true;
};

} // namespace tavlo
