/*
 * A picker that links a source to a person, a family or a citing source. Each entry stores its
 * target and calls Open. Open lists every source name from the library, less the citing source's
 * own bracketed name and the names already attached, and shows the window modally. Selecting a
 * name links it through the library call of the current mode. A new name is checked in its
 * bracketed list form against the whole choice and the attached names. For a person or a family
 * the new source is created and linked at once; for a source, the sub-source view opens first and
 * the link is made only when that view is confirmed.
 */
#include "editors/sources/add_source_form.h"

#include "core/utf8.h"
#include "editors/sources/view_sub_source_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tavlo {

QPointer<TfrmAddSourceForm> frmAddSourceForm;

namespace {

// Example: Name "" and Title "Kirchenbuch" give "[Kirchenbuch]"; a non-empty Name wins over the
// Title.
std::string ListName(const TSourceRec& rec)
{
    return "[" + (rec.Name.empty() ? rec.Title : rec.Name) + "]";
}

} // namespace

TfrmAddSourceForm::TfrmAddSourceForm(QWidget* parent)
    : TPickOrCreateForm(parent, "frmAddSourceForm", "Quelle oder Quellenverweis auswählen / anlegen")
{
    sideColumn->addStretch();
    resize(460, 400);
}

void TfrmAddSourceForm::PickForFamily(int32_t famID, const TStringObjectList& attached, bool flag)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    familyID_ = famID;
    flag_ = flag;
    // A person or a family has no citing name to leave out.
    Open(slmFamily, attached, {});
}

void TfrmAddSourceForm::PickForPerson(int32_t persID, const TStringObjectList& attached, bool flag)
{
    NLSObject.TranslateForm(this);
    personID_ = persID;
    flag_ = flag;
    Open(slmPerson, attached, {});
}

void TfrmAddSourceForm::PickForSource(const std::string& sourceRef, const std::string& sourceName,
                                      const TStringObjectList& attached, bool flag)
{
    NLSObject.TranslateForm(this);
    targetRef_ = sourceRef;
    targetName_ = sourceName;
    flag_ = flag;
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    const bool readable = TavloImport && TavloImport->GetSourceByName(sourceRef, rec, notes, files, titles, cited);
    // Nothing is left out when the citing source cannot be read.
    Open(slmSource, readable ? attached : TStringObjectList(), readable ? ListName(rec) : std::string());
}

void TfrmAddSourceForm::Open(TSourceLinkMode mode, const TStringObjectList& attached, const std::string& citing)
{
    linkMode_ = mode;
    // attached_ is rebuilt on every opening, so names from an earlier opening never count.
    attached_.clear();
    for (int32_t i = 0; i < attached.Count(); ++i)
        attached_.push_back(attached.Strings(i));
    TStringObjectList all;
    if (TavloImport)
        TavloImport->GetSourceNames(all);
    std::vector<std::string> names;
    for (int32_t i = 0; i < all.Count(); ++i)
        names.push_back(all.Strings(i));
    auto remove = [&names](const std::string& name) {
        if (auto at = std::find(names.begin(), names.end(), name); at != names.end())
            names.erase(at);
    };
    // remove drops only the first exact match, case included.
    if (!citing.empty())
        remove(citing);
    for (const std::string& name : attached_)
        remove(name);
    FillChoice(names);
    ShowModal();
}

void TfrmAddSourceForm::Link(const std::string& source)
{
    if (!TavloImport || source.empty())
        return;
    switch (linkMode_) {
    case slmSource:
        TavloImport->AddSourceToSource(targetRef_, source);
        break;
    case slmPerson:
        TavloImport->AddSourceToPerson(personID_, source);
        break;
    case slmFamily:
        TavloImport->AddSourceToFamilie(familyID_, source);
        break;
    }
}

// The comparison ignores case, so "[quelle]" counts as attached when "[Quelle]" is attached.
bool TfrmAddSourceForm::Attached(const std::string& listName) const
{
    const std::string upper = UpperCase(listName);
    return std::any_of(attached_.begin(), attached_.end(),
                       [&upper](const std::string& name) { return UpperCase(name) == upper; });
}

void TfrmAddSourceForm::btnClientClientSelectOKClick()
{
    Link(SelectedName());
    CloseWith(mrOk);
}

void TfrmAddSourceForm::btnClientClientCreateOKClick()
{
    const std::optional<std::string> taken = TakeNewName();
    if (!taken)
        return;
    const std::string name = *taken;
    if (name.empty()) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EmptySourceEntry", "Die Quelle muss eine Bezeichnung haben!"));
        return;
    }
    // The whole choice counts, also what the filter hides: the library finds
    // sources by name, so a second source of that name could not be reached.
    const std::string listName = "[" + name + "]";
    // listed indexes AllNames. Attached also covers names that Open left out of the choice.
    const int listed = FindInChoice(listName);
    const bool exists = listed >= 0 || Attached(listName);
    // For a citing source, any match is refused outright, and so is the citing source's own name
    // in any case. No existing source is offered.
    if (linkMode_ == slmSource) {
        if (exists || UpperCase(name) == UpperCase(targetName_)) {
            ShowInfoMessage(NLSObject.GetText("Confirmation", "SourceAlreadyExists",
                                              "Eine Quelle mit einem solchen Namen  exisitiert bereits!"));
            return;
        }
    } else if (exists) {
        if (ShowMessageDialog(NLSObject.GetText("Confirmation", "SourceAlreadyExistsSelectThem",
                                                "Die Quelle existiert bereits! Soll diese genommen werden?"),
                              mtConfirmation, mbYesNo) != mrYes)
            return;
        // A name attached already links nothing more.
        if (listed >= 0)
            Link(AllNames()[listed].toStdString());
        // After a yes the window closes with mrOk, whether or not anything was linked.
        CloseWith(mrOk);
        return;
    }
    // CreateSource returns the new reference; an empty one leaves the window open.
    const std::string ref = TavloImport ? TavloImport->CreateSource(name) : std::string();
    if (ref.empty())
        return;
    // A person or a family gets the new source linked by its reference, with no further editing.
    if (linkMode_ != slmSource) {
        Link(ref);
        CloseWith(mrOk);
        return;
    }
    // Only a source target adds the list name to the choice.
    AddCreatedName(listName);
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    if (!TavloImport->GetSourceByName(ref, rec, notes, files, titles, cited))
        return;
    // KeepOpenAround passes back the view's confirmation. Without the view the result is false.
    const bool confirmed = KeepOpenAround(
        [&] { return frmViewSubSourceForm && frmViewSubSourceForm->ShowSubSource(name, rec, titles, true); });
    // The list shows the name the new source bears now.
    TSourceRec stored;
    TStringObjectList n2, f2, t2, c2;
    // The source is read again after the view, which may have renamed it. The list entry follows
    // the stored name even when the view was not confirmed.
    if (TavloImport->GetSourceByName(ref, stored, n2, f2, t2, c2) && ListName(stored) != listName)
        ReplaceName(listName, ListName(stored));
    if (!confirmed)
        return;
    // The link is made by reference, so a rename in the view does not affect it.
    TavloImport->AddSourceToSource(targetRef_, ref);
    CloseWith(mrOk);
}

} // namespace tavlo
