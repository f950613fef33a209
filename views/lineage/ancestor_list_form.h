// "Vorfahrenliste": the ancestor list by Kekulé numbers in a child window.
// The rows come from the list model (ancestor_list_model.h); one view paints
// them inside the scroll box. Clicks open person sheets and mark a person's
// parents, the mouse shows family summaries, a click on the headline tells
// how complete the pedigree is, and the bottom bar opens the ancestor tree,
// searches, copies, exports and prints.
#pragma once

#include "core/shared_records.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "views/lineage/ancestor_list_model.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QPainter;
class QPushButton;
class QScrollArea;
class QTimer;

namespace tavlo {

class TFindDialog;
class TPrinter;
class TStringGrid;
class TWindowBarButton;
class TfrmAhnenListeForm;
class THtmlExportRun;

// What the list needs of other parts of the program; app/ fills it at
// start-up, tests put stand-ins in. An empty entry leaves its button disabled.
struct TAncestorListLinks {
    // The print dialog for a printer in the orientation asked (null: cancelled).
    std::function<std::unique_ptr<TPrinter>(QWidget* owner, bool landscape)> ChoosePrinter;
    // The result table window with the grid's rows, its title and whether
    // sorting is offered.
    std::function<void(const TStringGrid& grid, const std::string& title, bool sortAllowed)> ShowResultGrid;
    // The ancestor tree: the window to use (newWindow: always a new one,
    // otherwise the oldest open one unless Shift is held), given the hint
    // and the list's start person; builds a tab of the list's families and
    // person with the generation limit and the orientation. Answers the
    // tree window.
    std::function<QWidget*(TfrmAhnenListeForm& list, bool newWindow)> OpenAncestorTree;
    // The family book's page pictures: the person sheet saves what it shows
    // as the numbered page fileName (further pages "_1", "_2" ...); false,
    // with lines in log, when a page could not be written. SheetCaption is
    // the caption the sheet was opened with (its window-bar hint).
    std::function<bool(QWidget* sheet, std::vector<std::string>& log, const std::string& fileName)>
        PrintNumberedSheet;
    std::function<QString(QWidget* sheet)> SheetCaption;
};
TAncestorListLinks& AncestorListLinks();

// Where each row stands in the painted list.
struct TPlacedRow {
    int32_t Row = 0; // index into the model's rows
    int32_t Y = 0;
};

// The rows in display order: the main container's rows stacked, the extra
// containers' rows after the row they follow.
std::vector<TPlacedRow> PlaceRows(const TAncestorListModel& model);

// The text of label k (from 1) of a row: its text without blanks and control
// characters at either end, followed by a line break and the row's caption
// when the row has one; the last label's when the row has fewer, empty
// without labels.
std::string PanelLabelText(const TAncestorRow& row, int32_t k);
// The Tag of label k likewise; -1 without labels.
int32_t PanelLabelTag(const TAncestorRow& row, int32_t k);

// Whether a number label names a father: all digits, even, not 0. Digit
// texts, so fathers beyond any integer width get their page too.
bool IsFatherNumber(const std::string& number);
// The entries of a new family book: "ID;caption" of the name label of every
// father row shown, each once, in list order. Rows without a person (ID
// below 1) have no sheet to print.
std::vector<std::string> FamilyBookEntries(const TAncestorListModel& model);
// The file name of page index of an entry's caption: six digits, a blank,
// the caption made safe for file names, ".tvf".
std::string FamilyBookPageName(int32_t index, const std::string& caption);

// The persons of the HTML book: "ID;caption" of the second label of every
// row shown whose Tag is at least 1, each pair once, in list order.
std::vector<std::string> KekuleBookEntries(const TAncestorListModel& model);

// Paints one row at (0, y), width wide.
void PaintAncestorRow(QPainter& painter, const TAncestorRow& row, int32_t y, int32_t width);

// The view inside the scroll box.
class TAncestorListView : public QWidget {
    Q_OBJECT
public:
    explicit TAncestorListView(TfrmAhnenListeForm& form);
    // Lays the rows out again after a build.
    void Relayout();
    const std::vector<TPlacedRow>& Placed() const { return placed_; }
    // The row and label under a point of the view (-1 for none).
    bool HitTest(const QPoint& point, int32_t& row, int32_t& label) const;
    // The y position of a row of the model, -1 when it is not placed.
    int32_t RowY(int32_t row) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TfrmAhnenListeForm& form_;
    std::vector<TPlacedRow> placed_;
    std::vector<int32_t> rowY_;
};

class TfrmAhnenListeForm : public TChildForm, public TPersonListWindow {
    Q_OBJECT
public:
    explicit TfrmAhnenListeForm(QWidget* parent = nullptr);
    ~TfrmAhnenListeForm() override;

    QFrame* pnlClient = nullptr;
    QScrollArea* sbxClient = nullptr;
    TAncestorListView* View = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnTreeView = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPrintFamBook = nullptr;
    QPushButton* btnExportHTML = nullptr;
    QPushButton* btnFindName = nullptr;
    QPushButton* btnCopyGrid = nullptr;
    QPushButton* btnExport = nullptr;
    QTimer* timHint = nullptr;
    QTimer* timCaptionBlink = nullptr;
    TFindDialog* FindDialog = nullptr;

    TAncestorListModel& Model() { return model_; }
    const TAncestorListModel& Model() const { return model_; }

    // The window takes the button's caption (its own caption and the person)
    // as its title.
    void SetWindowButton(TWindowBarButton* button);
    TWindowBarButton* WindowButton() const;
    QString ButtonCaption() const { return buttonCaption_; }
    QString OwnCaption() const override;
    // True while the list is being built.
    bool Building() const { return building_; }
    void BuildKekuleList(const TIntArray& famIds, int32_t startPersID, int32_t startKekNum, int32_t maxGen,
                         int32_t minGen);
    // The state for the saved window layout, the build's shift undone.
    void GetFormPlacement(TIntArray& famIds, int32_t& startPersID, QString& caption, int32_t& startKekNum,
                          int32_t& maxGen, int32_t& minGen, QRect& bounds) const;
    void GetSelectedPersons(TIntArray& persons) override;
    void WMRefresh(int32_t wParam, int32_t lParam);

    // Clicks on labels (row and label index in the model).
    void NameLabelClick(int32_t row, int32_t label);
    void KekuleLabelClick(int32_t row, int32_t label);
    void lblClick(int32_t row, int32_t label);
    void lblMouseMove(int32_t row, int32_t label);
    void timHintTimer();
    void timCaptionBlinkTimer();
    bool Blinking() const { return blink_; }

    // The completeness of the start family of a headline label.
    void ShowCompleteness(std::string& text, const TAncestorLabel& headline) const;

    // The bottom bar's commands.
    void btnTreeViewClick();
    QWidget* OpenAncestorTree();
    QPointer<QWidget> TreeWindow;
    void btnFindNameClick();
    void FindDialogFind();
    void btnCopyGridClick();
    // The two forms of the copy, also for tests.
    QString CopyText() const;
    QImage CopyPicture() const;
    void btnExportClick();
    // The grid of the text export.
    void FillExportGrid(TStringGrid& grid) const;
    void btnPrintClick();

    // The family book: numbered person sheet pictures of the fathers in the
    // multimedia folder, printed or deleted through the page picker.
    void btnPrintFamBookClick();
    // The names (without folder) of the page files in the multimedia folder.
    static void FindFamilyBookPages(std::vector<std::string>& pages);
    // Writes the pages of a new book; false when a page could not be saved.
    bool BuildFamilyBookPages();
    // The page picker and its commands until the user leaves it or no page
    // is left.
    void PrintFamilyBookPages(std::vector<std::string>& pages);

    // The HTML book: the list as the start page, one page per person.
    void btnExportHTMLClick();
    // One pass of the builder (pass 1 runs pass 0 after it); startFile is
    // the start page's name inside the run's folder. Raises
    // ETemplateFileError for a section that cannot be read.
    bool ExportKekuleHTML(THtmlExportRun& run, int32_t pass, const std::string& startFile);
    // The start page of the rows shown.
    std::string KekuleListPage(THtmlExportRun& run) const;

    // The first label whose trimmed caption equals text, in walk order.
    bool FindLabelByCaption(const std::string& text, int32_t& row, int32_t& label) const;
    // Scrolls the row into view.
    void ScrollRowIntoView(int32_t row);

    // The find state.
    int32_t FindPosition = 0;
    int32_t FoundRow = -1, FoundLabel = -1;
    // The hint label (the name label under the mouse).
    int32_t HintRow = -1, HintLabel = -1;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;
    bool CanCloseNow() override { return !building_; }
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    // The wheel: moves the list by (delta div 120) x (font height - 3)
    // when the point lies inside the scroll box; true when it did.
    bool FormMouseWheel(int delta, const QPoint& globalPos);

private:
    struct TMarkSlot {
        int32_t Row = -1, Label = -1;
        int32_t Background = 0, FontColor = 0;
    };
    TAncestorLabel* LabelAt(int32_t row, int32_t label);
    const TAncestorLabel* LabelAt(int32_t row, int32_t label) const;
    void ClearListState();
    void Mark(TMarkSlot& slot, int32_t row, int32_t label);
    QString RowText(const TAncestorRow& row) const;

    TAncestorListModel model_;
    QPointer<TWindowBarButton> button_;
    QString buttonCaption_;
    // The translated caption the title showed before the button's took its
    // place; set once the button's caption is shown.
    QString ownCaption_;
    bool buttonCaptionShown_ = false;
    TMarkSlot slots_[2];
    int32_t foundBackground_ = 0, foundFontColor_ = 0;
    bool blink_ = false;
    std::string closingText_;
    bool building_ = false;
};

} // namespace tavlo
