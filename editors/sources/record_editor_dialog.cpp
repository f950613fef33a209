/*
 * Holds the editor behaviour shared by the source, citation and repository dialogs. It keeps a
 * field-exit checker, a tab widget whose tab icons come from imlContent, and a keep-open counter
 * raised by KeepOpenAround. done refuses every close while that counter is positive, and on a
 * visible "Ok" it runs the focused field's check and then SaveChanges. WatchPageMarks puts an
 * event filter on each page, so that a change of the page's "ImageIndex" property redraws its tab
 * icon.
 */
#include "editors/sources/record_editor_dialog.h"

#include "core/ui/window_helpers.h"
#include "editors/person/edit_person_form.h"
#include "editors/sources/field_exits.h"
#include "services/my_message_dlg_form.h"

#include <QDynamicPropertyChangeEvent>
#include <QTabWidget>

namespace tavlo {

namespace {
constexpr int kMarkSize = 16;
}

TRecordEditorDialog::TRecordEditorDialog(QWidget* parent) : TModalDialog(parent)
{
    exits_ = new TFieldExits(this);
    imlContent = new TImageList(this, "imlContent", kMarkSize);
    tshClient = new QTabWidget(this);
    tshClient->setObjectName("tshClient");
    tshClient->setIconSize(QSize(kMarkSize, kMarkSize));
}

void TRecordEditorDialog::SetFieldExit(QWidget* field, std::function<bool()> step)
{
    exits_->Set(field, std::move(step));
}

void TRecordEditorDialog::done(int result)
{
    // Any close, including Cancel or the window's close button, is ignored while a nested dialog
    // runs under KeepOpenAround.
    if (keepOpen_ > 0)
        return;
    // Only a visible window closing with mrOk, and not while a field exit is still running,
    // commits the focused field and saves; either step failing keeps the window open. Every other
    // result closes without writing.
    if (isVisible() && !exits_->Busy() && result == mrOk && (!exits_->CommitFocused() || !SaveChanges()))
        return;
    TModalDialog::done(result);
}

void TRecordEditorDialog::SetPageMark(QWidget* page, bool filled)
{
    if (page)
        SetTabImageIndex(*page, filled ? 1 : 0);
}

void TRecordEditorDialog::WatchPageMarks()
{
    // Must run after all tabs are added: a page added later gets no filter and no initial empty
    // mark.
    for (int i = 0; i < tshClient->count(); ++i) {
        QWidget* page = tshClient->widget(i);
        page->installEventFilter(this);
        SetPageMark(page, false);
    }
}

void TRecordEditorDialog::ShowPageMark(QWidget* page)
{
    const int index = tshClient->indexOf(page);
    if (index >= 0)
        tshClient->setTabIcon(index, imlContent->Image(TabImageIndex(*page)));
}

bool TRecordEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a dynamic property named "ImageIndex" on a widget updates the icon; the event is still
    // passed on to the base filter.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "ImageIndex" && watched->isWidgetType())
        ShowPageMark(static_cast<QWidget*>(watched));
    return TModalDialog::eventFilter(watched, event);
}

} // namespace tavlo
