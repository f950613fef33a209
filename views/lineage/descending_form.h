// "Nachkommensliste": the descendants of a family-tree tab as a numbered
// list in one grid, in a child window. The numbers and texts come from the
// descendant grid builder; the window adds its colours and person fonts, the
// family summary as hint, person sheets on click, search, copy, text export,
// printing in bands of 40 rows and the summary by surname and birth place.
// A list is a snapshot: the rebuild broadcast closes it.
#pragma once

#include "core/string_grid.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "kernel/descendant_grid.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class QFrame;
class QPushButton;
class QTimer;

namespace tavlo {

class TFindDialog;
class THtmlExportRun;
class TStringGridView;
class TTreeNodes;
class TWindowBarButton;

// Rows per printed band.
constexpr int32_t DescendantPrintBandRows = 40;

class TfrmDescendingForm : public TChildForm, public TPersonListWindow {
    Q_OBJECT
public:
    explicit TfrmDescendingForm(QWidget* parent = nullptr);
    ~TfrmDescendingForm() override;

    QFrame* pnlClient = nullptr;
    TStringGridView* stgClient = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportHTML = nullptr;
    QPushButton* btnCompressedView = nullptr;
    QPushButton* btnFindName = nullptr;
    QPushButton* btnCopyGrid = nullptr;
    QPushButton* btnExport = nullptr;
    TFindDialog* FindDialog = nullptr;
    QTimer* timHint = nullptr;

    // The window state.
    QString ListTitle;
    TDescListLayout ListLayout = dllHorizontal;
    bool FoundCellActive = false;
    int32_t FoundRow = 0, FoundCol = 0;
    int32_t MouseDownCol = -1, MouseDownRow = -1;
    int32_t HintPersonID = -1;

    TStringGrid& Grid() { return *grid_; }
    const TStringGrid& Grid() const { return *grid_; }

    void ShowDescendants(const QString& title, const TTreeNodes& tree, TDescListLayout layout,
                         TDescNumberingSystem system, bool resetNumeration, bool additionalChar,
                         bool additionalCharReplace, bool additionalCharReplacePoint, const std::string& firstNumber);
    void GetSelectedPersons(TIntArray& persons) override;
    void WMRefresh(int32_t wParam, int32_t lParam);

    void stgClientDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state);
    void stgClientMouseMove(TStringGrid& grid, TShiftState shift, int32_t x, int32_t y);
    void stgClientMouseDown(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void stgClientMouseUp(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void timHintTimer();

    void btnFindNameClick();
    void FindDialogFind();
    void btnCopyGridClick();
    void btnExportClick();
    void btnPrintClick();
    void btnCompressedViewClick();

    // The HTML book: a page per person of the grid, then the list as the
    // start page.
    void btnExportHTMLClick();
    // The person pages in two passes (pass 1 runs pass 0 after it). Raises
    // ETemplateFileError for a section that cannot be read.
    bool BuildFamilyBookFromList(THtmlExportRun& run, int32_t pass);
    // Writes the start page startFile into the run's folder; false when a
    // piece is missing or the page could not be written.
    bool ExportDescListHTML(THtmlExportRun& run, const std::string& startFile);

    // The list's rows from firstRow on, one band of the printout; null when
    // the picture cannot be made.
    QImage ListBand(int32_t firstRow);
    int32_t ListPrintWidth() const;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;

private:
    void SetUpGrid();
    void FormDestroy();

    std::unique_ptr<TStringGrid> grid_;
};

// The persons of the list's HTML book: of every cell below row 0 the
// record's FirstPartnerID, then its SecondPartnerID, each when not 0, as
// decimal texts in text order, each once.
std::set<std::string> CollectGridPersons(const TStringGrid& grid);

// The start page of a descendant grid from the four "DESCLIST_" pieces:
// one column per grid column (up to the pieces' 279), the headings of row 0
// in bold, a name that has a person page in folder linked to it, a cell
// without a record in bold. Raises ETemplateFileError for a missing piece.
std::string DescListPage(const TStringGrid& grid, const std::string& title, THtmlExportRun& run);

// Asks the numbering of the list and opens a further list window of the
// tree through the window bar, the tab's caption as the button's hint and
// appended to its caption. Null when the dialog is missing or cancelled.
TfrmDescendingForm* OpenDescendantList(const QString& tabCaption, const TTreeNodes& tree);

} // namespace tavlo
