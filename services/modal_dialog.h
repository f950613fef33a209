// What the program's small modal windows share: the close box and Escape end
// them with Cancel (2), as the platform's forms do, and they take the basic
// font size before they show.
#pragma once

#include <QDialog>

class QLabel;

#include <initializer_list>
#include <utility>

class QEvent;
class QHBoxLayout;
class QShowEvent;
class QPushButton;

namespace tavlo {

class TModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit TModalDialog(QWidget* parent = nullptr);
    void reject() override;
    // Sets the window's font size to BasicFontSize.
    void ApplyBasicFontSize();
    // The window modal over the active window of the program.
    int ShowModal();

protected:
    // Each showing keeps the window inside the screen's free area.
    void showEvent(QShowEvent* e) override;
    // A button that ends the window with the given modal result; only a
    // default button reacts to Enter.
    QPushButton* AddResultButton(const char* name, const QString& caption, int result, bool isDefault = false);
    // The buttons right-aligned in a row.
    static QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
    // The window's layout: one row per label and its field (the label the
    // field's buddy, the fields taking the width), the buttons below.
    void LayOutFieldRows(std::initializer_list<std::pair<QLabel*, QWidget*>> rows,
                         std::initializer_list<QPushButton*> buttons);
};

// Whether the event is a press of Enter or Return.
bool IsEnterKeyPress(const QEvent* e);

// Sets the point size of a window's font to BasicFontSize (children that set
// their own font keep it).
void ApplyBasicFontSize(QWidget* window);

} // namespace tavlo
