/*
 * A picker dialog that links a multimedia object, by its title, to whichever target a PickFor
 * entry set: a source, a repository, a person or a family. Each entry stores its target and calls
 * Open, which records the attached titles, lists every object title from the library less those
 * and shows the window modally. The link mode set there decides which library call Link makes
 * later. Confirming a selection links that title. Creating a new title checks it, creates the
 * object, lets the picture editor complete it and then links it. A timer restarted on each change
 * delays the preview, so a picture loads only once the selection has rested.
 */
#include "editors/sources/add_object_form.h"

#include "core/utf8.h"
#include "editors/sources/edit_picture_form.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

// A QPointer, so it reads null once the form has been destroyed.
QPointer<TfrmAddObjectForm> frmAddObjectForm;

namespace {

// The preview waits 300 ms after the last filter or selection change, because each change restarts
// the timer.
constexpr int kPreviewDelay = 300;
constexpr int kPreviewSize = 140;
// The editor asks for this key with a default of its own; whichever is asked
// first stands in the language file.
const char* const kEmptyEntryDefault = "Der Eintrag muss eine Bezeichnung haben!";

// Copies the strings in list order and keeps duplicates.
std::vector<std::string> Texts(const TStringObjectList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

} // namespace

TfrmAddObjectForm::TfrmAddObjectForm(QWidget* parent)
    : TPickOrCreateForm(parent, "frmAddObjectForm", "Verweis auf Bild oder sonstige Datei auswählen / anlegen")
{
    imgClientClient = new TImage(this);
    imgClientClient->setObjectName("imgClientClient");
    imgClientClient->setFixedSize(kPreviewSize, kPreviewSize);
    imgClientClient->SetCenter(true);
    imgClientClient->SetProportional(true);
    imgClientClient->SetStretch(true);
    sideColumn->addWidget(imgClientClient);
    sideColumn->addStretch();
    timImage = new QTimer(this);
    timImage->setObjectName("timImage");
    timImage->setInterval(kPreviewDelay);
    connect(timImage, &QTimer::timeout, this, [this] { timImageTimer(); });
    setFixedSize(552, 433);
}

void TfrmAddObjectForm::PickForSource(const std::string& sourceRef, const std::string& sourceName,
                                      const TStringObjectList& attached)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    targetRef_ = sourceRef;
    targetName_ = sourceName;
    // The attached titles go only when the source can be read.
    TSourceRec source;
    TStringObjectList notes, files, titles, cited;
    // The record and the four lists read here are thrown away; the call only tests whether
    // sourceRef resolves.
    const bool readable = TavloImport && TavloImport->GetSourceByName(sourceRef, source, notes, files, titles, cited);
    Open(olmSource, attached, readable);
}

void TfrmAddObjectForm::PickForRepo(const std::string& repoName, const TStringObjectList& attached)
{
    NLSObject.TranslateForm(this);
    targetRepo_ = repoName;
    // For a repository, a person or a family, attached titles are always left out of the list.
    Open(olmRepo, attached, true);
}

void TfrmAddObjectForm::PickForPerson(int32_t persID, const TStringObjectList& attached)
{
    NLSObject.TranslateForm(this);
    personID_ = persID;
    Open(olmPerson, attached, true);
}

void TfrmAddObjectForm::PickForFamily(int32_t famID, const TStringObjectList& attached)
{
    NLSObject.TranslateForm(this);
    familyID_ = famID;
    Open(olmFamily, attached, true);
}

void TfrmAddObjectForm::Open(TObjectLinkMode mode, const TStringObjectList& attached, bool removeAttached)
{
    linkMode_ = mode;
    attached_ = Texts(attached);
    // Stops a preview that is still pending from an earlier opening.
    timImage->stop();
    TStringObjectList all;
    if (TavloImport)
        TavloImport->GetObjectNames(all);
    std::vector<std::string> names = Texts(all);
    if (removeAttached)
        for (const std::string& title : attached_)
            if (auto at = std::find(names.begin(), names.end(), title); at != names.end())
                names.erase(at);
    FillChoice(names);
    // The preview stays hidden until the timer loads a picture for a selection.
    imgClientClient->hide();
    ShowModal();
    // Once the modal loop has returned, a preview pending from the last selection must not fire on
    // the closed window.
    timImage->stop();
}

void TfrmAddObjectForm::Link(const std::string& title)
{
    // An empty title links nothing. The switch covers all four link modes.
    if (!TavloImport || title.empty())
        return;
    switch (linkMode_) {
    case olmSource:
        TavloImport->AddObjectToSource(targetRef_, title);
        break;
    case olmRepo:
        TavloImport->AddObjectToRepo(targetRepo_, title);
        break;
    case olmPerson:
        TavloImport->AddObjectToPers(personID_, title);
        break;
    case olmFamily:
        TavloImport->AddObjectToFam(familyID_, title);
        break;
    }
}

void TfrmAddObjectForm::btnClientClientSelectOKClick()
{
    // If SelectedName is empty, Link returns without a library call, and the window still closes
    // with mrOk.
    Link(SelectedName());
    CloseWith(mrOk);
}

void TfrmAddObjectForm::btnClientClientCreateOKClick()
{
    const std::optional<std::string> taken = TakeNewName();
    // Without a value nothing happens and the window stays open.
    if (!taken)
        return;
    const std::string name = *taken;
    if (name.empty()) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EmptyObjectEntry", kEmptyEntryDefault));
        return;
    }
    // Every title counts, not only those the filter shows: objects are found
    // by title, so a second object of one title could not be reached.
    const std::string upper = UpperCase(name);
    // Attached titles are compared in upper case, so a new "Foto" matches an attached "FOTO".
    bool exists = FindInChoice(name) >= 0;
    for (const std::string& title : attached_)
        exists = exists || UpperCase(title) == upper;
    if (exists) {
        ShowInfoMessage(NLSObject.GetText("Errors", "ObjectAlreadyExists", "Die Multimediadatei existiert bereits!"));
        return;
    }
    // If there is no library or creation gives an empty result, nothing is linked and the window
    // stays open.
    if (!TavloImport || TavloImport->CreateObject(name).empty())
        return;
    // The created title is added to the picker's names before the editor opens.
    AddCreatedName(name);
    TObjectRec object;
    object.Title = name;
    // The editor opens editable and with its details shown. Because FileName is still empty, it
    // first asks whether a file or a web link is meant. A cancel there returns before its window
    // shows, and the created title is still linked below.
    KeepOpenAround([&] {
        if (frmEditPictureForm)
            frmEditPictureForm->EditMultiMediaObject(object, true, false, false);
    });
    // The editor leaves the stored title in the record, also after a rename
    // it stored before "Abbruch".
    Link(object.Title);
    CloseWith(mrOk);
}

void TfrmAddObjectForm::FilterApplied()
{
    // Restarting on each filter change keeps a single preview pending.
    timImage->stop();
    timImage->start();
}

void TfrmAddObjectForm::SelectionChanged()
{
    // Changes made while the window is hidden start no preview.
    if (!isVisible())
        return;
    timImage->stop();
    timImage->start();
}

void TfrmAddObjectForm::timImageTimer()
{
    timImage->stop();
    const std::string title = SelectedName();
    TObjectRec object;
    // The preview is hidden when nothing is selected, when there is no library, or when the title
    // is not found.
    if (title.empty() || !TavloImport || !TavloImport->GetObjectByName(title, object)) {
        imgClientClient->hide();
        return;
    }
    LoadMediaPicture(object.FileName, ProgramDir, *imgClientClient);
}

} // namespace tavlo
