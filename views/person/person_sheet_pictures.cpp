// The sheet's picture commands: the ornamental picture of one of its persons
// and the hourglass picture of one of its families.
#include "views/person/person_sheet.h"

#include "core/messages.h"
#include "kernel/active_window_selection.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lineage/generation_dialogs.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

// Collects each distinct person that TavloImport lists for each of the sheet's family IDs, passing
// SwitchParents on, and has NamedPersonList turn those IDs into the candidates; without
// TavloImport the list is left untouched.
void TfrmSingleNameForm::PictureCandidates(TStringObjectList& candidates) const
{
    TIntArray persons;
    if (!TavloImport)
        return;
    for (const int32_t famId : famIds_) {
        TStringObjectList members;
        if (!TavloImport->GetPersIdsByFamId(famId, members, SwitchParents))
            continue;
        for (int32_t i = 0; i < members.Count(); ++i) {
            const std::string& text = members.Strings(i);
            int32_t id = 0;
            // An entry counts only when all of it parses as a decimal number: "12" yields 12,
            // while "12a" stops parsing early, so end misses the text's end and the entry is
            // skipped.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
            // A missing partner (0), a damaged entry and a repeat add nobody.
            if (ec != std::errc{} || end != text.data() + text.size() || id <= 0 ||
                std::find(persons.begin(), persons.end(), id) != persons.end())
                continue;
            persons.push_back(id);
        }
    }
    NamedPersonList(persons, candidates);
}

void TfrmSingleNameForm::btnNiceViewClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.OrnamentalPicture)
        return;
    // A sheet without families sends its own person with an empty list; otherwise ID 0 and the
    // candidates go to the hook.
    if (famIds_.empty()) {
        hooks.OrnamentalPicture(persId_, TStringObjectList{});
        return;
    }
    TStringObjectList candidates;
    PictureCandidates(candidates);
    // Nobody to choose from: the command ends without a word.
    if (candidates.Empty())
        return;
    hooks.OrnamentalPicture(0, candidates);
}

void TfrmSingleNameForm::btnNiceViewEXClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.HourglassPicture || !frmGetGenerationsForm)
        return;
    int32_t before = 0, after = 0;
    // Both counts start at 0, and only a dialog result of 1 lets the command go on.
    if (frmGetGenerationsForm->Execute(before, after, 24, 24) != 1)
        return;
    TStringObjectList candidates;
    PictureCandidates(candidates);
    if (candidates.Empty()) {
        ShowInfoMessage(GetText("Errors", "EOnlyFamsForHourGlassViewAllowed",
                                "Die Ansicht kann nur erstellt werden, wenn die gewählte Person einer Familie "
                                "zugehörig ist und sowohl Kinder als auch Ahnen vorhanden sind!"));
        return;
    }
    // Each chosen count reaches the hook raised by one, so choosing 2 generations before and 3
    // after passes 3 and 4.
    hooks.HourglassPicture(*this, before + 1, after + 1, candidates);
}

} // namespace tavlo
