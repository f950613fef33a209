/*
 * Supplies the person sheet's entries for the window layout file. It holds a table of two layout
 * kinds tied to one form class, and a function that reads a sheet's placement and person into COM
 * key/value pairs and its families into numbered FAM pairs.
 */
#include "views/person/person_sheet_layout.h"

#include "views/person/person_sheet.h"

namespace tavlo {

const std::vector<TSheetLayoutKind>& PersonSheetLayoutKinds()
{
    static const std::vector<TSheetLayoutKind> kinds = {
        {"SingleName", "TfrmSingleNameForm", {"Top", "Left", "Height", "Width", "PERS", "PERSNAME", "MDI"}},
        {"SingleNameCOM", "TfrmSingleNameForm", {"PERS", "PERSNAME"}},
    };
    return kinds;
}

void PersonSheetLayoutValues(TfrmSingleNameForm& sheet, TLayoutValues& com, TLayoutValues& fam)
{
    TIntArray famIds;
    int32_t persId = 0;
    QString persName;
    QRect bounds;
    sheet.GetFormPlacement(famIds, persId, persName, bounds);
    com = {{"Top", std::to_string(bounds.top())},
           {"Left", std::to_string(bounds.left())},
           {"Height", std::to_string(bounds.height())},
           {"Width", std::to_string(bounds.width())},
           {"PERS", std::to_string(persId)},
           {"PERSNAME", persName.toStdString()}};
    fam.clear();
    // Keys are positions, so families 7 then 3 give ("0","7") and ("1","3").
    for (std::size_t i = 0; i < famIds.size(); ++i)
        fam.emplace_back(std::to_string(i), std::to_string(famIds[i]));
}

} // namespace tavlo
