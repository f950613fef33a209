// The complete-data view: every stored line of a person or a family as a
// table, one column per nesting level. The caller prepares the readable text
// (GedcomLinesToText); the view only lays it out and forgets it on closing.
#pragma once

#include "core/string_grid.h"
#include "services/modal_dialog.h"

#include <QPointer>

#include <memory>
#include <string>
#include <string_view>

class QPushButton;

namespace tavlo {

class TStringGridView;

// Lays the text out in the grid: row 0 the header ("<levelWord> 1" up to
// "<levelWord> 8"), then one row per line that is not blank (lines end at
// CR, a lone LF is dropped), its TAB-separated cells from column 0 on,
// ending at the last cell that is not blank. The grid ends as wide as the
// widest line (no column for an empty text; header cells beyond the eighth
// stay empty) with one fixed row. Takes time in proportion to the text.
void FillCompleteDataGrid(TStringGrid& grid, std::string_view text, const std::string& levelWord = "Ebene");

class TfrmShowGetComInfoForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmShowGetComInfoForm(QWidget* parent = nullptr);
    ~TfrmShowGetComInfoForm() override;

    // Fills the grid from the text, shows the window modally and empties
    // every cell after it closed.
    void ShowCompleteData(const std::string& text);
    void FormShow();

    TStringGrid* Grid() const { return grid_.get(); }

    QPushButton* btnOK = nullptr;
    TStringGridView* sgrClient = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TStringGrid> grid_;
};

extern QPointer<TfrmShowGetComInfoForm> frmShowGetComInfoForm;

} // namespace tavlo
