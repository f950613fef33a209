// The export filter every person read passes through. The HTML export lets
// the user choose which persons may leave the program (only the dead, a time
// span, a living place, names); while the setting HTMLExportFilterData is on,
// every view sees the persons outside that choice as a blank placeholder.
//
// The export-filter dialog holds the choice in its controls. It implements
// TExportFilterCriteria and installs itself with SetExportFilterForm when it
// is made; until then no filter is installed and every person passes.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

namespace tavlo {

class TExportFilterCriteria {
public:
    // The dialog is set to let every person pass.
    virtual bool NoFilterChosen() const = 0;
    // Whether the person, as read, meets the dialog's criteria (inversion
    // included). The ID lets the criteria look at the person's relatives.
    virtual bool MeetsCriteria(int32_t persId, const TPersRec& person) const = 0;

protected:
    ~TExportFilterCriteria() = default;
};

// The dialog installs itself (and passes nullptr when it goes away).
void SetExportFilterForm(const TExportFilterCriteria* form);
const TExportFilterCriteria* ExportFilterForm();

// Whether the filter acts now: HTMLExportFilterData on and the dialog's
// choice not "Kein Filter".
bool ExportFilterOn();

// A person the filter keeps out of the export now (an ID below 1 is nobody).
bool PersonKeptOutOfExport(int32_t persId);
// The person's caption as the lists make it (ShortNames, AddPersIDToName,
// AncestorCalculated), read through the filter: a person kept out gets the
// placeholder's caption.
std::string ExportPersonCaption(int32_t persId);

// True at once while HTMLExportFilterData is off, no dialog is given or the
// dialog lets everyone pass. With reread the person is first read through
// TavloImport->GetPersByID (which applies the filter itself), else the record
// is taken as given. A record already blanked by the filter (given names
// "Person", surname "Filtrated") fails. Changes nothing; a dialog that cannot
// decide keeps the person out.
bool PersonPassesExportFilter(const TExportFilterCriteria* form, int32_t persId, const TPersRec& person, bool reread);

} // namespace tavlo
