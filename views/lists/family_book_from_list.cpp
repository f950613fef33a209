/*
 * Walks the list's person IDs in set order and, for each ID, either reserves a placeholder page or
 * writes its real page. It recurses once per remaining pass, so all placeholders exist before any
 * real page is written. A progress window is started only when the run has no shared one, and
 * TPassCleanUp closes it when the pass's scope ends, exceptions included.
 */
#include "views/lists/family_book_from_list.h"

#include "core/person_caption.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <charconv>

namespace tavlo {

namespace {

// Closes the progress window however the pass ends (also by an unreadable
// template section).
struct TPassCleanUp {
    bool Progress = false;
    ~TPassCleanUp()
    {
        if (Progress && frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
};

} // namespace

bool BuildFamilyBookFromList(THtmlExportRun& run, const TBookPersonTexts& persons, int32_t passes,
                             bool switchParents)
{
    bool ok = true;
    if (!persons.empty()) {
        TPassCleanUp cleanUp;
        // With a shared window the pass only steps its activity and sets no position.
        const bool ownWindow = !run.OneProgressWindow;
        if (frmStammbaumProgressForm && ownWindow) {
            frmStammbaumProgressForm->ProgressStart(
                NLSObject.GetText("Information", "IBuildFamBookList", "Erstelle Familienbuch aus Listenansicht..."),
                static_cast<int32_t>(persons.size()) - 1, true);
            cleanUp.Progress = true;
        }
        int32_t index = 0;
        for (const std::string& idText : persons) {
            // Abbruch in the progress window stops the whole export.
            if (frmStammbaumProgressForm) {
                if (ownWindow)
                    frmStammbaumProgressForm->ProgressSetPosition(index);
                else
                    frmStammbaumProgressForm->ProgressStepActivity();
                if (!ExportMayGoOn(run)) {
                    ok = false;
                    break;
                }
            }
            // Counted before the skips, so the position follows the list and not the pages
            // written.
            ++index;
            int32_t id = 0;
            const char* end = idText.data() + idText.size();
            // A text like "12a", or one beyond the int32 range, fails here and is passed over.
            if (auto [p, ec] = std::from_chars(idText.data(), end, id); ec != std::errc() || p != end)
                continue;
            if (!run.PersonPageWanted(id))
                continue;
            if (passes >= 1) {
                if (!ReservePersonPage(run, id)) {
                    ok = false;
                    break;
                }
                // A placeholder pass writes no real page.
                continue;
            }
            TPersRec rec;
            if (TavloImport)
                TavloImport->GetPersByID(id, rec);
            const QString caption =
                QString::fromStdString(BuildPersonCaption(rec, false, false, ShortNames, false, false, false, false));
            if (!WriteFamilyBookPersonPage(run, id, caption, switchParents)) {
                ok = false;
                break;
            }
        }
    }
    // A planning run goes through the first pass only.
    if (ok && passes >= 1 && !run.Planning())
        return BuildFamilyBookFromList(run, persons, passes - 1, switchParents);
    return ok;
}

} // namespace tavlo
