/*
 * Shows a record's multimedia titles in a sorted list, previews the current one shortly after a
 * click, and attaches, detaches and edits objects through callbacks the holding editor sets. A
 * click restarts the timer, and its timeout looks the title up through TavloImport to load the
 * file into the image, or hides the image. Each button handler works on the current item and runs
 * the picker or object editor through Nested. Afterwards Refill reads the titles again through
 * ReadTitles and reselects the title. UpdateButtons runs after every fill, so the buttons and the
 * page's image index follow the list's count and editable_.
 */
#include "editors/sources/pictures_page.h"

#include "core/ui/window_helpers.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/form_helpers.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

using namespace sources;

namespace {
// Timer interval in milliseconds: each restart moves the preview back by this much, so quick
// clicks through the list load only the picture of the last one.
constexpr int kPreviewDelay = 300;
}

TPicturesPage::TPicturesPage(QWidget* parent, bool centredPreview) : QWidget(parent)
{
    setObjectName("tshClientBilder");
    lbxClientBilderClient = new QListWidget(this);
    lbxClientBilderClient->setObjectName("lbxClientBilderClient");
    // The widget sorts on insertion, so entries appear in sorted order whatever order Fill adds
    // them in, and Titles returns that sorted order.
    lbxClientBilderClient->setSortingEnabled(true);
    imgClientBilderClientRight = new TImage(this);
    imgClientBilderClientRight->setObjectName("imgClientBilderClientRight");
    imgClientBilderClientRight->SetCenter(centredPreview);
    imgClientBilderClientRight->SetProportional(true);
    imgClientBilderClientRight->SetStretch(true);
    imgClientBilderClientRight->setMinimumSize(160, 160);
    btnClientBilderClientRightNew = Button(this, "btnClientBilderClientRightNew", "Hinzufügen");
    btnClientBilderClientRightDel = Button(this, "btnClientBilderClientRightDel", "Löschen");
    btnClientBilderClientRightEdit = Button(this, "btnClientBilderClientRightEdit", "Bearbeiten");
    timClientBilderClientRight = new QTimer(this);
    timClientBilderClientRight->setObjectName("timClientBilderClientRight");
    // The timer repeats by default; the timeout handler stops it itself, so it fires once per
    // restart.
    timClientBilderClientRight->setInterval(kPreviewDelay);

    connect(btnClientBilderClientRightNew, &QPushButton::clicked, this, [this] { btnClientBilderClientRightNewClick(); });
    connect(btnClientBilderClientRightDel, &QPushButton::clicked, this, [this] { btnClientBilderClientRightDelClick(); });
    connect(btnClientBilderClientRightEdit, &QPushButton::clicked, this,
            [this] { btnClientBilderClientRightEditClick(); });
    // Only a mouse click restarts the preview; a selection moved with the keyboard does not start
    // it here.
    connect(lbxClientBilderClient, &QListWidget::itemClicked, this, [this] { RestartPreview(); });
    // The edit handler checks that the current item is also selected, so a double click opens it
    // only on a selected entry.
    connect(lbxClientBilderClient, &QListWidget::itemDoubleClicked, this,
            [this] { btnClientBilderClientRightEditClick(); });
    connect(timClientBilderClientRight, &QTimer::timeout, this, [this] { timClientBilderClientRightTimer(); });

    auto* buttons = new QVBoxLayout;
    // Stretch factor 1 gives the preview the column's spare height above the buttons when it is
    // shown.
    buttons->addWidget(imgClientBilderClientRight, 1);
    buttons->addWidget(btnClientBilderClientRightNew);
    buttons->addWidget(btnClientBilderClientRightDel);
    buttons->addWidget(btnClientBilderClientRightEdit);
    // While the preview is hidden the buttons stay together at the top.
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbxClientBilderClient, 1);
    layout->addLayout(buttons);
}

void TPicturesPage::SetEditable(bool editable)
{
    editable_ = editable;
    // New follows editable alone; Del also needs a non-empty list, so UpdateButtons sets it.
    btnClientBilderClientRightNew->setEnabled(editable);
    UpdateButtons();
}

void TPicturesPage::Fill(const TStringObjectList& titles, bool selectFirst)
{
    // A pending preview belongs to the items about to be cleared, so it is cancelled; a new one
    // starts only through RestartPreview.
    timClientBilderClientRight->stop();
    lbxClientBilderClient->clear();
    for (int32_t i = 0; i < titles.Count(); ++i)
        lbxClientBilderClient->addItem(Q(titles.Strings(i)));
    // With selectFirst false, as Refill passes it, nothing is selected here and the caller picks
    // the row; row 0 is the first in sorted order.
    if (selectFirst && lbxClientBilderClient->count() > 0) {
        lbxClientBilderClient->setCurrentRow(0);
        RestartPreview();
    }
    UpdateButtons();
}

TStringObjectList TPicturesPage::Titles() const
{
    TStringObjectList titles;
    // Reads the texts back from the widget, so the result is in the list's sorted order, not the
    // record's.
    for (int i = 0; i < lbxClientBilderClient->count(); ++i)
        titles.Add(S(lbxClientBilderClient->item(i)->text()));
    return titles;
}

void TPicturesPage::UpdateButtons()
{
    // Edit stays enabled on a read-only page, because the object editor receives editable_; Del
    // needs both a entry and editable_.
    const bool any = lbxClientBilderClient->count() > 0;
    btnClientBilderClientRightDel->setEnabled(any && editable_);
    btnClientBilderClientRightEdit->setEnabled(any);
    SetTabImageIndex(*this, any ? 1 : 0);
    // The preview is only hidden here, never shown; a non-empty list keeps whatever the last
    // timeout left.
    if (!any)
        imgClientBilderClientRight->hide();
}

void TPicturesPage::RestartPreview()
{
    // Stopping first makes the countdown start again from the full kPreviewDelay even if it was
    // running.
    timClientBilderClientRight->stop();
    timClientBilderClientRight->start();
}

void TPicturesPage::Refill(const std::string& title)
{
    // An unset ReadTitles counts as an unreadable record: the message is shown and the list stays
    // as it was.
    std::optional<TStringObjectList> titles = ReadTitles ? ReadTitles() : std::nullopt;
    if (!titles) {
        if (RecordNotReadable)
            RecordNotReadable();
        return;
    }
    Fill(*titles, false);
    // Exact match on the text; when the title is gone, for example after a rename or a detach
    // elsewhere, the first row is selected instead.
    const QList<QListWidgetItem*> found = lbxClientBilderClient->findItems(Q(title), Qt::MatchExactly);
    if (!found.isEmpty())
        lbxClientBilderClient->setCurrentItem(found.front());
    else if (lbxClientBilderClient->count() > 0)
        lbxClientBilderClient->setCurrentRow(0);
    if (lbxClientBilderClient->count() > 0)
        RestartPreview();
}

void TPicturesPage::btnClientBilderClientRightNewClick()
{
    const QListWidgetItem* item = lbxClientBilderClient->currentItem();
    // The title is taken before the picker runs, so it can be reselected after the list is
    // rebuilt.
    const std::string selected = item ? S(item->text()) : std::string();
    const TStringObjectList titles = Titles();
    // Without Nested or PickObjects no picker opens, but the list is still read again below.
    if (Nested && PickObjects)
        Nested([&] { PickObjects(titles); });
    Refill(selected);
}

std::string TPicturesPage::SelectedTitleToChange()
{
    const QListWidgetItem* item = lbxClientBilderClient->currentItem();
    if (!item)
        return {};
    const std::string title = S(item->text());
    // Converting can change the record, so the list is rebuilt and the same title reselected.
    if (ConvertInline && ConvertInline())
        Refill(title);
    // Refill clears and recreates the items, so the pointer taken above may be stale and the
    // current item is fetched again.
    item = lbxClientBilderClient->currentItem();
    return item ? S(item->text()) : std::string();
}

void TPicturesPage::btnClientBilderClientRightDelClick()
{
    if (lbxClientBilderClient->currentRow() < 0 || !RemoveObject)
        return;
    const std::string title = SelectedTitleToChange();
    // The row is read only after SelectedTitleToChange, because a Refill there can move the
    // selection, as the list is sorted and may fall back to row 0.
    const int row = lbxClientBilderClient->currentRow();
    // When RemoveObject refuses, the list is left unchanged.
    if (row < 0 || !RemoveObject(title))
        return;
    ListBoxDeleteItem(*lbxClientBilderClient, row, btnClientBilderClientRightDel, btnClientBilderClientRightEdit, this);
    if (lbxClientBilderClient->count() > 0) {
        // Del is set from editable_ here after the helper runs, and the preview moves to the new
        // current row.
        btnClientBilderClientRightDel->setEnabled(editable_);
        RestartPreview();
    } else {
        imgClientBilderClientRight->hide();
    }
}

void TPicturesPage::btnClientBilderClientRightEditClick()
{
    const QListWidgetItem* item = lbxClientBilderClient->currentItem();
    // A current item need not be selected; both are required, as for the double click.
    if (!item || !item->isSelected())
        return;
    const std::string title = SelectedTitleToChange();
    TObjectRec object;
    // Nothing opens when the title cannot be resolved to an object record or the object editor
    // does not exist.
    if (title.empty() || !TavloImport || !TavloImport->GetObjectByName(title, object) || !frmEditPictureForm)
        return;
    // Without Nested the editor does not open, yet the list is still read again.
    if (Nested)
        Nested([&] { frmEditPictureForm->EditMultiMediaObject(object, editable_, false, false); });
    // The list shows what is stored, also after a rename and "Abbruch".
    Refill(object.Title);
}

void TPicturesPage::timClientBilderClientRightTimer()
{
    // Stopped first so this runs once per restart; every failed lookup hides the preview rather
    // than leaving the previous picture.
    timClientBilderClientRight->stop();
    const QListWidgetItem* item = lbxClientBilderClient->currentItem();
    TObjectRec object;
    if (!item || !TavloImport || !TavloImport->GetObjectByName(S(item->text()), object)) {
        imgClientBilderClientRight->hide();
        return;
    }
    LoadMediaPicture(object.FileName, ProgramDir, *imgClientBilderClientRight);
}

} // namespace tavlo
