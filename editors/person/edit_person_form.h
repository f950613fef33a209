// The person editor: one modal window that shows a person with parents,
// names, life events, siblings, descriptions, sources, multimedia, godparents
// and witness roles, and below them one tab per partnership with the data of
// the selected one. It has no pending state: the handlers write each field
// when it is left and refill the window after every change of a link, so
// filling it never writes (apart from removing a family without members).
//
// The window is made once at start-up and filled again for every person;
// callers go through frmEditPersonForm. Relatives open in place: a handler
// of the window calls ShowPerson on the visible window, which only refills.
#pragma once

#include "core/shared_records.h"
#include "editors/person/add_person_form.h"
#include "editors/person/person_date_checks.h"
#include "services/modal_dialog.h"

#include <QColor>
#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;
class QColorDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace tavlo {

class TImage;
class TPanel;

// The marks of the page tabs, drawn by code: image 0 an empty page, image 1 a
// page with content.
class TImageList : public QObject {
    Q_OBJECT
public:
    TImageList(QObject* owner, const char* name, int size);
    int Size() const { return size_; }
    const QIcon& Image(int index) const;

private:
    int size_;
    std::vector<QIcon> images_;
};

// One call of the pick-or-create person dialog as the editor's relatives
// commands make it; the fields the link mode does not use stay 0 or empty.
struct TPersonPickRequest {
    TPersonLinkMode Mode = TPersonLinkMode::plmParent;
    int32_t FamilyID = 0;
    int32_t OtherParentID = 0;
    int32_t SubjectID = 0;
    int32_t PresentPartnerID = 0;
    int32_t Parent1ID = 0;
    int32_t Parent2ID = 0;
    std::string Surname;
    std::string Title;
    std::string SurnamePrefix;
    std::string NameSuffix;
    std::string CallName;
    std::string NamePrefix;
    std::string Nickname;
    uint8_t Sex = 0;
    bool SexChoosable = false;
    int32_t FromYear = 0;
    int32_t ToYear = 0;
    TStringObjectList Exclude;
};

// Opens the dialog for the request: frmAddPersonForm's entry of the mode.
void PickPersonWithDialog(const TPersonPickRequest& request);

// The dialogs of the sources and multimedia windows that the editor's source
// and multimedia pages open; app/ fills them when those windows exist. While
// an entry is empty, the buttons that need it stay disabled.
struct TEditPersonRecordHooks {
    // The source editor over the source read by name (its cited sources and
    // its pictures' titles as read); true when it stored another short name
    // or title.
    std::function<bool(const std::string& name, TSourceRec& rec, const TStringObjectList& references,
                       const TStringObjectList& pictures, bool editing, bool allowSubSources)>
        ShowSource;
    // The source picker; it leaves out the listed sources and attaches the
    // chosen or created one itself.
    std::function<void(int32_t persID, const TStringObjectList& listed, bool editing)> PickSourceForPerson;
    std::function<void(int32_t famID, const TStringObjectList& listed, bool editing)> PickSourceForFamily;
    // The multimedia editor; 1 when it saved.
    std::function<int(TObjectRec& rec, bool editing, bool second, bool third)> EditMultiMediaObject;
    std::function<void(int32_t persID, const TStringObjectList& listed)> PickObjectForPerson;
    std::function<void(int32_t famID, const TStringObjectList& listed)> PickObjectForFamily;
};
TEditPersonRecordHooks& EditPersonRecordHooks();

class TfrmEditPersonForm : public TModalDialog {
    Q_OBJECT
public:
    explicit TfrmEditPersonForm(QWidget* parent = nullptr);

    // ---- Entries of the other windows -----------------------------------
    // Fills the whole window for the person; btnOkSelect is visible only
    // with okSelect. With show and a hidden window the window is shown
    // modally and the call returns when it closes; on a visible window it
    // only refills.
    void ShowPerson(int32_t persID, bool show, bool okSelect);
    // FPersID when the window was last closed with btnOkSelect, else -1.
    int32_t SelectedPersID() const;
    void SetPreviewPictures(bool value);
    // Fills the window for the person without showing it and builds the
    // personal questionnaire from it.
    void GetQuestionnaireText(int32_t persID, bool compact, bool empty, std::string& text);

    // ---- Routines the handlers of the window share -------------------------
    void UpdatePersonHeader();
    void FillCallNames(const std::string& callName);
    void FillPersonSources();
    void FillSiblings();
    void FillChildren();
    void FillFamilySources(int32_t famID);
    void FillFamilyWitnesses(int32_t famID);
    void BuildMarriagesText(int32_t partnerID);
    // The questionnaire text of the window's person, read from its controls
    // (edit_person_form_questionnaire.cpp): "\r\n" alone with empty, else
    // the compact summary, the detailed one (detail) or the questionnaire
    // to be completed by relatives. Selects every partner tab in turn and
    // leaves the last one selected.
    std::string BuildPersonalQuestionnaire(QObject* sender, bool detail, bool compact, bool empty);
    // The questionnaire with its letter on the clipboard.
    void btnBuildPersonalFormularClick();

    // ---- Handlers ---------------------------------------------------------
    void FormCreate(QObject* sender);
    // The exit of every field of the person (sender: the field left): writes
    // all of them at once and, for a date, warns of dates that do not fit
    // the person's other dates, the parents' and the partner's. Does nothing
    // while the window is filled.
    void edtClientClientPersonDataExit(QObject* sender);
    void btnOKClick();
    void btnOkSelectClick();
    void tctClientBottomClientChange();
    void edtClientBottomClientClientClientOrderClientOrderChange();
    // The picture preview of the selected multimedia entry, 300 ms after
    // the last click (edit_person_form_records.cpp).
    void timClientClientBilderClientClientTimer();

    // ---- Parents, partners, children, siblings (edit_person_form_relatives.cpp)
    void btnClientTopFatherEditClick();
    void btnClientTopMotherEditClick();
    void btnClientBottomClientClientRightEditClick();
    void btnClientBottomLeftEditClick();
    void btnClientTopFatherNewClick();
    void btnClientTopMotherNewClick();
    void btnClientTopFatherDelClick();
    void btnClientTopMotherDelClick();
    void btnClientBottomLeftNewClick();
    void btnClientBottomLeftReplaceClick();
    void btnClientBottomLeftDeleteClick();
    void btnClientBottomClientClientRightNewClick();
    void btnClientBottomClientClientRightDelClick();
    void btnClientClientGeschwstrEditClick();
    void btnClientClientGeschwstrNewClick();
    void btnClientClientGeschwstrDelClick();
    // The pick-or-create dialog the commands open; tests put a stand-in here.
    std::function<void(const TPersonPickRequest&)> PersonPicker = PickPersonWithDialog;

    // ---- Godparents, witnesses, swap and shift (edit_person_form_links.cpp) ---
    void btnClientClientGodparentClientRightEditClick();
    void btnClientClientGodparentClientRightNewClick();
    void btnClientClientGodparentClientRightDelClick();
    void btnClientClientGodParZeugeClientGodParentClientRightEditClick();
    void btnClientClientGodParZeugeClientGodParentClientRightNewClick();
    void btnClientClientGodParZeugeClientGodParentClientRightDelClick();
    void btnClientClientGodParZeugeClientZeugeClientRightEditClick();
    void btnClientClientGodParZeugeClientZeugeClientRightNewClick();
    void btnClientClientGodParZeugeClientZeugeClientRightDelClick();
    void btnClientBottomClientClientClientZeugenClientRightEditClick();
    void btnClientBottomClientClientClientZeugenClientRightNewClick();
    void btnClientBottomClientClientClientZeugenClientRightDelClick();
    void btnClientTopFatherMotherSwitchClick();
    void sbtRightHighClick();
    void sbtRightDownClick();

    // ---- Sources and multimedia (edit_person_form_records.cpp) ----------------
    void btnClientClientQuellenClientRightEditClick();
    void btnClientClientQuellenClientRightNewClick();
    void btnClientClientQuellenClientRightDelClick();
    void btnClientBottomClientClientClientQuellenClientRightEditClick();
    void btnClientBottomClientClientClientQuellenClientRightNewClick();
    void btnClientBottomClientClientClientQuellenClientRightDelClick();
    void btnClientClientBilderClientRightEditClick();
    void btnClientClientBilderClientRightNewClick();
    void btnClientClientBilderClientRightDelClick();
    void btnClientBottomClientClientClientMediaClientRightEditClick();
    void btnClientBottomClientClientClientMediaClientRightNewClick();
    void btnClientBottomClientClientClientMediaClientRightDelClick();
    void lbxClientClientBilderClientClientClick();

    // ---- Family data and descriptions (edit_person_form_family_data.cpp) ----
    // The exit of the six date and place edits of the partnership and of its
    // order: writes all seven into FFamID and, for a date, warns of a date
    // before a parent's or the person's birth or after the death or burial.
    void edtClientBottomClientClientClientDateLocClientFamExit(QObject* sender);
    // Before another partner tab is filled: the family description and an
    // order typed but not left reach the family being left.
    void tctClientBottomClientChanging();
    void memClientClientBeschreibungChange();
    void memClientClientBeschreibungExit();
    void memClientBottomClientClientClientBeschreibungChange();
    void memClientBottomClientClientClientBeschreibungExit();
    void memClientClientBeschreibungSecretChange();
    void memClientClientBeschreibungSecretExit();
    void memClientBottomClientClientClientBeschreibungSecretChange();
    void memClientBottomClientClientClientBeschreibungSecretExit();

    // ---- Display font and input aids (edit_person_form_input_aids.cpp) ------
    // The change of the name edits, the call-name list, the font list (by
    // the user only) and the family place edits: completion for an edit, the
    // person's display font for the font list, the header always.
    void edtClientClientNameEXTClientChange(QObject* sender);
    // The change of the date, event place, religion and occupation edits:
    // completion.
    void edtClientClientOtherChange(QObject* sender);
    // Backspace and Delete in an edit with completion: the next change
    // completes nothing.
    void edtAllKeyDown(QObject* sender, int key);
    // Enter in a field: the field is left (and saved), the window closes.
    void edtAllKeyPress(QObject* sender);
    void btnClientClientNameEXTClientFontClick();
    void btnClientClientNameEXTClientFontResetClick();
    void btnClientClientNameEXTClientClick();
    void btnClientClientNameEXTClientFontColorClick();
    // All stored data of the person / of the family of the partnership page
    // in the complete-data view.
    void btnClientClientTopEditClick();
    void btnClientBottomLeftShowDataClick();
    // The font chooser (preset to the current font; true and the chosen name
    // on OK) and the colour dialog (preset to the colour last chosen in it;
    // true and the colour on OK); empty: frmGetFontForm and ColorDialog.
    // Tests put stand-ins here.
    std::function<bool(const std::string& current, std::string& chosen)> FontChooser;
    std::function<bool(QColor& color)> ColorChooser;

    // The header panel as the sample of the person's display font, in the
    // stored form (colours 0x00BBGGRR, -1 for a colour a hand-made file
    // lacks); the panel shows it.
    struct TFontSample {
        std::string FontName;
        int32_t FontColor = -1;
        int32_t BackColor = -1;
    };
    TFontSample FontSample;

    // ---- State (read and written by the handlers of the window) ----------
    int32_t FPersID = 0;
    int32_t FFamID = 0;
    bool FFilling = false;
    bool FInOtherChange = false;
    bool FDeleteKeyPressed = false;
    bool FFamNoteChanged = false;
    bool FFamOrderChanged = false;
    bool FPreviewPictures = true;
    bool FOkSelect = false;
    // One entry per partner tab: the partner's ID as decimal text, "0" for a
    // partnership without second partner.
    std::vector<std::string> FPartnerIDs;
    // The family of each partner tab, as the tabs were built.
    std::vector<int32_t> FTabFamIDs;

    // The mark of a tab page (0 empty, 1 with content); the tab shows it.
    static void SetPageMark(QWidget* page, int mark);

    // ---- Leaving fields ---------------------------------------------------
    // The handler that runs when the field loses the focus to another
    // control of the window (not when a box or popup takes the activation).
    void SetFieldExit(QWidget* field, std::function<void(QObject*)> handler);
    // Connects a button of the window to its command. A button without one
    // stays disabled whatever the fill rules say (DisableCommandless).
    // With available, the button is enabled only while it answers true; an
    // add button (enabled by no fill rule) is enabled whenever it does.
    void SetCommand(QAbstractButton* button, std::function<void()> handler,
                    std::function<bool()> available = nullptr, bool addButton = false);
    void DisableCommandless();
    // Runs the exit of the field that has the focus, as if it were left.
    // Neither a refill of the shown window nor its closing moves the focus,
    // and a click on a tab or a tool button takes none: without this the
    // last typed text would be refilled or dropped.
    void CommitFocusedField();
    // The OK buttons commit the focused field first; while the person has
    // no name (neither given names nor surname) its fields cannot be
    // stored, and OK then shows why and keeps the window open with what was
    // typed, unless nothing differs from what is stored. Escape and the
    // close box always close and store nothing more: the focused field's
    // typing is dropped.
    void done(int result) override;
    // Given names or a surname: what the person needs to be stored.
    static bool HasName(const TPersonFields& person);
    // The person's fields as the window shows them, trimmed as they are
    // stored.
    TPersonFields PersonFieldsShown() const;

    // ---- Components -------------------------------------------------------
    QWidget* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnOkSelect = nullptr;
    QPushButton* btnBuildPersonalFormular = nullptr;
    // Shown while a field of limited length is full: what goes beyond is
    // cut when typed or pasted.
    QLabel* lblClientClientLengthCut = nullptr;

    QWidget* pnlClientTop = nullptr;
    TPanel* pnlClientTopTop = nullptr;
    QPushButton* btnClientTopFatherMotherSwitch = nullptr;
    QLabel* lblClientTopFather = nullptr;
    QLineEdit* edtClientTopFather = nullptr;
    QPushButton* btnClientTopFatherNew = nullptr;
    QPushButton* btnClientTopFatherDel = nullptr;
    QPushButton* btnClientTopFatherEdit = nullptr;
    QLabel* lblClientTopMother = nullptr;
    QLineEdit* edtClientTopMother = nullptr;
    QPushButton* btnClientTopMotherNew = nullptr;
    QPushButton* btnClientTopMotherDel = nullptr;
    QPushButton* btnClientTopMotherEdit = nullptr;

    QWidget* pnlClientClient = nullptr;
    TPanel* pnlClientClientTop = nullptr;
    QToolButton* btnClientClientTopEdit = nullptr;
    QLineEdit* edtClientClientVorName = nullptr;
    QLineEdit* edtClientClientNachName = nullptr;
    QLineEdit* edtClientClientGeburtDate = nullptr;
    QLineEdit* edtClientClientGeburtOrt = nullptr;
    QLineEdit* edtClientClientTaufeDate = nullptr;
    QLineEdit* edtClientClientTaufeOrt = nullptr;
    QLineEdit* edtClientClientTodDate = nullptr;
    QLineEdit* edtClientClientTodOrt = nullptr;
    QLineEdit* edtClientClientBestattungDate = nullptr;
    QLineEdit* edtClientClientBestattungOrt = nullptr;
    QLineEdit* edtClientClientReligion = nullptr;
    QLineEdit* edtClientClientBeruf = nullptr;
    QRadioButton* rbtClientClientGeschlechtM = nullptr;
    QRadioButton* rbtClientClientGeschlechtF = nullptr;
    QRadioButton* rbtClientClientGeschlechtN = nullptr;
    QRadioButton* rbtClientClientGeschlechtX = nullptr;

    QTabWidget* pctClientClient = nullptr;
    QWidget* pctClientClientGeschwstr = nullptr;
    QListWidget* lbxClientClientGeschwstrClient = nullptr;
    QPushButton* btnClientClientGeschwstrNew = nullptr;
    QPushButton* btnClientClientGeschwstrDel = nullptr;
    QPushButton* btnClientClientGeschwstrEdit = nullptr;
    QWidget* pctClientClientBeschreibung = nullptr;
    QPlainTextEdit* memClientClientBeschreibung = nullptr;
    // Destroyed for the rest of the run when confidential texts are not shown.
    QPointer<QWidget> pctClientClientBeschreibungSecret;
    QPointer<QPlainTextEdit> memClientClientBeschreibungSecret;
    QWidget* pctClientClientQuellen = nullptr;
    QListWidget* lbxClientClientQuellenClientClient = nullptr;
    QPushButton* btnClientClientQuellenClientRightNew = nullptr;
    QPushButton* btnClientClientQuellenClientRightDel = nullptr;
    QPushButton* btnClientClientQuellenClientRightEdit = nullptr;
    QWidget* pctClientClientBilder = nullptr;
    QListWidget* lbxClientClientBilderClientClient = nullptr;
    QPushButton* btnClientClientBilderClientRightNew = nullptr;
    QPushButton* btnClientClientBilderClientRightDel = nullptr;
    QPushButton* btnClientClientBilderClientRightEdit = nullptr;
    TImage* imgClientClientBilderClientRightBottonClient = nullptr;
    QWidget* pctClientClientNameEXT = nullptr;
    QLineEdit* edtClientClientNameEXTClientTITL = nullptr;
    QLineEdit* edtClientClientNameEXTClientNPFX = nullptr;
    QLineEdit* edtClientClientNameEXTClientSPFX = nullptr;
    QLineEdit* edtClientClientNameEXTClientNSFX = nullptr;
    QLineEdit* edtClientClientNameEXTClientNICK = nullptr;
    QComboBox* cbxClientClientNameEXTClientCALL = nullptr;
    QComboBox* cbxClientClientNameEXTClientFont = nullptr;
    QPushButton* btnClientClientNameEXTClientFont = nullptr;
    QPushButton* btnClientClientNameEXTClientFontReset = nullptr;
    QPushButton* btnClientClientNameEXTClient = nullptr;
    QPushButton* btnClientClientNameEXTClientFontColor = nullptr;
    QWidget* pctClientClientGodparent = nullptr;
    QListWidget* lbxClientClientGodparentClient = nullptr;
    QPushButton* btnClientClientGodparentClientRightNew = nullptr;
    QPushButton* btnClientClientGodparentClientRightDel = nullptr;
    QPushButton* btnClientClientGodparentClientRightEdit = nullptr;
    QWidget* pctClientClientGodParZeuge = nullptr;
    QTabWidget* pctClientClientGodParentZeugeClient = nullptr;
    QWidget* pctClientClientGodParZeugeClientGodParent = nullptr;
    QListWidget* lbxClientClientGodParZeugeClientGodParentClient = nullptr;
    QPushButton* btnClientClientGodParZeugeClientGodParentClientRightNew = nullptr;
    QPushButton* btnClientClientGodParZeugeClientGodParentClientRightDel = nullptr;
    QPushButton* btnClientClientGodParZeugeClientGodParentClientRightEdit = nullptr;
    QWidget* pctClientClientGodParZeugeClientZeuge = nullptr;
    QListWidget* lbxClientClientGodParZeugeClientZeugeClientClient = nullptr;
    QPushButton* btnClientClientGodParZeugeClientZeugeClientRightNew = nullptr;
    QPushButton* btnClientClientGodParZeugeClientZeugeClientRightDel = nullptr;
    QPushButton* btnClientClientGodParZeugeClientZeugeClientRightEdit = nullptr;

    QWidget* pnlClientBottom = nullptr;
    TPanel* pnlClientBottomTop = nullptr;
    QPushButton* btnClientBottomLeftNew = nullptr;
    QPushButton* btnClientBottomLeftDelete = nullptr;
    QPushButton* btnClientBottomLeftEdit = nullptr;
    QPushButton* btnClientBottomLeftReplace = nullptr;
    QToolButton* btnClientBottomLeftShowData = nullptr;
    QTabBar* tctClientBottomClient = nullptr;
    QTabWidget* pctClientBottomClientClientClient = nullptr;
    QWidget* tshClientBottomClientClientClientDateLoc = nullptr;
    QLabel* lblClientBottomClientClientClientDateLocClient1Marr = nullptr;
    QLabel* lblClientBottomClientClientClientDateLocClient2Marr = nullptr;
    QLabel* lblClientBottomClientClientClientDateLocClientDiv = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientMarr1Date = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientMarr1Loc = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientMarr2Date = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientMarr2Loc = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientDivDate = nullptr;
    QLineEdit* edtClientBottomClientClientClientDateLocClientDivLoc = nullptr;
    QLabel* lblClientBottomClientClientClientDateLocClientChilds = nullptr;
    QPlainTextEdit* memClientBottomClientClientClientDateLocClientChilds = nullptr;
    QWidget* tshClientBottomClientClientClientKinder = nullptr;
    QListWidget* lbxClientBottomClientClientClient = nullptr;
    QPushButton* btnClientBottomClientClientRightNew = nullptr;
    QPushButton* btnClientBottomClientClientRightDel = nullptr;
    QPushButton* btnClientBottomClientClientRightEdit = nullptr;
    QWidget* tshClientBottomClientClientClientBeschreibung = nullptr;
    QPlainTextEdit* memClientBottomClientClientClientBeschreibung = nullptr;
    QPointer<QWidget> tshClientBottomClientClientClientBeschreibungSecret;
    QPointer<QPlainTextEdit> memClientBottomClientClientClientBeschreibungSecret;
    QWidget* tshClientBottomClientClientClientQuellen = nullptr;
    QListWidget* lbxClientBottomClientClientClientQuellenClientClient = nullptr;
    QPushButton* btnClientBottomClientClientClientQuellenClientRightNew = nullptr;
    QPushButton* btnClientBottomClientClientClientQuellenClientRightDel = nullptr;
    QPushButton* btnClientBottomClientClientClientQuellenClientRightEdit = nullptr;
    QWidget* tshClientBottomClientClientClientMedia = nullptr;
    QListWidget* lbxClientBottomClientClientClientMediaClientClient = nullptr;
    QPushButton* btnClientBottomClientClientClientMediaClientRightNew = nullptr;
    QPushButton* btnClientBottomClientClientClientMediaClientRightDel = nullptr;
    QPushButton* btnClientBottomClientClientClientMediaClientRightEdit = nullptr;
    QWidget* tshClientBottomClientClientClientZeugen = nullptr;
    QListWidget* lbxClientBottomClientClientClientZeugenClientClient = nullptr;
    QPushButton* btnClientBottomClientClientClientZeugenClientRightNew = nullptr;
    QPushButton* btnClientBottomClientClientClientZeugenClientRightDel = nullptr;
    QPushButton* btnClientBottomClientClientClientZeugenClientRightEdit = nullptr;
    QWidget* tshClientBottomClientClientClientOrder = nullptr;
    QLineEdit* edtClientBottomClientClientClientOrderClientOrder = nullptr;

    QWidget* pnlRight = nullptr;
    QToolButton* sbtRightHigh = nullptr;
    QToolButton* sbtRightDown = nullptr;

    QTimer* timClientClientBilderClientClient = nullptr;
    TImageList* imlContent = nullptr;
    TImageList* imlContent2 = nullptr;
    QColorDialog* ColorDialog = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildParents(QWidget* owner);
    void BuildPerson(QWidget* owner);
    void BuildPersonPages();
    void BuildPartnerships(QWidget* owner);
    void BuildPartnerPages();
    // Connects the partnership's fields and the four descriptions.
    void ConnectFamilyData();
    void ConnectRelatives();
    void ConnectRecords();
    void ConnectLinks();
    void OpenListedPerson(const QListWidget* list);
    // A request of the godparent and witness lists: the list's entries, the
    // parents, the person and the tab's partner left out; no presets.
    TPersonPickRequest LinkRequest(TPersonLinkMode mode, const QListWidget* list);
    void RemoveListedLink(QListWidget* list, QWidget* page, QPushButton* del, QPushButton* edit,
                          const std::function<bool(int32_t id)>& remove);
    // Double click and Enter in a list run its opening command.
    void SetListOpener(QListWidget* list, std::function<void()> open);
    std::map<const QObject*, std::function<void()>> listOpeners_;
    // The double clicks on the parents and the Enter key in the relatives'
    // lists; true when the event was handled.
    bool RelativesEvent(QObject* watched, QEvent* event);
    // The window filled again for its person, or for a relative, in place.
    void Refill();
    void Navigate(int32_t persID);
    // The picker opened with the editor's modal result 8 meanwhile.
    void OpenPicker(const TPersonPickRequest& request);
    void NewParent(bool father);
    // A page of a page control with its list and the three list buttons.
    QWidget* AddListPage(QTabWidget* pages, const char* pageName, const QString& caption, const char* listName,
                         QListWidget*& list, const char* newName, QPushButton*& btnNew, const char* delName,
                         QPushButton*& btnDel, const char* editName, QPushButton*& btnEdit, QWidget* below = nullptr);
    QWidget* AddMemoPage(QTabWidget* pages, const char* pageName, const QString& caption, const char* memoName,
                         QPlainTextEdit*& memo);
    // Watches a page control's pages so that their tabs show their marks.
    void WatchPageMarks(QTabWidget* pages);
    void ShowPageMark(QWidget* page);
    void ShowAllPageMarks();

    void FillParents();
    void FillPersonData();
    void FillFontList();
    // Connects the change, key and font handlers (edit_person_form_input_aids.cpp).
    void ConnectInputAids();
    // Key down and key press of the fields with input aids; true when the
    // event was handled.
    bool InputAidsEvent(QObject* watched, QEvent* event);
    void CompleteInput(QObject* sender);
    // Puts the sample onto the header panel.
    void ShowFontSample();
    // The font list's text (or, with no entry selected, the name given)
    // becomes the sample's font name; the sample is saved when it differs
    // from the default font and colours, else the person's keys are removed.
    void ApplyFontList(const std::string& nameWhenNoEntry);
    void ChooseSampleColor(bool background);
    void ShowCompleteRecord(bool family);
    std::set<const QObject*> keyDownFields_;
    std::set<const QObject*> enterFields_;
    QColor lastChosenColor_;
    QString headerFamily_;
    void BuildPartnerTabs();
    void RemoveSecretPages();
    // The member list of a family: whether the binding answered.
    bool ReadMembers(int32_t famID, TStringObjectList& members);
    // The person's own families, ordered as texts.
    TStringObjectList SortedFamilies(int32_t persID);
    // The family of the selected tab when person and partner are its partners,
    // 0 otherwise.
    int32_t FamilyOfSelectedTab(int32_t partnerID);
    int32_t SelectedPartnerID() const;

    // The fields of limited length; a stored text longer than the limit is
    // shown whole, the hint tells when one is full.
    void SetLimitedText(QLineEdit* edit, const std::string& text);
    void UpdateLengthHint();
    std::vector<QLineEdit*> limitedEdits_;
    // The person's fields as last filled or stored.
    TPersonFields storedFields_;
    // Set while Escape or the close box ends the window: no field is stored
    // then. Cleared when the window is filled again.
    bool cancelling_ = false;

    const TImageList* marks_ = nullptr;
    struct TFieldExit {
        QPointer<QObject> Field;
        std::function<void(QObject*)> Handler;
    };
    const std::function<void(QObject*)>* FieldExitOf(const QObject* field) const;
    std::map<const QObject*, TFieldExit> fieldExits_;
    std::set<const QAbstractButton*> commands_;
    struct TAvailability {
        std::function<bool()> Available;
        bool AddButton = false;
    };
    std::map<QAbstractButton*, TAvailability> availability_;
};

// The maker's web address that ends the questionnaire's letter; the program
// sets it at start-up (empty: no address).
std::string& QuestionnaireMakerAddress();

// The message of a settings file of the editor that could not be written,
// with its full path.
void ReportFileNotWritten(const std::string& fileName);

// The program's one person editor.
extern QPointer<TfrmEditPersonForm> frmEditPersonForm;

// Makes the editor anew while it is hidden, so that a changed setting (the
// confidential pages) takes effect; the options dialog calls it after its
// changes. Nothing happens while the editor is shown.
void RecreateEditPersonForm();

// The standard caption of a person of the editor's lists: life dates on,
// shortened given names, ID prefix and relationship text as set.
std::string StandardPersonCaption(const TPersRec& person);

} // namespace tavlo
