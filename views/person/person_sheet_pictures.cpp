// The sheet's picture commands: the ornamental picture of one of its persons.
#include "views/person/person_sheet.h"

#include "kernel/active_window_selection.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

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

} // namespace tavlo
