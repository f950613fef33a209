// The font chooser: every installed font family, each row drawn in its own
// font, with a sample text below.
#pragma once

#include "services/modal_dialog.h"

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace tavlo {

class TfrmGetFontForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmGetFontForm(QWidget* parent = nullptr);

    QTableWidget* StringGrid = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the chooser with the given font selected; the modal result (0
    // when there are no fonts to choose from).
    int GetFontName(const std::string& fontName);
    // The font of the selected row.
    std::string GetSelectedFont() const;

    // Fills the grid and selects the font (the part of GetFontName before
    // the showing); false when there are no fonts.
    bool PrepareGrid(const std::string& fontName);

    // The families to offer; tests replace the font database's list.
    static void SetFontFamiliesSource(std::vector<std::string> (*source)());

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Draws the sample text in the family of the grid's row.
    void ShowSample(int row);
};

extern TfrmGetFontForm* frmGetFontForm;

} // namespace tavlo
