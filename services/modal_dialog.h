// What the program's small modal windows share: the close box and Escape end
// them with Cancel (2), as the platform's forms do, and they take the basic
// font size before they show.
#pragma once

#include <QDialog>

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
};

// Sets the point size of a window's font to BasicFontSize (children that set
// their own font keep it).
void ApplyBasicFontSize(QWidget* window);

} // namespace tavlo
