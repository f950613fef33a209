// The surname and place indexes: every surname or place of the data space as
// a clickable label, grouped by first character. An extended window (letter
// panels, a filter, find, copy, print, HTML export) and a collapsible one
// (a summary line per letter that opens into the names) each carry what the
// surname and the place twin share; the twins differ only in their data
// (TIndexVariant). A click opens the persons list of the name or place.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/child_form.h"
#include "core/ui/label_memo.h"
#include "views/lists/index_layout.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QScrollArea;

namespace tavlo {

class THtmlExportRun;

class TFindDialog;
class TPrinter;
class TRadioGroup;

// What tells the surname twin from the place twin.
struct TIndexVariant {
    bool Places = false;
    const char* RadioName;       // rdgNamesToView / rdgPlacesToView
    const char* RadioCaption;    // "Angezeigte Namen" / "Angezeigte Orte"
    const char* ItemSection;     // language section of the radio items
    std::vector<const char*> ItemKeys;
    std::vector<const char*> Items;
    const char* PrintName;       // btnPrinter / btnPrint
    const char* FindName;        // btnFindName / btnFindPlace
    int32_t LastPanelExtra;      // 32 / 42
    const char* OldKey;          // EOLDNamelist / EOLDPlacelist
    const char* OldText;
    const char* EmptyFilterKey;  // EEmptyNameListEX / EEmptyPlaceListEX
    const char* EmptyFilterText;
    const char* EmptyKey;        // EEmptyNameList / EEmptyPlacesList
    const char* EmptyText;
    const char* SummaryWord;     // "Namen" / "Orte"
};
const TIndexVariant& NamesIndexVariant();
const TIndexVariant& PlacesIndexVariant();

// The surnames (kind: sex filter) or places (kind: event kind) of the open
// data space, as the library sends them.
std::vector<std::string> FetchIndexEntries(bool places, int32_t kind);

// Whether a label's caption matches the find text: upper-cased first unless
// matchCase; with wholeWord only as a word of its own (see the definition).
bool CaptionMatches(const QString& find, const QString& caption, bool matchCase, bool wholeWord);

// The extended index window.
class TIndexListFormEX : public TChildForm {
    Q_OBJECT
public:
    TIndexListFormEX(const TIndexVariant& variant, QWidget* parent);
    ~TIndexListFormEX() override;

    // Rebuilds the index from the entries with the filter kind.
    void BuildLabels(const std::vector<std::string>& entries, int32_t kind);
    // The rebuild broadcast (1111 / 9999; other pairs are ignored).
    void WMRefresh(int32_t wParam, int32_t lParam);
    // Bounds (left, top, left + width, top + height) and the filter kind.
    void GetFormPlacement(TRect& bounds, int32_t& kind) const;

    // A click on a label (or its caption, as a test gives it).
    void LabelClick(const QString& caption);
    void rdgToViewClick();
    // The re-layout at the scroll box's width (its OnResize).
    void pnlResize();
    // Finds the next label; fromDialog: report "Nicht gefunden." when none.
    void FindDialogFind(bool fromDialog = true);
    // The index as text: per group the letter and the entries, each followed
    // by TAB, the line ended by CR LF.
    QString CopyText() const;
    void btnCopyGridClick();
    void btnFindClick();
    void btnPrintClick();
    // Prints the scroll box on the given printer; false (and the error
    // report shown) when printing failed.
    bool PrintTo(TPrinter& printer);

    // The HTML export (index_list_forms_html.cpp). The button asks for the
    // start page's file and a go-ahead, then runs ExportIndexHTML(true, it).
    void btnExportHTMLClick();
    // With allPages false: the index page as LIST_OF_NAMES.html (places:
    // LIST_OF_PLACES.html) in the file's folder, and the person pages of
    // every entry reserved. With allPages true: the index page into the file
    // itself, then the persons page of every entry not written yet with its
    // person, source and multimedia pages. False (after its message) when a
    // page could not be written, a section could not be read or the user
    // ended the run after a failed copy. run: the export this index is part
    // of (its files and pages shared); without it the index is an export of
    // its own.
    bool ExportIndexHTML(bool allPages, const std::string& fileName, THtmlExportRun* run = nullptr);
    int32_t Kind() const { return kind_; }
    const std::vector<std::string>& Entries() const { return entries_; }
    TLabel* FoundLabel() const { return FoundLabel_; }
    int32_t FoundIndex() const { return FoundIndex_; }
    TFindDialog* FindDialog();
    QScrollArea* ScrollBox() const { return sbxClient; }
    // The letter panels in order.
    std::vector<TPanel*> LetterPanels() const;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FreeRunTimeControls();
    void ApplyLayout(const TIndexLayout& layout);
    int32_t& GlobalKind() const;

    const TIndexVariant& variant_;
    TPanel* pnlClient = nullptr;
    TPanel* pnlTop = nullptr;
    TRadioGroup* rdgToView = nullptr;
    QScrollArea* sbxClient = nullptr;
    QWidget* content_ = nullptr;
    TPanel* pnlBottom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportHTML = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnCopyGrid = nullptr;
    TFindDialog* findDialog_ = nullptr;

    std::vector<std::string> entries_;
    int32_t kind_ = 0;
    int32_t FoundIndex_ = 0;
    QPointer<TLabel> FoundLabel_;
    int32_t FoundLabelColor = 0;
    int32_t FoundLabelFontColor = 0;
    // The run-time controls: letter panels, their letter labels and entry
    // labels, and the entry labels' widths measured once at the build.
    std::vector<TPanel*> panels_;
    std::vector<TLabel*> letters_;
    std::vector<std::vector<TLabel*>> labels_;
    TGroupWidths widths_;
    bool inRelayout_ = false;
};

// The collapsible index window.
class TIndexListForm : public TChildForm {
    Q_OBJECT
public:
    TIndexListForm(const TIndexVariant& variant, QWidget* parent);

    void BuildLabels(const std::vector<std::string>& entries);
    void WMRefresh(int32_t wParam, int32_t lParam);
    void GetFormPlacement(TRect& bounds) const;
    void NameLabelClick(const QString& caption);
    // Opens or closes the group of the button.
    void OpenCloseButtonClick(QPushButton* button);
    void btnPrintClick();
    bool PrintTo(TPrinter& printer);

    const std::vector<std::string>& Entries() const { return entries_; }
    QScrollArea* ScrollBox() const { return sbxClient; }

    struct TGroup {
        TPanel* Group = nullptr;
        TPanel* Letter = nullptr;
        QPushButton* Button = nullptr;
        QPointer<TPanel> Names; // the names area the button opens
        int32_t ExpandedHeight = 4;
    };
    const std::vector<TGroup>& Groups() const { return groups_; }

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Restack();

    const TIndexVariant& variant_;
    TPanel* pnlClient = nullptr;
    QScrollArea* sbxClient = nullptr;
    QWidget* content_ = nullptr;
    TPanel* pnlBottom = nullptr;
    QPushButton* btnPrint = nullptr;
    std::vector<std::string> entries_;
    std::vector<TGroup> groups_;
};

class TfrmNamesListFormEX : public TIndexListFormEX {
    Q_OBJECT
public:
    explicit TfrmNamesListFormEX(QWidget* parent = nullptr);
    void BuildNameLabels(const std::vector<std::string>& names, int32_t kind) { BuildLabels(names, kind); }
    void NameLabelClick(const QString& caption) { LabelClick(caption); }
    bool ExportNamesHTML(bool allPages, const std::string& fileName, THtmlExportRun* run = nullptr)
    {
        return ExportIndexHTML(allPages, fileName, run);
    }
};

class TfrmPlacesListFormEX : public TIndexListFormEX {
    Q_OBJECT
public:
    explicit TfrmPlacesListFormEX(QWidget* parent = nullptr);
    void BuildPlaceLabels(const std::vector<std::string>& places, int32_t kind) { BuildLabels(places, kind); }
    void PlaceLabelClick(const QString& caption) { LabelClick(caption); }
    bool ExportPlacesHTML(bool allPages, const std::string& fileName, THtmlExportRun* run = nullptr)
    {
        return ExportIndexHTML(allPages, fileName, run);
    }
};

class TfrmNamesListForm : public TIndexListForm {
    Q_OBJECT
public:
    explicit TfrmNamesListForm(QWidget* parent = nullptr);
    void BuildNameLabels(const std::vector<std::string>& names) { BuildLabels(names); }
};

class TfrmPlacesListForm : public TIndexListForm {
    Q_OBJECT
public:
    explicit TfrmPlacesListForm(QWidget* parent = nullptr);
    void BuildPlaceLabels(const std::vector<std::string>& places) { BuildLabels(places); }
};

// The page of an index entry: "NAMES_LIST_" (places: "PLACES_LIST_") +
// EscapeUmlautsForFileName(entry) + ".html". An entry that this leaves empty,
// or that holds a character beyond ASCII other than the German umlauts and
// "ß", gets "_" and the eight hex digits of the FNV-1a hash of its text
// before ".html", so two such entries never share a page.
std::string IndexEntryPageName(bool places, const std::string& entry);

// One window per class, held from creation until it is destroyed (the
// guarded pointer empties itself then).
extern QPointer<TfrmNamesListFormEX> frmNamesListFormEX;
extern QPointer<TfrmNamesListForm> frmNamesListForm;
extern QPointer<TfrmPlacesListFormEX> frmPlacesListFormEX;
extern QPointer<TfrmPlacesListForm> frmPlacesListForm;

// The openers of the main window's "Namensliste" and "Ortsliste", one per
// class. An open window is restored and brought to the front, and rebuilt
// only with rebuild set (unsaved changes, a renamed place, an HTML export
// running); a window rebuilt empty closes. Without a window the entries are
// fetched (extended: with CurrentKindOf..., collapsible: kind 0) and a new
// one is built. Returns the window, or null after the empty message.
TfrmNamesListFormEX* OpenNamesListFormEX(bool rebuild);
TfrmNamesListForm* OpenNamesListForm(bool rebuild);
TfrmPlacesListFormEX* OpenPlacesListFormEX(bool rebuild);
TfrmPlacesListForm* OpenPlacesListForm(bool rebuild);
// The variant AltNameList chooses.
QWidget* OpenNamesIndex(bool rebuild);
QWidget* OpenPlacesIndex(bool rebuild);

// The layout file's kinds "NamesList" and "PlacesList". Placement: the kind
// stem, bounds and filter kind of an index window (false for other windows).
// Restore: sets CurrentKindOf... from kind, opens the index through its
// opener and gives the newest window the bounds (null for another stem or
// an empty index).
bool IndexWindowPlacement(QWidget* window, std::string& stem, TRect& bounds, int32_t& kind);
QWidget* RestoreIndexWindow(const std::string& stem, const TRect& bounds, int32_t kind);

} // namespace tavlo
