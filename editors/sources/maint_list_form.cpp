/*
 * Serves one list window shape for sources, repositories and multimedia objects. TMaintListForm
 * holds the list, the filter and the edit, new and delete buttons, while each subclass reads,
 * edits, creates and deletes its records through TavloImport and supplies a TMaintKind of
 * captions, flags and message texts. Execute loads the names, sorts them ignoring letter case and
 * takes a copy in allNames_; the filter timer then rebuilds the visible list from that copy.
 * Editing reloads from the library, adding inserts at the sorted place and deleting removes from
 * both the list and the copy. The object window adds a delayed preview of the selected entry and a
 * check of all files.
 */
#include "editors/sources/maint_list_form.h"

#include "core/shared_records.h"
#include "core/text_trim.h"
#include "core/ui/window_helpers.h"
#include "core/utf8.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/edit_repo_form.h"
#include "editors/sources/name_characters.h"
#include "editors/sources/view_source_form.h"
#include "kernel/media_picture.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

QPointer<TfrmMaintSourceForm> frmMaintSourceForm;
QPointer<TfrmMaintRepoForm> frmMaintRepoForm;
QPointer<TfrmMaintObjectForm> frmMaintObjectForm;

namespace {

// Both timers wait this many milliseconds after the last keystroke or row change before they act.
constexpr int kDelay = 300;
// Passed to GetAnyStringFromUser as the maximum length of a new name.
constexpr int kNameLength = 48;
constexpr int kPreviewSize = 140;

const TMaintKind SourceKind{
    "frmMaintSourceForm",
    "Quellen editieren...",
    552,
    "Ok",
    true,
    true,
    {"Errors", "SourceNotAvailabel", "Daten zur Quelle konnten nicht gelesen werden!"},
    {"CommonTXT", "TNameOfSource", "Name der Quelle..."},
    {"CommonTXT", "TGetSourceNameLabelCaption", "Name der Quelle :"},
    {"Errors", "EmptySourceEntry", "Die Quelle muss eine Bezeichnung haben!"},
    {"Errors", "ESourceAlreadyExists", "Die Quelle existiert bereits!"},
};

// The repository texts "RepoNotAvailabel" and "EmptyRepoEntry" are those the
// repository editor shipped first.
const TMaintKind RepoKind{
    "frmMaintRepoForm",
    "Standorte editieren...",
    554,
    "Ok",
    false,
    false,
    {"Errors", "RepoNotAvailabel", "Daten zum Ort konnten nicht gelesen werden!"},
    {"CommonTXT", "TNameOfRepo", "Name des Ortes..."},
    {"CommonTXT", "TGetRepoNameLabelCaption", "Name des Ortes :"},
    {"Errors", "EmptyRepoEntry", "Der Aufbewahrungsort muss eine Bezeichnung haben!"},
    {"Errors", "ERepoAlreadyExists", "Der Aufbewahrungsort existiert bereits!"},
};

const TMaintKind ObjectKind{
    "frmMaintObjectForm",
    "Multimediaeinträge editieren...",
    552,
    "OK",
    false,
    true,
    {"Errors", "ObjectNotAvailabel", "Daten zum Objekt konnten nicht gelesen werden!"},
    {"CommonTXT", "TNameOfObject", "Name des Objekts..."},
    {"CommonTXT", "TGetObjectNameLabelCaption", "Name des Objekts :"},
    {"Errors", "EmptyObjectEntry", "Die Multimediadatei muss eine Bezeichnung haben!"},
    {"Errors", "EObjectAlreadyExists", "Die Multimediadatei existiert bereits!"},
};

// Looks the text up by section and key, with the given default.
std::string Text(const TMaintText& text)
{
    return NLSObject.GetText(text.Section, text.Key, text.Default);
}

// autoDefault is off, so a focused list button does not take over Enter; Enter in the list is
// handled in eventFilter.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

std::vector<std::string> Texts(const TStringObjectList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Removes every bracket wherever it stands: "[Kirchenbuch]" gives "Kirchenbuch" and "a[b]" gives
// "ab".
std::string WithoutBrackets(std::string name)
{
    std::erase(name, '[');
    std::erase(name, ']');
    return name;
}

// The list's order: letter case ignored, as the user reads it.
bool ListsBefore(const QString& a, const QString& b)
{
    // Compares upper-cased copies, so "archiv" sorts before "Bibel", although a plain comparison
    // would put 'B' first.
    return UpperCase(a.toStdString()) < UpperCase(b.toStdString());
}

} // namespace

TMaintListForm::TMaintListForm(QWidget* parent, const TMaintKind& kind) : TModalDialog(parent), kind_(kind)
{
    setObjectName(kind.FormName);
    setWindowTitle(QString::fromUtf8(kind.Caption));

    lbxClientClient = new QListWidget(this);
    lbxClientClient->setObjectName("lbxClientClient");
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxClientClient->setUniformItemSizes(true);
    lblClientFilter = new QLabel("Filter:", this);
    lblClientFilter->setObjectName("lblClientFilter");
    edtClientFilter = new QLineEdit(this);
    edtClientFilter->setObjectName("edtClientFilter");
    btnClientRightEdit = Button(this, "btnClientRightEdit", "Bearbeiten");
    btnClientRightNew = Button(this, "btnClientRightNew", "Hinzufügen");
    btnClientRightDel = Button(this, "btnClientRightDel", "Löschen");
    btnOK = AddResultButton("btnOK", QString::fromUtf8(kind.OkCaption), mrOk, true);
    timFilter = new QTimer(this);
    timFilter->setObjectName("timFilter");
    timFilter->setInterval(kDelay);

    // textEdited reports only typing, so clearing the filter from code starts no timer; each
    // keystroke restarts the wait, so the filter runs once, after the last key.
    connect(edtClientFilter, &QLineEdit::textEdited, this, [this] {
        timFilter->stop();
        timFilter->start();
    });
    connect(timFilter, &QTimer::timeout, this, [this] { timFilterTimer(); });
    connect(lbxClientClient, &QListWidget::itemDoubleClicked, this, [this] { btnClientRightEditClick(); });
    connect(btnClientRightEdit, &QPushButton::clicked, this, [this] { btnClientRightEditClick(); });
    connect(btnClientRightNew, &QPushButton::clicked, this, [this] { btnClientRightNewClick(); });
    connect(btnClientRightDel, &QPushButton::clicked, this, [this] { btnClientRightDelClick(); });
    // Lets eventFilter turn Enter in the list into an edit.
    lbxClientClient->installEventFilter(this);

    rightColumn = new QVBoxLayout;
    rightColumn->addWidget(lblClientFilter);
    rightColumn->addWidget(edtClientFilter);
    rightColumn->addWidget(btnClientRightEdit);
    rightColumn->addWidget(btnClientRightNew);
    rightColumn->addWidget(btnClientRightDel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbxClientClient, 0, 0);
    grid->addLayout(rightColumn, 0, 1);
    grid->addLayout(ButtonRow({btnOK}), 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    // Width from the kind, height the same for all three windows.
    setFixedSize(kind.Width, 433);
}

int TMaintListForm::Execute()
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // Opening runs before the list is filled; the object window hides its preview here.
    Opening();
    edtClientFilter->clear();
    LoadNames();
    // ListChanged is called only when there are entries; the object window then starts its preview
    // timer.
    if (lbxClientClient->count() > 0)
        ListChanged();
    SelectFirst();
    // The copy is taken after sorting, and the filter keeps that order.
    TakeListAsAllNames();
    // With the filter just cleared, this shows every name and selects the first one.
    timFilterTimer();
    return ShowModal();
}

void TMaintListForm::LoadNames()
{
    std::vector<std::string> names = TavloImport ? ReadNames() : std::vector<std::string>();
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        entries.push_back(QString::fromStdString(name));
    // A stable sort keeps the library's order for names that differ only in letter case.
    std::stable_sort(entries.begin(), entries.end(), ListsBefore);
    lbxClientClient->clear();
    lbxClientClient->addItems(entries);
}

void TMaintListForm::TakeListAsAllNames()
{
    allNames_.clear();
    allNames_.reserve(lbxClientClient->count());
    for (int row = 0; row < lbxClientClient->count(); ++row)
        allNames_.push_back(lbxClientClient->item(row)->text());
}

void TMaintListForm::SelectFirst()
{
    const bool any = lbxClientClient->count() > 0;
    if (any)
        lbxClientClient->setCurrentRow(0);
    btnClientRightEdit->setEnabled(any);
    btnClientRightDel->setEnabled(any);
}

void TMaintListForm::timFilterTimer()
{
    timFilter->stop();
    // The filter matches any part of a name, ignoring letter case: "arch" shows "Stadtarchiv".
    const std::string filter = UpperCase(edtClientFilter->text().toStdString());
    lbxClientClient->clear();
    if (filter.empty()) {
        lbxClientClient->addItems(allNames_);
    } else {
        QStringList shown;
        for (const QString& name : allNames_)
            if (UpperCase(name.toStdString()).find(filter) != std::string::npos)
                shown.push_back(name);
        lbxClientClient->addItems(shown);
    }
    // Clearing the list dropped the selection, so the first shown entry is selected again and the
    // buttons follow whether any entry is shown.
    SelectFirst();
}

std::string TMaintListForm::SelectedEntry() const
{
    const QListWidgetItem* item = lbxClientClient->currentItem();
    // An empty string when no row is current or the current row is not selected.
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void TMaintListForm::btnClientRightEditClick()
{
    std::string name = SelectedEntry();
    // Kinds with StripForEdit look the record up without brackets.
    if (kind_.StripForEdit)
        name = WithoutBrackets(name);
    bool changed = false;
    // Also reached when no library is loaded, or when the record cannot be read.
    if (!TavloImport || !EditRecord(name, changed)) {
        ShowInfoMessage(Text(kind_.NotAvailable));
        return;
    }
    // An unchanged record keeps the list and the filter as they are.
    if (!changed)
        return;
    // The names again from the library; the filter then selects the first
    // entry it shows.
    const int remembered = lbxClientClient->currentRow();
    LoadNames();
    if (lbxClientClient->count() > 0) {
        // The remembered row is limited to the new list; e.g. row 5 with only 3 entries left
        // becomes row 2.
        lbxClientClient->setCurrentRow(std::min(remembered, lbxClientClient->count() - 1));
        ListChanged();
    }
    const bool any = lbxClientClient->count() > 0;
    btnClientRightEdit->setEnabled(any);
    btnClientRightDel->setEnabled(any);
    // The copy is taken again because the edit may have renamed or added names.
    TakeListAsAllNames();
    timFilterTimer();
}

void TMaintListForm::AddSorted(const QString& entry)
{
    // Finds the first entry that does not sort before the new one; e.g. "Archiv", "Kirche" and
    // "bibel" give row 1.
    int row = 0;
    while (row < lbxClientClient->count() && ListsBefore(lbxClientClient->item(row)->text(), entry))
        ++row;
    lbxClientClient->insertItem(row, entry);
    lbxClientClient->setCurrentRow(row);
}

void TMaintListForm::btnClientRightNewClick()
{
    // The filter is cleared so the list holds every name for the duplicate check and for the
    // insert position.
    edtClientFilter->clear();
    timFilterTimer();
    // While adding_ is set, done() ignores a close; TReset clears it on every way out of this
    // method.
    adding_ = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{adding_};
    if (GetAnyStringFromUser("", Text(kind_.InputCaption), Text(kind_.InputLabel), kNameLength) == mrOk) {
        const QString entered = frmGetAStringForm ? QString::fromStdString(frmGetAStringForm->GetEnteredText())
                                                  : QString();
        const std::string name = Trim(entered.toStdString());
        // The untrimmed input is checked, so a character that cannot be stored is refused even at
        // the ends.
        if (!NameCanBeStored(entered)) {
            // The message named the character; nothing is created.
        } else if (name.empty()) {
            ShowInfoMessage(Text(kind_.Empty));
        } else {
            // The duplicate check uses the listed form and ignores letter case: "[Taufbuch]"
            // matches "[TAUFBUCH]".
            const std::string listed = kind_.Bracketed ? "[" + name + "]" : name;
            const std::string upper = UpperCase(listed);
            bool exists = false;
            for (int row = 0; row < lbxClientClient->count() && !exists; ++row)
                exists = UpperCase(lbxClientClient->item(row)->text().toStdString()) == upper;
            if (exists)
                ShowInfoMessage(Text(kind_.Exists));
            else if (TavloImport && !CreateRecord(name).empty())
                AddSorted(QString::fromStdString(listed));
        }
        SelectFirst();
    }
    // The copy is taken after every way through, with the filter empty, so it holds the whole
    // list.
    TakeListAsAllNames();
}

void TMaintListForm::btnClientRightDelClick()
{
    const int row = lbxClientClient->currentRow();
    // Nothing happens without a selected row or a library.
    if (row < 0 || !lbxClientClient->item(row)->isSelected() || !TavloImport)
        return;
    const QString entry = lbxClientClient->item(row)->text();
    // A refused delete leaves the list and the copy untouched.
    if (!DeleteRecord(entry.toStdString()))
        return;
    // Removes the first equal name from the copy, so a later filter does not bring the entry back.
    allNames_.removeOne(entry);
    ListBoxDeleteItem(*lbxClientClient, row, btnClientRightEdit, btnClientRightDel);
    if (lbxClientClient->count() > 0)
        ListChanged();
    else
        ListEmptied();
}

void TMaintListForm::done(int result)
{
    // A close request while the name dialog is open is ignored, and the window stays.
    if (adding_)
        return;
    timFilter->stop();
    // The copy is dropped here; Execute builds it again on the next opening.
    allNames_.clear();
    TModalDialog::done(result);
}

bool TMaintListForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the list edits the selected entry and is consumed, so it does not reach the default
    // button.
    if (watched == lbxClientClient && IsEnterKeyPress(event)) {
        btnClientRightEditClick();
        return true;
    }
    return TModalDialog::eventFilter(watched, event);
}

// ---- Sources ---------------------------------------------------------------

TfrmMaintSourceForm::TfrmMaintSourceForm(QWidget* parent) : TMaintListForm(parent, SourceKind)
{
    // The stretch keeps the buttons at the top of the right column.
    rightColumn->addStretch();
}

std::vector<std::string> TfrmMaintSourceForm::ReadNames()
{
    TStringObjectList names;
    TavloImport->GetSourceNames(names);
    return Texts(names);
}

bool TfrmMaintSourceForm::EditRecord(const std::string& name, bool& changed)
{
    TSourceRec rec;
    TStringObjectList notes, files, pictures, citations;
    // A name no source bears comes back as an empty record.
    if (!TavloImport->GetSourceByName(name, rec, notes, files, pictures, citations) || rec.RequestName.empty())
        return false;
    // changed is false when the viewer window does not exist.
    changed = frmViewSourceForm && frmViewSourceForm->ShowSource(name, rec, citations, pictures, true, AllowSubSources);
    return true;
}

std::string TfrmMaintSourceForm::CreateRecord(const std::string& name)
{
    return TavloImport->CreateSource(name);
}

bool TfrmMaintSourceForm::DeleteRecord(const std::string& entry)
{
    TavloImport->DeleteSource(entry);
    return true;
}

// ---- Repositories ----------------------------------------------------------

TfrmMaintRepoForm::TfrmMaintRepoForm(QWidget* parent) : TMaintListForm(parent, RepoKind)
{
    rightColumn->addStretch();
}

std::vector<std::string> TfrmMaintRepoForm::ReadNames()
{
    TStringObjectList names;
    TavloImport->GetRepoNames(names);
    return Texts(names);
}

bool TfrmMaintRepoForm::EditRecord(const std::string& name, bool& changed)
{
    TRepoRec rec;
    TStringObjectList titles;
    // A name no repository bears comes back as an empty record.
    if (name.empty() || !TavloImport->GetRepoByName(name, rec, titles) || rec.Name.empty())
        return false;
    // The editor writes a stored rename into this copy, and it is compared with the old name
    // below.
    std::string stored = name;
    const int result = frmEditRepoForm ? frmEditRepoForm->EditRepo(stored, true) : 0;
    // A rename counts also when the editor was then cancelled: the list
    // would keep a name that no longer exists.
    changed = result == mrOk || stored != name;
    return true;
}

std::string TfrmMaintRepoForm::CreateRecord(const std::string& name)
{
    return TavloImport->CreateRepo(name);
}

bool TfrmMaintRepoForm::DeleteRecord(const std::string& entry)
{
    TavloImport->DeleteRepo(entry);
    return true;
}

// ---- Multimedia objects ----------------------------------------------------

TfrmMaintObjectForm::TfrmMaintObjectForm(QWidget* parent) : TMaintListForm(parent, ObjectKind)
{
    imgClientRight = new TImage(this);
    imgClientRight->setObjectName("imgClientRight");
    // A fixed square where the picture is centered and scaled in proportion.
    imgClientRight->setFixedSize(kPreviewSize, kPreviewSize);
    imgClientRight->SetCenter(true);
    imgClientRight->SetProportional(true);
    imgClientRight->SetStretch(true);
    btnClientRightProof = Button(this, "btnClientRightProof", "Alle prüfen");
    timTimer = new QTimer(this);
    timTimer->setObjectName("timTimer");
    timTimer->setInterval(kDelay);
    rightColumn->addWidget(imgClientRight, 0, Qt::AlignHCenter);
    rightColumn->addWidget(btnClientRightProof);
    rightColumn->addStretch();
    connect(timTimer, &QTimer::timeout, this, [this] { timTimerTimer(); });
    connect(btnClientRightProof, &QPushButton::clicked, this, [this] { btnClientRightProofClick(); });
    // Row changes while the window is hidden start no preview.
    connect(lbxClientClient, &QListWidget::currentRowChanged, this, [this] {
        if (isVisible()) {
            timTimer->stop();
            timTimer->start();
        }
    });
}

std::vector<std::string> TfrmMaintObjectForm::ReadNames()
{
    TStringObjectList names;
    TavloImport->GetObjectNames(names);
    return Texts(names);
}

bool TfrmMaintObjectForm::EditRecord(const std::string& name, bool& changed)
{
    TObjectRec object;
    if (name.empty() || !TavloImport->GetObjectByName(name, object) || object.Title.empty())
        return false;
    const int result = frmEditPictureForm ? frmEditPictureForm->EditMultiMediaObject(object, true, false, false) : 0;
    // The editor leaves the stored title in the record, also after a rename
    // it stored before "Abbruch".
    changed = result == mrOk || object.Title != name;
    return true;
}

std::string TfrmMaintObjectForm::CreateRecord(const std::string& name)
{
    return TavloImport->CreateObject(name);
}

bool TfrmMaintObjectForm::DeleteRecord(const std::string& entry)
{
    if (TavloImport->DeleteObject(entry))
        return true;
    ShowInfoMessage(NLSObject.GetText("Errors", "CanNotDeleteObject", "Der Eintrag konnte nicht gelöscht werden!"));
    return false;
}

void TfrmMaintObjectForm::Opening()
{
    // The preview stays hidden until the first delayed load after opening.
    timTimer->stop();
    imgClientRight->hide();
}

void TfrmMaintObjectForm::ListChanged()
{
    timTimer->stop();
    timTimer->start();
}

void TfrmMaintObjectForm::ListEmptied()
{
    timTimer->stop();
    imgClientRight->hide();
}

void TfrmMaintObjectForm::timTimerTimer()
{
    timTimer->stop();
    const std::string title = SelectedEntry();
    TObjectRec object;
    // No selection, no library or an unknown title hides the preview instead of showing a stale
    // picture.
    if (title.empty() || !TavloImport || !TavloImport->GetObjectByName(title, object)) {
        imgClientRight->hide();
        return;
    }
    LoadMediaPicture(object.FileName, ProgramDir, *imgClientRight);
}

void TfrmMaintObjectForm::btnClientRightProofClick()
{
    const int count = lbxClientClient->count();
    if (frmStammbaumProgressForm) {
        // The maximum is the last row index, matching the positions set in the loop; an empty list
        // gives -1.
        frmStammbaumProgressForm->ProgressStart("", count - 1, true);
        frmStammbaumProgressForm->ProgressSetAction(
            NLSObject.GetText("Information", "infProofMMFiles", "Prüfe Mulitimedia-Dateien ..."));
    }
    const auto mayGoOn = [] { return !frmStammbaumProgressForm || frmStammbaumProgressForm->ProgressMayGoOn(); };
    int i = 0;
    // The count is read on each round because takeItem shrinks the list; i advances only past a
    // kept entry, e.g. with 3 entries and the first readable, the former second entry is checked
    // next at row 0.
    while (i <= lbxClientClient->count() - 1 && mayGoOn()) {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetPosition(i);
        TObjectRec object;
        // Readable through to the end, nothing kept; the entries left are
        // those that point to no readable file.
        if (TavloImport && TavloImport->GetObjectByName(lbxClientClient->item(i)->text().toStdString(), object) &&
            ReadMediaFile(object.FileName))
            delete lbxClientClient->takeItem(i);
        else
            ++i;
    }
    // Asked once more after the loop, so a stop during the last entry also counts as cancelled.
    const bool cancelled = !mayGoOn();
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->close();
    if (cancelled) {
        // A cancelled check closes the window; adding_ is false here, so done() is not ignored.
        done(mrOk);
        return;
    }
    // Shown only after a complete run; the list then holds only entries whose file could not be
    // read.
    ShowInfoMessage(NLSObject.GetText(
        "CommonTXT", "infProofMMFilesDone",
        "Die Dateien wurden geprüft und Sie finden nun in der Liste die Einträge, die auf keine gültige Datei "
        "verweisen. Sie können diese Einträge löschen oder bearbeiten. Ist die Liste leer, dann sind alle Dateien "
        "lesbar."));
}

} // namespace tavlo
