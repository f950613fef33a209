/*
 * Runs a summary builder under the shared progress window, with its person reader tied to the
 * global binding and its step tied to the window's position and Cancel. Once the build succeeds,
 * it labels the five columns of row 0.
 */
#include "views/lists/person_summary.h"

#include "core/messages.h"
#include "core/string_grid.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"

#include <exception>

namespace tavlo {

bool BuildPersonSummary(const std::vector<std::string>& ids, const TSummaryBuilder& build, TStringGrid& summary)
{
    // The progress window may be absent; then the build runs without it and is never cancelled
    // from here.
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    if (progress)
        progress->ProgressStart(
            GetText("Information", "IBuildCompressedNamesList", "Baue komprimierte Datenbankübersicht auf..."),
            static_cast<int32_t>(ids.size()), true);
    bool built = false;
    try {
        // Without a binding, the reader answers false, as a failed read would.
        built = build(
            ids, [](int32_t id, TPersRec& rec) { return TavloImport && TavloImport->GetPersByID(id, rec); },
            [progress](int32_t index) {
                if (!progress)
                    return true;
                progress->ProgressSetPosition(index);
                return progress->ProgressMayGoOn();
            },
            summary);
    } catch (const std::exception& e) {
        // The window is closed before the message is shown, as on the normal path.
        if (progress)
            progress->close();
        ShowInfoMessage(e.what());
        return false;
    }
    if (progress)
        progress->close();
    if (!built)
        return false;
    // Headers go in only after a successful build, which leaves row 0 empty for them; a cancelled
    // or empty build leaves row 0 without headers.
    summary.SetCell(0, 0, GetText("Common", "CCompressedDatabase_Name", "Name"));
    summary.SetCell(1, 0, GetText("Common", "CCompressedDatabase_Place", "GeburtsOrt"));
    summary.SetCell(2, 0, GetText("Common", "CCompressedDatabase_FirstB", "Erstes Jahr"));
    summary.SetCell(3, 0, GetText("Common", "CCompressedDatabase_LastB", "Letztes Jahr"));
    summary.SetCell(4, 0, GetText("Common", "CCompressedDatabase_CountP", "Anzahl Personen"));
    return true;
}

std::string PersonSummaryCaption()
{
    return GetText("Common", "CViewCompressedDatabase", "Komprimierte Datenbankübersicht...");
}

} // namespace tavlo
