/*
 * Holds the one installed filter dialog in a file-local pointer and tests persons against it.
 * ExportFilterOn and PersonKeptOutOfExport use the installed dialog. PersonPassesExportFilter
 * takes the dialog as an argument. ExportPersonCaption reads the person through TavloImport and
 * captions the record with the list settings.
 */
#include "services/export_filter.h"

#include "core/person_caption.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <exception>

namespace tavlo {

namespace {

const TExportFilterCriteria* InstalledForm = nullptr;

} // namespace

void SetExportFilterForm(const TExportFilterCriteria* form)
{
    InstalledForm = form;
}

const TExportFilterCriteria* ExportFilterForm()
{
    return InstalledForm;
}

bool ExportFilterOn()
{
    return HTMLExportFilterData && InstalledForm != nullptr && !InstalledForm->NoFilterChosen();
}

bool PersonKeptOutOfExport(int32_t persId)
{
    // An empty record is passed because reread makes the check read the person by ID.
    return persId >= 1 && ExportFilterOn() && !PersonPassesExportFilter(InstalledForm, persId, TPersRec{}, true);
}

std::string ExportPersonCaption(int32_t persId)
{
    TPersRec rec;
    // Without TavloImport, or when the read fails, the person is captioned from an empty record.
    if (!TavloImport || !TavloImport->GetPersByID(persId, rec))
        rec = TPersRec();
    return BuildPersonCaption(rec, false, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated);
}

bool PersonPassesExportFilter(const TExportFilterCriteria* form, int32_t persId, const TPersRec& person, bool reread)
{
    if (!HTMLExportFilterData || form == nullptr || form->NoFilterChosen())
        return true;
    TPersRec stored;
    if (reread && TavloImport != nullptr)
        TavloImport->GetPersByID(persId, stored);
    // When the read happens but fails, stored stays a default record and is tested as it is.
    const TPersRec& tested = reread && TavloImport != nullptr ? stored : person;
    // A record already blanked by the filter is the placeholder, so it is kept out without asking
    // the dialog.
    if (tested.Surname == FilteredSurnameText && tested.GivenNames == FilteredGivenNamesText)
        return false;
    try {
        return form->MeetsCriteria(persId, tested);
    } catch (const std::exception&) {
        // An export must not let out a person it could not test.
        return false;
    }
}

} // namespace tavlo
