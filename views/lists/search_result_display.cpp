/*
 * Shows the persons of the last search in a names list window. An open window is reused when its
 * placement name equals the search caption. When no persons were found, the progress form is
 * closed and a not-found message is shown instead.
 */
#include "views/lists/search_result_display.h"

#include "core/ui/application_windows.h"
#include "core/ui/window_bar.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"

namespace tavlo {

namespace {

void CloseProgress()
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->close();
}

} // namespace

TfrmSingleNamesListForm* OpenSearchResultWindow()
{
    const QString caption = SearchListCaption();
    for (QWidget* w : ApplicationWindows().Windows()) {
        auto* form = qobject_cast<TfrmSingleNamesListForm*>(w);
        if (!form)
            continue;
        QString name;
        TRect bounds{};
        int32_t eventKind = 0, sexFilter = 0;
        form->GetFormPlacement(name, bounds, eventKind, sexFilter);
        // Windows are matched by the name GetFormPlacement reports. The other placement values are
        // read and ignored.
        if (name == caption)
            return form;
    }
    return nullptr;
}

TfrmSingleNamesPlacesListForm* ShowSearchResult(TPersonListMode mode)
{
    if (FoundPersons.empty()) {
        CloseProgress();
        ShowInfoMessage(NLSObject.GetText("Confirmation", "NotFound", "Nicht gefunden."));
        return nullptr;
    }
    const QString caption = SearchListCaption();
    // Held as a QPointer so the check below sees null if the window object is destroyed in
    // between.
    QPointer<TfrmSingleNamesListForm> window = OpenSearchResultWindow();
    TPersonListLinks& l = PersonListLinks();
    TWindowBarButton* button = nullptr;
    OpenWindowsBarButton(window, l.WindowBar, l.RestoreChildWindow, false, true, caption, button);
    if (button)
        button->setText(caption);
    CloseProgress();
    if (!window)
        return nullptr;
    window->BuildPersonList(caption, QString(), mode, 0, 0);
    return window.data();
}

} // namespace tavlo
