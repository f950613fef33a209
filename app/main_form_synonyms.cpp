// "Bearbeiten" / "Synonyme": the editor of the synonym list, its export and
// its import.
#include "app/main_form.h"
#include "commands/edit_synonym_form.h"
#include "commands/synonym_list_commands.h"

namespace tavlo {

void TfrmMainForm::mnuEditSynonymeClick(QObject*)
{
    if (frmEditSynonymForm)
        frmEditSynonymForm->Execute();
}

void TfrmMainForm::mnuSaveSynonymeClick(QObject*)
{
    SaveSynonymList(this);
}

void TfrmMainForm::mnuLoadSynonymeClick(QObject*)
{
    LoadSynonymList(this);
}

} // namespace tavlo
