// The persons-list window: the persons of one surname, one place or one
// search, each with their partners and the couple's marriage and divorce
// data, filled from FoundPersons. It rebuilds itself on the rebuild
// broadcast and opens a person's sheet on a click.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "views/lists/person_list_grid.h"

#include <QPointer>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTimer;
class QToolBar;

namespace tavlo {

class TFindDialog;
class THtmlBookFiles;
class THtmlExportRun;
class TRadioGroup;
class TStringGridView;

// Shows a person's family hint at once beside the pointer for msecs; tests
// record it instead.
using TListHintDisplay = std::function<void(QWidget* grid, const QString& text, int msecs)>;
TListHintDisplay& ListHintHook();

// Rows of one printed slice of a persons list.
constexpr int32_t ListPrintSliceRows = 40;

// The persons the next list is built from; callers fill it right before
// BuildPersonList, and a list's rebuild refills it.
extern std::vector<TPersRec> FoundPersons;

// The name under which search results are listed ([CommonTXT]).
QString SearchListCaption();

// 0 the persons of a surname, 1 of a place, 2 a kept list (search results).
enum TPersonListMode : uint8_t { plmSurname = 0, plmPlace = 1, plmKept = 2 };

// What the list windows need of the main window and the person sheet. The
// main window fills it once; tests put stand-ins in.
struct TPersonListLinks {
    QToolBar* WindowBar = nullptr;      // the main window's window bar
    TWindowBarClick RestoreChildWindow; // the click of every window-bar button
    // The program's first command-line argument; empty: Qt's own list.
    std::function<QString()> FirstArgument;
    // The person sheet: the first existing one among the application's
    // windows (or null), a new one, and the sheet's two calls.
    std::function<QWidget*()> FirstSheet;
    std::function<QWidget*()> CreateSheet;
    std::function<void(QWidget* sheet, int32_t persId, TWindowBarButton* button)> SetPerson;
    std::function<void(QWidget* sheet, const TIntArray& fams, int32_t persId)> BuildSheet;
    // What the HTML exports ask of the sheet class: the page of a person of
    // a book (the files of the book say which person pages it has and the
    // names of source pages and copies) with a template set and page title,
    // and the sources the page shows ("[" + name + "]"). No window is made.
    std::function<std::string(const TIntArray& fams, int32_t persId, const std::string& scheme,
                              const std::string& title, const std::shared_ptr<THtmlBookFiles>& files,
                              std::vector<std::string>& shownSources)>
        BuildHTMLPage;
};
TPersonListLinks& PersonListLinks();

// Points the sheet links at a sheet class with the methods
// SetPerson(persId, button), BuildSheet(fams, persId, hideBars, scheme, title)
// and the static BuildHTMLPage(fams, persId, scheme, title, files, shownSources).
template <class TSheet>
void UsePersonSheetClass()
{
    TPersonListLinks& l = PersonListLinks();
    l.FirstSheet = []() -> QWidget* {
        // Exactly that class: a sheet of a class derived from it (the
        // import sheet) shows a person of another data space.
        const QString wanted = QString::fromLatin1(TSheet::staticMetaObject.className()).section(QStringLiteral("::"), -1);
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* sheet = qobject_cast<TSheet*>(w); sheet && ChildWindowClassName(w) == wanted)
                return sheet;
        return nullptr;
    };
    l.CreateSheet = []() -> QWidget* {
        QPointer<TSheet> sheet;
        return CreateForm<TSheet>(sheet);
    };
    l.SetPerson = [](QWidget* sheet, int32_t persId, TWindowBarButton* button) {
        static_cast<TSheet*>(sheet)->SetPerson(persId, button);
    };
    l.BuildSheet = [](QWidget* sheet, const TIntArray& fams, int32_t persId) {
        auto* form = static_cast<TSheet*>(sheet);
        form->BuildSheet(fams, persId, false, std::string(), std::string());
        // A new sheet is made hidden; a reused one may lie under the list.
        form->show();
        form->raise();
    };
    l.BuildHTMLPage = &TSheet::BuildHTMLPage;
}

class TfrmSingleNamesPlacesListForm : public TChildForm, public TPersonListWindow {
    Q_OBJECT
public:
    explicit TfrmSingleNamesPlacesListForm(QWidget* parent = nullptr);
    ~TfrmSingleNamesPlacesListForm() override;

    // Fills the window from FoundPersons and shows it (left hidden when
    // second is not empty). The two indexes only select the shown radio
    // item and are kept for the rebuild.
    void BuildPersonList(const QString& name, const QString& second, TPersonListMode mode, int32_t eventKind,
                         int32_t sexFilter);
    // The rebuild broadcast (WParam 1111, LParam 9999; other pairs are ignored).
    void WMRefresh(int32_t wParam, int32_t lParam);
    // Every person ID of the grid, column by column; duplicates kept.
    void GetSelectedPersons(TIntArray& ids) const;
    // The same persons for the commands on "the shown persons".
    void GetSelectedPersons(TIntArray& ids) override;
    // Name, bounds (left, top, left + width, top + height) and the indexes.
    void GetFormPlacement(QString& name, TRect& bounds, int32_t& eventKind, int32_t& sexFilter) const;

    void FormDestroy();
    void stgClientMouseDown(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void stgClientMouseUp(TStringGrid& grid, TMouseButton button, TShiftState shift, int32_t x, int32_t y);

    // The commands of the button row.
    void btnPrintClick();
    void btnFindNameClick();
    void FindDialogFind();
    void btnCopyGridClick();
    void btnExportClick();
    void btnCompressedViewClick();
    void btnDelSmallIslandsClick();
    // The HTML export (names_places_list_form_html.cpp): asks for the start
    // page's file, the export filter and a go-ahead, then writes the person
    // pages and the list page into the file's folder.
    void btnExportHTMLClick();
    // The pages of every person of the grid into the file's folder: with
    // passes >= 1 first the placeholder "TempHTML" for each page the export
    // has not written yet, then (passes - 1) the real pages. False when a page could not be
    // written or the user ended the run after a failed copy. Raises
    // ETemplateFileError for a section that cannot be read.
    bool BuildFamilyBookFromList(int32_t passes, const std::string& fileName);
    bool BuildFamilyBookFromList(THtmlExportRun& run, int32_t passes);
    // The list page of the grid, written to the file (with rebuildPath: the
    // run's folder + the file's name). False when it could not be written.
    bool ExportListHTML(bool rebuildPath, const std::string& fileName);
    bool ExportListHTML(THtmlExportRun& run, bool rebuildPath, const std::string& fileName);
    // The find of FindDialogFind without the dialog: true on a hit, which
    // becomes the found cell; a miss clears the marking.
    bool FindInGrid(const std::string& text, bool matchCase, bool wholeWord);

    // The grid's handlers.
    void stgClientDrawCell(TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state);
    void stgClientSelectCell(TStringGrid& grid, int32_t col, int32_t row, bool& canSelect);
    void stgClientMouseMove(TStringGrid& grid, TShiftState shift, int32_t x, int32_t y);
    void stgClientKeyDown(TStringGrid& grid, uint16_t& key, TShiftState shift);
    void stgClientMouseWheelDown(TStringGrid& grid, TShiftState shift, TPoint mousePos, bool& handled);
    void stgClientMouseWheelUp(TStringGrid& grid, TShiftState shift, TPoint mousePos, bool& handled);
    void timHintTimer();

    // The grid's rows from firstRow on, ListPrintSliceRows of default row
    // height, painted as on screen over white: one slice of the print. A
    // null image when the slice cannot be made.
    QImage ListSlice(int32_t firstRow);
    // The list's width on paper: every column's width plus its line.
    int32_t ListPrintWidth() const;

    bool Found() const { return FFound; }
    int32_t FoundRow() const { return FFoundRow; }
    int32_t FoundCol() const { return FFoundCol; }
    int32_t HoverPersonID() const { return FHoverPersonID; }
    TFindDialog* FindDialogWindow() const { return FindDialog; }

    TStringGrid* Grid() const { return grid_.get(); }
    TStringGridView* GridView() const { return stgClient; }
    TPersonListMode ListMode() const { return FListMode; }
    const TPersonListColumns& Columns() const { return cols_; }

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;

private:
    void SetUpGrid();
    void Refill();
    bool IsSearchList() const;

    QWidget* pnlClient = nullptr;
    QWidget* pnlTopPlaces = nullptr;
    TRadioGroup* rdgPlacesToView = nullptr;
    QWidget* pnlTopNames = nullptr;
    TRadioGroup* rdgNamesToView = nullptr;
    TStringGridView* stgClient = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnFindName = nullptr;
    QPushButton* btnCopyGrid = nullptr;
    QPushButton* btnCompressedView = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExportHTML = nullptr;
    QPushButton* btnDelSmallIslands = nullptr;
    QTimer* timHint = nullptr;
    TFindDialog* FindDialog = nullptr;

    std::unique_ptr<TStringGrid> grid_;
    TPersonListColumns cols_;

    QString FListName;
    TPersonListMode FListMode = plmSurname;
    int32_t FEventKind = 0;
    int32_t FSexFilter = 0;
    int32_t FRow = 1;
    bool FFound = false;
    int32_t FFoundRow = 1;
    int32_t FFoundCol = 0;
    int32_t FDownCol = -1;
    int32_t FDownRow = -1;
    int32_t FHoverPersonID = -1;
    bool FGreySmallIslands = false;
    // Built as a search result (mode 0 under the search caption): rebuilt
    // like a kept list, whatever language is chosen later.
    bool FSearchList = false;
};

class TfrmSingleNamesListForm : public TfrmSingleNamesPlacesListForm {
    Q_OBJECT
public:
    explicit TfrmSingleNamesListForm(QWidget* parent = nullptr);
};

class TfrmSinglePlacesListForm : public TfrmSingleNamesPlacesListForm {
    Q_OBJECT
public:
    explicit TfrmSinglePlacesListForm(QWidget* parent = nullptr);
};

// Fills FoundPersons with the persons of a surname (mode 0, by sex filter)
// or a place (mode 1, by event kind) and of every synonym of it. A synonym
// file that cannot be read is reported and the name alone is looked up.
void FillFoundPersons(const QString& name, TPersonListMode mode, int32_t eventKind, int32_t sexFilter);

// Opens a new persons list for FoundPersons: a names window (surnames and
// searches) or a places window, with its window-bar button (hint and
// caption carry the name), then builds it. The entry of the index windows,
// the searches and the layout restore.
TfrmSingleNamesPlacesListForm* OpenPersonList(bool placesWindow, const QString& name, TPersonListMode mode,
                                              int32_t eventKind, int32_t sexFilter);

// Reopens a saved list ("SingleNamesList" or "SinglePlacesList"): its
// persons are looked up again, the window gets its saved bounds. Null for
// another kind or when the name has no persons any more.
TfrmSingleNamesPlacesListForm* RestorePersonList(const std::string& kind, const QString& name, const TRect& bounds,
                                                 int32_t eventKind, int32_t sexFilter);

} // namespace tavlo
