/*
 * Adds a "Quellenverweise" tab to the shared source editor and runs it. ShowSource prepares the
 * editor from a record read beforehand, fills the citation list and shows the dialog modally. The
 * three buttons change citations through TavloImport and then read the source again, so the list
 * shows what is stored. EditSourceOfSheet looks a source up by name and opens it in the global
 * form.
 */
#include "editors/sources/view_source_form.h"

#include "core/text_trim.h"
#include "core/ui/window_helpers.h"
#include "editors/sources/add_source_form.h"
#include "editors/sources/form_helpers.h"
#include "editors/sources/pictures_page.h"
#include "editors/sources/view_sub_source_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include "kernel/media_picture.h"

#include <QListWidget>
#include <QTimer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavlo {

using namespace sources;

// A QPointer turns null when the form is destroyed, so EditSourceOfSheet tests it before use.
QPointer<TfrmViewSourceForm> frmViewSourceForm;

TfrmViewSourceForm::TfrmViewSourceForm(QWidget* parent)
    : TSourceEditorBase(parent, "frmViewSourceForm", "Quelle", true, true)
{
    tshClientVerweise = new QWidget(tshClient);
    tshClientVerweise->setObjectName("tshClientVerweise");
    lbxClientVerweiseClient = new QListWidget(tshClientVerweise);
    lbxClientVerweiseClient->setObjectName("lbxClientVerweiseClient");
    // Sorting orders the entries by text, not by arrival, so a selection is restored by text
    // rather than by row.
    lbxClientVerweiseClient->setSortingEnabled(true);
    btnClientVerweiseRightNew = Button(tshClientVerweise, "btnClientVerweiseRightNew", "Hinzufügen");
    btnClientVerweiseRightDel = Button(tshClientVerweise, "btnClientVerweiseRightDel", "Löschen");
    btnClientVerweiseRightEdit = Button(tshClientVerweise, "btnClientVerweiseRightEdit", "Bearbeiten");
    connect(btnClientVerweiseRightNew, &QPushButton::clicked, this, [this] { btnClientVerweiseRightNewClick(); });
    connect(btnClientVerweiseRightDel, &QPushButton::clicked, this, [this] { btnClientVerweiseRightDelClick(); });
    connect(btnClientVerweiseRightEdit, &QPushButton::clicked, this, [this] { btnClientVerweiseRightEditClick(); });
    connect(lbxClientVerweiseClient, &QListWidget::itemDoubleClicked, this,
            [this] { btnClientVerweiseRightEditClick(); });
    // The stretch pushes the buttons to the bottom of their column; the list takes all spare width
    // through stretch factor 1.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClientVerweiseRightNew);
    buttons->addWidget(btnClientVerweiseRightDel);
    buttons->addWidget(btnClientVerweiseRightEdit);
    auto* layout = new QHBoxLayout(tshClientVerweise);
    layout->addWidget(lbxClientVerweiseClient, 1);
    layout->addLayout(buttons);
    tshClient->addTab(tshClientVerweise, "Quellenverweise");
    WatchPageMarks();
}

bool TfrmViewSourceForm::ShowSource(const std::string& name, const TSourceRec& record,
                                    const TStringObjectList& citations, const TStringObjectList& pictures,
                                    bool editable, bool citationsVisible)
{
    Prepare(name, record, pictures, editable);
    // The tab is only hidden, not removed, so the list below is still filled.
    tshClient->setTabVisible(tshClient->indexOf(tshClientVerweise), citationsVisible);
    // Only New depends on editable here; Delete and Edit get their state from FillCitations.
    btnClientVerweiseRightNew->setEnabled(editable);
    FillCitations(citations, {});
    // With pictures, the first is selected and the picture page's timer started, so its preview
    // appears without a click.
    if (pictures.Count() > 0) {
        tshClientBilder->lbxClientBilderClient->setCurrentRow(0);
        tshClientBilder->timClientBilderClientRight->start();
    }
    ShowModal();
    tshClientBilder->timClientBilderClientRight->stop();
    // Only "Ok" stores a new name.
    return storedName_ != record_.Name || storedTitle_ != record_.Title;
}

void TfrmViewSourceForm::FillCitations(const TStringObjectList& citations, const std::string& select)
{
    // The item texts are what the handlers later pass to TavloImport as source names.
    lbxClientVerweiseClient->clear();
    for (int32_t i = 0; i < citations.Count(); ++i)
        lbxClientVerweiseClient->addItem(Q(citations.Strings(i)));
    // Matching runs after all items are in, because sorting moves rows; a text no longer listed
    // leaves nothing selected.
    if (!select.empty()) {
        const QList<QListWidgetItem*> found = lbxClientVerweiseClient->findItems(Q(select), Qt::MatchExactly);
        if (!found.isEmpty())
            lbxClientVerweiseClient->setCurrentItem(found.front());
    }
    const bool any = lbxClientVerweiseClient->count() > 0;
    SetPageMark(tshClientVerweise, any);
    // Delete needs entries and an editable form; Edit needs only entries, since it also opens a
    // citation read-only.
    btnClientVerweiseRightDel->setEnabled(any && Editable());
    btnClientVerweiseRightEdit->setEnabled(any);
}

void TfrmViewSourceForm::RefillCitations(const std::string& select, bool reportFailure)
{
    TSourceRec rec;
    TStringObjectList citations, pictures;
    if (!ReadSource(rec, citations, pictures)) {
        // On failure the list keeps its old entries; the message appears only when the caller asks
        // for it.
        if (reportFailure)
            ShowInfoMessage(
                NLSObject.GetText("Errors", "SourceNotAvailabel", "Daten zur Quelle konnten nicht gelesen werden!"));
        return;
    }
    FillCitations(citations, select);
}

void TfrmViewSourceForm::btnClientVerweiseRightNewClick()
{
    // The current item counts only while it is actually selected; otherwise nothing is reselected
    // afterwards.
    const QListWidgetItem* item = lbxClientVerweiseClient->currentItem();
    const std::string selected = item && item->isSelected() ? S(item->text()) : std::string();
    TStringObjectList attached;
    for (int i = 0; i < lbxClientVerweiseClient->count(); ++i)
        attached.Add(S(lbxClientVerweiseClient->item(i)->text()));
    if (frmAddSourceForm)
        KeepOpenAround([&] { frmAddSourceForm->PickForSource(SourceRef(), SourceName(), attached, true); });
    // The list is read again whether or not the picker changed anything.
    RefillCitations(selected, true);
}

void TfrmViewSourceForm::btnClientVerweiseRightDelClick()
{
    const int row = lbxClientVerweiseClient->currentRow();
    // Nothing happens unless a selected row exists and TavloImport reports that citation removed;
    // the item goes only after the stored link is gone.
    if (row < 0 || !lbxClientVerweiseClient->item(row)->isSelected() || !TavloImport ||
        !TavloImport->RemoveSourceFromSource(SourceRef(), S(lbxClientVerweiseClient->item(row)->text())))
        return;
    ListBoxDeleteItem(*lbxClientVerweiseClient, row, btnClientVerweiseRightDel, btnClientVerweiseRightEdit,
                      tshClientVerweise);
    if (lbxClientVerweiseClient->count() > 0)
        btnClientVerweiseRightDel->setEnabled(Editable());
}

void TfrmViewSourceForm::btnClientVerweiseRightEditClick()
{
    const QListWidgetItem* item = lbxClientVerweiseClient->currentItem();
    if (!item || !item->isSelected() || !TavloImport)
        return;
    const std::string entry = S(item->text());
    TSourceRec cited;
    TStringObjectList notes, files, pictures, citations;
    // The cited source is read by its list text; if that fails or no citation editor exists,
    // nothing opens.
    if (!TavloImport->GetSourceByName(entry, cited, notes, files, pictures, citations) || !frmViewSubSourceForm)
        return;
    KeepOpenAround([&] { frmViewSubSourceForm->ShowSubSource(entry, cited, pictures, Editable()); });
    // The cited source's stored name, also after a rename and "Abbruch".
    TSourceRec now;
    TStringObjectList n2, f2, p2, c2;
    std::string select = entry;
    // Read again by RequestName, a renamed source is reselected as its new bracketed name, or its
    // bracketed title when the short name is empty; otherwise the old entry text is used.
    if (!cited.RequestName.empty() && TavloImport->GetSourceByName(cited.RequestName, now, n2, f2, p2, c2))
        select = "[" + (now.Name.empty() ? now.Title : now.Name) + "]";
    RefillCitations(select, false);
}

int32_t EditSourceOfSheet(const std::string& name)
{
    if (!frmViewSourceForm || !TavloImport)
        return 0;
    // std::erase removes every bracket, not only the outer ones: "[Kirchenbuch]" becomes
    // "Kirchenbuch".
    std::string plain = name;
    std::erase(plain, '[');
    std::erase(plain, ']');
    TSourceRec rec;
    TStringObjectList notes, files, pictures, citations;
    // A name no source bears comes back as an empty record without identifier.
    if (!TavloImport->GetSourceByName(plain, rec, notes, files, pictures, citations) || rec.RequestName.empty())
        return 0;
    // A source opened from the sheet is always editable; its citations tab shows only when
    // AllowSubSources is set.
    return frmViewSourceForm->ShowSource(plain, rec, citations, pictures, true, AllowSubSources) ? 1 : 0;
}

} // namespace tavlo
