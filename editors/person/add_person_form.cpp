/*
 * Lets the user pick an existing person from a list or create a new one, and then links that
 * person to a subject in the database library. Each Pick* entry records the IDs it needs and a
 * link mode, then calls Open. Open resets the fields, writes the presets with history completion
 * switched off, loads the list of persons filtered by sex and years, removes excluded entries and
 * shows the dialog modally. Picking goes from the panel's SelectRequested to
 * btnClientClientSelectOKClick and LinkPerson. Creating goes from CreatePerson to ChangePerson
 * with every field, then LinkPerson, and the name cache is cleared. Both paths end in done, which
 * empties the panel's person store.
 */
#include "editors/person/add_person_form.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/auto_complete.h"
#include "core/ui/one_line_input.h"
#include "editors/person/new_person_name.h"
#include "editors/person/person_pick_panel.h"
#include "editors/person/sex_radio_row.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>

namespace tavlo {

// The one instance used by callers; it stays null until it is assigned elsewhere.
TfrmAddPersonForm* frmAddPersonForm = nullptr;

namespace {

// Used as QLineEdit::maxLength, which counts UTF-16 units rather than characters.
constexpr int kFieldLength = 80;
// A modal result that no handler of the window sets; a close request while
// it stands is refused, as in every small dialog of the program.
constexpr int kRefusedResult = 8;

// Trimmed text of a field, used for the full name and for every field that ChangePerson writes.
QString Trimmed(const QLineEdit* edit)
{
    return edit->text().trimmed();
}

// Converts to the std::string form that the library calls take, as UTF-8 bytes.
std::string Std(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Builds three parts from top to bottom: the pick panel, the create half on pnlClientClientBottom,
// and the cancel bar.
TfrmAddPersonForm::TfrmAddPersonForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmAddPersonForm");
    setWindowTitle(QString::fromUtf8("Person auswählen / anlegen"));

    pnlClientClientClient = new TPersonPickPanel(this);
    // A request from the panel (for example a double click, if the panel sends one) selects and
    // links the person as the OK path does.
    connect(pnlClientClientClient, &TPersonPickPanel::SelectRequested, this,
            [this] { btnClientClientSelectOKClick(); });

    pnlClientClientBottom = new QWidget(this);
    pnlClientClientBottom->setObjectName("pnlClientClientBottom");
    QWidget* bottom = pnlClientClientBottom;
    // Each edit must be a direct child of the bottom panel, because eventFilter recognises create
    // fields only by that parent.
    const auto edit = [this, bottom](const char* name) {
        auto* e = new QLineEdit(bottom);
        e->setObjectName(name);
        e->setMaxLength(kFieldLength);
        BlankTypedTabs(e);
        // The filter handles leaving the field (history, call names), delete keys (completion) and
        // Enter (create).
        e->installEventFilter(this);
        // Every change runs history completion and then rebuilds the full name shown below.
        connect(e, &QLineEdit::textChanged, this, [this, e] { edtClientClientChange(e); });
        return e;
    };
    edtClientClientPreName = edit("edtClientClientPreName");
    edtClientClientSurName = edit("edtClientClientSurName");
    edtClientClientTITL = edit("edtClientClientTITL");
    edtClientClientNPFX = edit("edtClientClientNPFX");
    edtClientClientSPFX = edit("edtClientClientSPFX");
    edtClientClientNSFX = edit("edtClientClientNSFX");
    edtClientClientNICK = edit("edtClientClientNICK");
    edtClientClientGeburtDate_ = edit("edtClientClientGeburtDate_");
    edtClientClientGeburtOrt_ = edit("edtClientClientGeburtOrt_");
    edtClientClientTaufeDate_ = edit("edtClientClientTaufeDate_");
    edtClientClientTaufeOrt_ = edit("edtClientClientTaufeOrt_");
    edtClientClientReligion_ = edit("edtClientClientReligion_");
    edtClientClientBeruf_ = edit("edtClientClientBeruf_");
    edtClientClientTodDate_ = edit("edtClientClientTodDate_");
    edtClientClientTodOrt_ = edit("edtClientClientTodOrt_");
    edtClientClientBestattungDate_ = edit("edtClientClientBestattungDate_");
    edtClientClientBestattungOrt_ = edit("edtClientClientBestattungOrt_");

    // The list cannot be edited; FillCallNames fills it from the given names when the given-name
    // field is left, so a call name is always one of those names or empty.
    cbxClientClientCALL = new QComboBox(bottom);
    cbxClientClientCALL->setObjectName("cbxClientClientCALL");
    cbxClientClientCALL->setEditable(false);
    // The filter is installed only so that Enter in the combo creates the person.
    cbxClientClientCALL->installEventFilter(this);

    TSexRadios sex;
    // eventFilter treats a radio button as part of the create half only when its parent's parent
    // is the bottom panel.
    QWidget* sexBox = MakeSexRadioRow(bottom, this, "Unbest.", sex);
    rbtClientClientSexMale = sex.Male;
    rbtClientClientSexFeMale = sex.FeMale;
    rbtClientClientSexNone = sex.None;
    rbtClientClientSexInterSex = sex.InterSex;
    // This is only the default; Open replaces it whenever the caller passes a Sex of 3 or less.
    rbtClientClientSexMale->setChecked(true);

    // A read-only, unfocusable display of the assembled name. It is two text lines tall plus 8
    // pixels, so a long name wraps instead of scrolling.
    memClientClientBottomNAME = new QPlainTextEdit(bottom);
    memClientClientBottomNAME->setObjectName("memClientClientBottomNAME");
    memClientClientBottomNAME->setReadOnly(true);
    memClientClientBottomNAME->setFrameShape(QFrame::NoFrame);
    memClientClientBottomNAME->setFocusPolicy(Qt::NoFocus);
    memClientClientBottomNAME->setBackgroundRole(QPalette::Button);
    memClientClientBottomNAME->viewport()->setAutoFillBackground(false);
    QFont bold = memClientClientBottomNAME->font();
    bold.setBold(true);
    memClientClientBottomNAME->setFont(bold);
    // Replaced by UpdateFullName in Open before the dialog is shown.
    memClientClientBottomNAME->setPlainText("Der volle Name...");
    memClientClientBottomNAME->setFixedHeight(memClientClientBottomNAME->fontMetrics().lineSpacing() * 2 + 8);

    btnClientClientCreateOK = new QPushButton("Anlegen", bottom);
    btnClientClientCreateOK->setObjectName("btnClientClientCreateOK");
    btnClientClientCreateOK->setAutoDefault(false);
    connect(btnClientClientCreateOK, &QPushButton::clicked, this, [this] { btnClientClientCreateOKClick(); });

    // Create half: names on the left, name extensions in the middle, events
    // on the right.
    auto* grid = new QGridLayout(bottom);
    const auto label = [bottom](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), bottom);
        l->setObjectName(name);
        return l;
    };
    // Without a second widget the first one spans three columns. For example, pair(0, 0, ...)
    // places the label in column 0 and the edit across columns 1 to 3. With a second widget the
    // layout is label, date, "in", place, e.g. columns 4, 5, 6 and 7 for the event rows.
    const auto pair = [&](int row, int column, QLabel* l, QWidget* first, QLabel* mid = nullptr,
                          QWidget* second = nullptr) {
        grid->addWidget(l, row, column);
        if (!second) {
            grid->addWidget(first, row, column + 1, 1, 3);
            return;
        }
        grid->addWidget(first, row, column + 1);
        grid->addWidget(mid, row, column + 2);
        grid->addWidget(second, row, column + 3);
    };
    pair(0, 0, label("lblClientClientPreName", "Vorname :"), edtClientClientPreName);
    pair(1, 0, label("lblClientClientSurName", "Nachname :"), edtClientClientSurName);
    pair(2, 0, label("lblClientClientSex", "Geschlecht :"), sexBox);
    pair(3, 0, label("lblClientClientCALL", "Rufname :"), cbxClientClientCALL);
    pair(4, 0, label("lblClientClientNICK", "Spitzname (Uschi, Hein, ...) :"), edtClientClientNICK);
    pair(5, 0, label("lblClientClientTITL", "Titel (Fürst, König, ...) :"), edtClientClientTITL);
    pair(6, 0, label("lblClientClientNPFX", "Namensvorsatz (Dr., Prof., ...) :"), edtClientClientNPFX);
    pair(7, 0, label("lblClientClientSPFX", "Nachnamensvorsatz (von, von der, ...) :"), edtClientClientSPFX);
    pair(8, 0, label("lblClientClientNSFX", "Nachnamensnachsatz (auf Gut Lehn, ...) :"), edtClientClientNSFX);
    pair(0, 4, label("lblClientClientGeburt_", "Geburt :"), edtClientClientGeburtDate_,
         label("lblClientClientGeburtIn_", "in"), edtClientClientGeburtOrt_);
    pair(1, 4, label("lblClientClientTaufe_", "Taufe :"), edtClientClientTaufeDate_,
         label("lblClientClientTaufeIn_", "in"), edtClientClientTaufeOrt_);
    pair(2, 4, label("lblClientClientReligionBeruf_", "Religion/Beruf :"), edtClientClientReligion_,
         label("lblClientClientSlash_", "/"), edtClientClientBeruf_);
    pair(3, 4, label("lblClientClientTod_", "Tod :"), edtClientClientTodDate_, label("lblClientClientTodIn_", "in"),
         edtClientClientTodOrt_);
    pair(4, 4, label("lblClientClientBestattung_", "Bestattung :"), edtClientClientBestattungDate_,
         label("lblClientClientBestattungIn_", "in"), edtClientClientBestattungOrt_);
    // The name display covers rows 6 and 7 under the event rows, in columns 4 to 7.
    grid->addWidget(memClientClientBottomNAME, 6, 4, 2, 4);
    grid->addWidget(btnClientClientCreateOK, 8, 7);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 2);

    pnlClientBottom = new QWidget(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    btnClientBottomCancel = new QPushButton("Abbruch", pnlClientBottom);
    btnClientBottomCancel->setObjectName("btnClientBottomCancel");
    btnClientBottomCancel->setAutoDefault(false);
    // reject goes through done, so cancelling also clears the panel's person store.
    connect(btnClientBottomCancel, &QPushButton::clicked, this, &TfrmAddPersonForm::reject);
    auto* bar = new QHBoxLayout(pnlClientBottom);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    bar->addWidget(btnClientBottomCancel);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    // A stretch factor of 1 gives all the extra height to the list; the create half keeps its
    // natural height.
    layout->addWidget(pnlClientClientClient, 1);
    layout->addWidget(separator);
    layout->addWidget(pnlClientClientBottom);
    layout->addWidget(pnlClientBottom);
    resize(980, 720);
}

TfrmAddPersonForm::~TfrmAddPersonForm() = default;

// ---- Entries -----------------------------------------------------------------

void TfrmAddPersonForm::PickParent(int32_t OtherParentID, const std::string& Surname, const std::string& Title,
                                   const std::string& SurnamePrefix, const std::string& NameSuffix,
                                   const std::string& CallName, const std::string& NamePrefix,
                                   const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t SubjectID,
                                   int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude)
{
    // FParent1ID holds the other parent. LinkPerson uses it to look up the family of the subject
    // and that parent.
    FParent1ID = OtherParentID;
    FSubjectID = SubjectID;
    FLinkMode = TPersonLinkMode::plmParent;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, &Exclude);
}

void TfrmAddPersonForm::PickPartner(const std::string& Surname, const std::string& Title,
                                    const std::string& SurnamePrefix, const std::string& NameSuffix,
                                    const std::string& CallName, const std::string& NamePrefix,
                                    const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t SubjectID,
                                    int32_t FromYear, int32_t ToYear)
{
    FSubjectID = SubjectID;
    FLinkMode = TPersonLinkMode::plmNewPartner;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, nullptr);
}

// Only the family and the partner being replaced are recorded; LinkPerson swaps that partner for
// the chosen person.
void TfrmAddPersonForm::PickReplacementPartner(int32_t FamilyID, const std::string& Surname,
                                               const std::string& Title, const std::string& SurnamePrefix,
                                               const std::string& NameSuffix, const std::string& CallName,
                                               const std::string& NamePrefix, const std::string& Nickname,
                                               uint8_t Sex, bool SexChoosable, int32_t PresentPartnerID,
                                               int32_t FromYear, int32_t ToYear)
{
    FFamID = FamilyID;
    FPresentPartnerID = PresentPartnerID;
    FLinkMode = TPersonLinkMode::plmReplacePartner;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, nullptr);
}

// Both parents and their family are recorded, so the chosen person becomes a child of that family.
void TfrmAddPersonForm::PickChild(int32_t FamilyID, const std::string& Surname, const std::string& Title,
                                  const std::string& SurnamePrefix, const std::string& NameSuffix,
                                  const std::string& CallName, const std::string& NamePrefix,
                                  const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t Parent1ID,
                                  int32_t Parent2ID, int32_t FromYear, int32_t ToYear,
                                  const TStringObjectList& Exclude)
{
    FFamID = FamilyID;
    FParent1ID = Parent1ID;
    FParent2ID = Parent2ID;
    FLinkMode = TPersonLinkMode::plmChild;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, &Exclude);
}

void TfrmAddPersonForm::PickGodparent(const std::string& Surname, const std::string& Title,
                                      const std::string& SurnamePrefix, const std::string& NameSuffix,
                                      const std::string& CallName, const std::string& NamePrefix,
                                      const std::string& Nickname, uint8_t Sex, bool SexChoosable,
                                      int32_t SubjectID, int32_t FromYear, int32_t ToYear,
                                      const TStringObjectList& Exclude)
{
    FSubjectID = SubjectID;
    FLinkMode = TPersonLinkMode::plmGodparent;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, &Exclude);
}

// The subject is stored as for a godparent, but LinkPerson passes the two IDs in the opposite
// order.
void TfrmAddPersonForm::PickGodchild(const std::string& Surname, const std::string& Title,
                                     const std::string& SurnamePrefix, const std::string& NameSuffix,
                                     const std::string& CallName, const std::string& NamePrefix,
                                     const std::string& Nickname, uint8_t Sex, bool SexChoosable,
                                     int32_t SubjectID, int32_t FromYear, int32_t ToYear,
                                     const TStringObjectList& Exclude)
{
    FSubjectID = SubjectID;
    FLinkMode = TPersonLinkMode::plmGodchild;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, &Exclude);
}

void TfrmAddPersonForm::PickWitness(const std::string& Surname, const std::string& Title,
                                    const std::string& SurnamePrefix, const std::string& NameSuffix,
                                    const std::string& CallName, const std::string& NamePrefix,
                                    const std::string& Nickname, uint8_t Sex, bool SexChoosable, int32_t FamilyID,
                                    int32_t FromYear, int32_t ToYear, const TStringObjectList& Exclude)
{
    // FSubjectID holds a family ID in this mode; LinkPerson adds the witness to that family.
    FSubjectID = FamilyID;
    FLinkMode = TPersonLinkMode::plmWitness;
    Open(Surname, Title, SurnamePrefix, NameSuffix, CallName, NamePrefix, Nickname, Sex, SexChoosable, FromYear,
         ToYear, &Exclude);
}

// ---- Opening -----------------------------------------------------------------

void TfrmAddPersonForm::Open(const std::string& Surname, const std::string& Title, const std::string& SurnamePrefix,
                             const std::string& NameSuffix, const std::string& CallName,
                             const std::string& NamePrefix, const std::string& Nickname, uint8_t Sex,
                             bool SexChoosable, int32_t FromYear, int32_t ToYear, const TStringObjectList* Exclude)
{
    // Translation and font size are applied on every opening, because the single instance is
    // reused.
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    TPersonPickPanel* pick = pnlClientClientClient;
    // The list is emptied first, so the panel shows no entries from the previous opening while the
    // fields are reset.
    pick->SetList({});

    // Only the given names and the event fields are cleared. Surname, title and the name
    // extensions are overwritten by the presets below.
    for (QLineEdit* e : {edtClientClientPreName, edtClientClientGeburtDate_, edtClientClientGeburtOrt_,
                         edtClientClientTaufeDate_, edtClientClientTaufeOrt_, edtClientClientReligion_,
                         edtClientClientBeruf_, edtClientClientTodDate_, edtClientClientTodOrt_,
                         edtClientClientBestattungDate_, edtClientClientBestattungOrt_})
        e->clear();
    cbxClientClientCALL->clear();

    // The presets must not be completed from the histories: the switch is
    // off while they are written and comes back on every way out.
    {
        // The user's setting is saved in a member. The Restore guard writes it back when the block
        // ends, even if a call inside it throws.
        FSavedExtendedInput = CoreSettings().AllowExtendedInput;
        CoreSettings().AllowExtendedInput = false;
        struct Restore {
            bool& setting;
            bool saved;
            ~Restore() { setting = saved; }
        } restore{CoreSettings().AllowExtendedInput, FSavedExtendedInput};
        edtClientClientSurName->setText(QString::fromStdString(Surname));
        edtClientClientTITL->setText(QString::fromStdString(Title));
        edtClientClientSPFX->setText(QString::fromStdString(SurnamePrefix));
        edtClientClientNSFX->setText(QString::fromStdString(NameSuffix));
        // The call-name list is empty here, so nothing gets selected.
        cbxClientClientCALL->setCurrentIndex(cbxClientClientCALL->findText(QString::fromStdString(CallName)));
        edtClientClientNPFX->setText(QString::fromStdString(NamePrefix));
        edtClientClientNICK->setText(QString::fromStdString(Nickname));
        // Called explicitly because setText emits no change when the text stays the same. On a
        // first opening with every preset empty, the display would otherwise still show its
        // placeholder.
        UpdateFullName();
    }

    TStringObjectList persons;
    if (TavloImport)
        TavloImport->GetAllPersonsName(persons, Sex, FromYear, ToYear, AddPersIDToName);
    std::vector<TPersonListEntry> entries = SortedPersonEntries(persons);
    // Parent, child, godparent, godchild and witness openings pass an exclusion list; partner
    // openings pass none.
    if (Exclude)
        ExcludePersonEntries(entries, *Exclude);
    pick->SetList(std::move(entries));
    pick->SelectFirst();
    pick->KeepAllPersons();
    pick->timFilterTimer();

    QRadioButton* const sexButtons[] = {rbtClientClientSexNone, rbtClientClientSexMale, rbtClientClientSexFeMale,
                                        rbtClientClientSexInterSex};
    // A Sex above 3 indexes no button and leaves the previous choice checked.
    if (Sex <= 3)
        sexButtons[Sex]->setChecked(true);
    for (QRadioButton* r : sexButtons)
        r->setEnabled(SexChoosable);
    // Stored unchanged, including values above 3. Parent and partner links pass it to the library.
    FSexCode = Sex;

    // The modal result is not returned; the Pick* entries give their callers nothing.
    ShowModal();
}

void TfrmAddPersonForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    FormShow();
}

void TfrmAddPersonForm::FormShow()
{
    // Each time the dialog is shown, the keyboard starts in the pick list rather than in the
    // create fields.
    pnlClientClientClient->lbxClientClient->setFocus();
}

void TfrmAddPersonForm::done(int result)
{
    if (result == kRefusedResult)
        return;
    // The person store is cleared for every result that closes the dialog, whether accepted or
    // cancelled.
    pnlClientClientClient->ClearAllPersons();
    TModalDialog::done(result);
}

// ---- Select, link and create ------------------------------------------------------

void TfrmAddPersonForm::btnClientClientSelectOKClick()
{
    // An OK without a selection still closes as accepted, and nothing is linked.
    if (pnlClientClientClient->HasSelection())
        LinkPerson(pnlClientClientClient->SelectedID());
    done(QDialog::Accepted);
}

// Each mode reads only the members its Pick* entry sets, plus FSexCode from Open, so values left
// over from earlier openings in other modes are never used.
void TfrmAddPersonForm::LinkPerson(int32_t persId)
{
    if (!TavloImport)
        return;
    TTavloImport& db = *TavloImport;
    switch (FLinkMode) {
    case TPersonLinkMode::plmParent: {
        // The third member is given as 0. The ID found is passed on unchecked, together with the
        // sex code.
        const int32_t famId = db.FindFamilyByMembers(FSubjectID, FParent1ID, 0);
        db.AssignParentToPerson(FSubjectID, persId, famId, FSexCode);
        break;
    }
    case TPersonLinkMode::plmNewPartner:
        db.AssignSpouseToPerson(FSubjectID, persId, FSexCode);
        break;
    case TPersonLinkMode::plmReplacePartner:
        db.ReplaceSpouseOfPerson(FFamID, FPresentPartnerID, persId);
        break;
    case TPersonLinkMode::plmChild:
        db.AssignParentsToPerson(FFamID, FParent1ID, FParent2ID, persId);
        break;
    case TPersonLinkMode::plmGodparent:
        db.AddGodparentToPers(FSubjectID, persId);
        break;
    case TPersonLinkMode::plmWitness:
        db.AddWitnessToFam(FSubjectID, persId);
        break;
    case TPersonLinkMode::plmGodchild:
        // The roles are reversed: the chosen person is the one who receives the subject as
        // godparent.
        db.AddGodparentToPers(persId, FSubjectID);
        break;
    }
}

void TfrmAddPersonForm::btnClientClientCreateOKClick()
{
    // IsPersonName decides from both raw texts; on a refusal the dialog stays open and nothing is
    // sent to the library.
    if (!IsPersonName(edtClientClientPreName->text(), edtClientClientSurName->text())) {
        ShowPlainMessageBox(NLSObject.GetText("Errors", "EmptyPersonEntry", "Die Person muss einen Namen haben!"));
        return;
    }
    const std::string sex =
        CheckedSexLetter(rbtClientClientSexMale, rbtClientClientSexFeMale, rbtClientClientSexInterSex);
    // Without the library the click does nothing, and the dialog stays open.
    if (!TavloImport)
        return;
    TTavloImport& db = *TavloImport;
    // The reply is the new person's ID as text. It is used both as text for ChangePerson and
    // parsed for the links.
    const std::string id = db.CreatePerson(Std(edtClientClientPreName->text()), Std(edtClientClientSurName->text()), sex);
    int32_t persId = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), persId);
    // The whole reply must be an integer: "57" gives 57, while "", "57a" and "57 " are refused.
    if (id.empty() || error != std::errc() || end != id.data() + id.size()) {
        // Nothing was created or linked; the user is told so and keeps what
        // was typed.
        db.ClearPersonNameCache();
        ShowMessageDialog(NLSObject.GetText("Errors", "ECreatePerson", "Die Person konnte nicht angelegt werden!"),
                          mtError, mbOK);
        return;
    }
    TPersRec stored;
    // The stored record supplies the names as the library keeps them. They are written back unless
    // the matching field is blank.
    db.GetPersByID(persId, stored);
    const auto t = [](const QLineEdit* e) { return Std(Trimmed(e)); };
    // A person without given names (or without a surname) reads back with
    // a placeholder ("NN"); writing that back would store it as the
    // person's name.
    const std::string givenNames = Trimmed(edtClientClientPreName).isEmpty() ? std::string() : Trim(stored.GivenNames);
    const std::string surname = Trimmed(edtClientClientSurName).isEmpty() ? std::string() : Trim(stored.Surname);
    // The stored names and every trimmed field are written in one call. The call name is empty
    // when no entry is selected (index -1) and also when the empty first entry is chosen.
    db.ChangePerson(id, surname, givenNames, t(edtClientClientGeburtDate_),
                    t(edtClientClientGeburtOrt_), t(edtClientClientTodDate_), t(edtClientClientTodOrt_),
                    t(edtClientClientReligion_), t(edtClientClientBeruf_), t(edtClientClientTaufeDate_),
                    t(edtClientClientTaufeOrt_), t(edtClientClientBestattungDate_),
                    t(edtClientClientBestattungOrt_), sex, t(edtClientClientTITL), t(edtClientClientNPFX),
                    t(edtClientClientNICK), t(edtClientClientSPFX), t(edtClientClientNSFX),
                    Std(cbxClientClientCALL->currentIndex() < 0 ? QString() : cbxClientClientCALL->currentText().trimmed()));
    // The link is made only after the record is complete. The cache is cleared afterwards, so
    // later name lists include the new person.
    LinkPerson(persId);
    db.ClearPersonNameCache();
    done(QDialog::Accepted);
}

// ---- Create half: completion, full name, histories --------------------------------

namespace {

// Any field not named here falls through to ehDate: the dates, the title, both prefixes, the
// suffix and the religion.
uint8_t HistoryKind(const TfrmAddPersonForm& f, const QLineEdit* e)
{
    if (e == f.edtClientClientPreName || e == f.edtClientClientSurName || e == f.edtClientClientNICK)
        return ehName;
    if (e == f.edtClientClientGeburtOrt_ || e == f.edtClientClientTaufeOrt_ || e == f.edtClientClientTodOrt_ ||
        e == f.edtClientClientBestattungOrt_)
        return ehPlace;
    if (e == f.edtClientClientBeruf_)
        return ehOccupation;
    return ehDate;
}

} // namespace

void TfrmAddPersonForm::edtClientClientChange(QLineEdit* sender)
{
    // A null sender skips completion, but the full name is still rebuilt.
    if (sender)
        AutoCompleteEdit(sender, FDeleteKeyPressed, HistoryKind(*this, sender), CoreSettings().AllowExtendedInput);
    UpdateFullName();
}

void TfrmAddPersonForm::UpdateFullName()
{
    // Empty fields leave double spaces, which are collapsed and trimmed afterwards. For example,
    // given name "Anna" and surname "Berg" with everything else empty builds "  Anna  Berg ",
    // which becomes "Anna Berg".
    std::string name = Std(Trimmed(edtClientClientTITL)) + " " + Std(Trimmed(edtClientClientNPFX)) + " " +
                       Std(Trimmed(edtClientClientPreName)) + " ";
    const std::string nick = Std(Trimmed(edtClientClientNICK));
    // A nickname appears in parentheses after the given names, as in "Anna (Uschi) Berg".
    if (!nick.empty())
        name += "(" + nick + ") ";
    name += Std(Trimmed(edtClientClientSPFX)) + " " + Std(Trimmed(edtClientClientSurName)) + " " +
            Std(Trimmed(edtClientClientNSFX));
    name = Trim(ReplaceAll("  ", " ", name, false));
    memClientClientBottomNAME->setPlainText(QString::fromStdString(name));
}

void TfrmAddPersonForm::edtClientClientAllExit(QLineEdit* sender)
{
    // Every create field adds its text to its history. Leaving the given names also rebuilds the
    // call-name list and keeps the current choice where it still exists.
    AddEditHistoryEntry(Std(sender->text()), HistoryKind(*this, sender));
    if (sender == edtClientClientPreName)
        FillCallNames(cbxClientClientCALL->currentText());
}

void TfrmAddPersonForm::FillCallNames(const QString& previous)
{
    cbxClientClientCALL->clear();
    // The empty first entry allows "no call name" to be chosen explicitly.
    cbxClientClientCALL->addItem(QString());
    std::string rest = Std(edtClientClientPreName->text());
    while (!rest.empty())
        cbxClientClientCALL->addItem(QString::fromStdString(NextToken(' ', rest, true)));
    // If the previous choice is no longer among the given names, findText returns -1 and nothing
    // is selected.
    cbxClientClientCALL->setCurrentIndex(cbxClientClientCALL->findText(previous));
}

void TfrmAddPersonForm::edtClientClientNameKeyPress()
{
    // The focus moves first, so the field's exit (history, call names) runs
    // before the person is created.
    btnClientClientCreateOK->setFocus();
    btnClientClientCreateOKClick();
}

bool TfrmAddPersonForm::eventFilter(QObject* watched, QEvent* e)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only line edits whose direct parent is the bottom panel count; edits elsewhere, such as in
    // the pick panel, fall through to the base filter.
    const bool isCreateEdit = edit && edit->parent() == pnlClientClientBottom;
    if (isCreateEdit && e->type() == QEvent::FocusOut)
        edtClientClientAllExit(edit);
    if (isCreateEdit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The flag is handed by reference to AutoCompleteEdit on the next text change.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            FDeleteKeyPressed = true;
    }
    if (IsEnterKeyPress(e)) {
        // Enter in a field or in the combo moves the focus away first, so that field's exit runs
        // before the person is created.
        if (isCreateEdit || watched == cbxClientClientCALL) {
            edtClientClientNameKeyPress();
            return true;
        }
        // Enter on a sex radio creates at once; no edit has focus, so there is no exit to run
        // first.
        if (qobject_cast<QRadioButton*>(watched) && watched->parent() &&
            watched->parent()->parent() == pnlClientClientBottom) {
            btnClientClientCreateOKClick();
            return true;
        }
    }
    // Everything else, including Enter in the pick list, goes to the base filter.
    return TModalDialog::eventFilter(watched, e);
}

} // namespace tavlo
