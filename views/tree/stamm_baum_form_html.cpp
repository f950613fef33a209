// The family-tree window's HTML family book: every person of the active tab's
// tree list gets one page, however many nodes show the person; the selected
// node's person's page is the start page.
#include "views/tree/stamm_baum_form.h"

#include "core/person_caption.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/html_export_files.h"

#include <unordered_set>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// Partner fields above this are filler nodes of clan trees, no persons.
constexpr int32_t ProperNodeIdLimit = 1073741823;

bool IsPagePerson(int32_t id)
{
    return id >= 1 && id < PagePersonIdLimit;
}

// The node that stands for the start page: the selected one, else the first,
// so a book with a person always has its start page.
TTreeNode* StartNode(const TTreeNodes& tree)
{
    return tree.Selected() ? tree.Selected() : tree.GetFirstNode();
}

} // namespace

void TfrmStammBaumForm::btnExportHTMLClick(QObject*)
{
    TFamilyBookCommand command;
    command.Check = [this] {
        TTreeNodes* tree = nullptr;
        TStringGrid* grid = nullptr;
        model_.GetActiveGrid(tree, grid);
        const TTreeNode* node = tree ? StartNode(*tree) : nullptr;
        const TPersIDFamIDRec* rec = node ? node->Data() : nullptr;
        if (rec && (rec->SecondPartnerID > ProperNodeIdLimit || rec->FirstPartnerID > ProperNodeIdLimit)) {
            ShowInfoMessage(Text("Errors", "EChoosenNodeNotProper",
                                 "Der gewählte Eintrag in der Liste ist keine auswertbare Person, die Ansicht kann "
                                 "nicht erstellt werden!\r\nBitte rufen Sie die Familienansicht mit weniger vielen "
                                 "Generationen auf bzw. selektieren Sie eine gültige Person!"));
            return false;
        }
        return true;
    };
    command.QuestionKey = "IFamBookHTMLBuildNoteTree";
    command.QuestionText =
        "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert wird! "
        "\r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu aufgebaut. \r\n"
        "Nachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches nacheinander oder am "
        "Stück hochladen. Das Buch ist auch nach dem Verlassen des Programms noch verfügbar und Sie können die "
        "Seiten jederzeit aus dem gewählten Verzeichnis heraus in auf einen Internetserver hochladen.\r\n\r\n"
        "Die Startseite ist die Person/Familie, die Sie aktuell selektiert haben!\r\n\r\nMöchten Sie nun fortfahren?";
    command.Build = [this](THtmlExportRun& run, const std::string& startFile) {
        return BuildFamilyBookFromTree(run, 1, startFile);
    };
    // A rebuild or close that arrives while the book is written waits for it:
    // the builder walks the tab's nodes.
    Guarded([&] { RunFamilyBookCommand(this, command); });
}

bool TfrmStammBaumForm::BuildFamilyBookFromTree(THtmlExportRun& run, int32_t pass, const std::string& startFile)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    model_.GetActiveGrid(tree, grid);
    bool ok = true;
    if (tree) {
        TProgressWindowTreeProgress programProgress;
        TTreeProgress& progress = model_.Progress ? *model_.Progress : programProgress;
        // The progress window closes at the end of every pass.
        struct TPassEnd {
            TTreeProgress& Progress;
            ~TPassEnd() { Progress.Close(); }
        } passEnd{progress};
        // A person standing in several nodes (a second marriage, a loop
        // through a marriage among relatives, a person entered twice) has one
        // page, written at the first node; every node names the same file.
        std::unordered_set<int32_t> done;
        progress.Start(Text("Information", "IBuildFamBookTree", "Erstelle Familienbuch aus Baumansicht..."),
                       tree->Count() - 1, true);
        const TTreeNode* start = StartNode(*tree);
        int32_t index = 0;
        for (TTreeNode* node = tree->GetFirstNode(); node && ok; node = node->GetNext(), ++index) {
            progress.SetPosition(index);
            // Abbruch in the progress window stops the whole export.
            if (!progress.MayGoOn()) {
                run.Cancel();
                ok = false;
                break;
            }
            TPersIDFamIDRec* rec = node->Data();
            if (!rec)
                continue;
            // The root stands for its family: its partners are lent for the
            // time it is written and given back on every way out.
            struct TLent {
                TPersIDFamIDRec* Rec = nullptr;
                int32_t Second = 0, First = 0;
                ~TLent()
                {
                    if (Rec) {
                        Rec->SecondPartnerID = Second;
                        Rec->FirstPartnerID = First;
                    }
                }
            } lent;
            if (index == 0 && TavloImport) {
                TStringObjectList members;
                TavloImport->GetPersIdsByFamId(rec->FamID, members, SwitchParents);
                if (!members.Empty()) {
                    lent.Rec = rec;
                    lent.Second = rec->SecondPartnerID;
                    lent.First = rec->FirstPartnerID;
                    rec->FirstPartnerID = MemberId(members, 0);
                    rec->SecondPartnerID = MemberId(members, 1);
                }
            }
            for (const int32_t id : {rec->SecondPartnerID, rec->FirstPartnerID}) {
                if (!IsPagePerson(id))
                    continue;
                const bool first = done.insert(id).second;
                if (pass >= 1) {
                    if (first)
                        ok = ReservePersonPage(run, id);
                } else if (first || node == start) {
                    TPersRec person;
                    if (TavloImport)
                        TavloImport->GetPersByID(id, person);
                    const QString caption = QString::fromStdString(
                        BuildPersonCaption(person, false, false, ShortNames, false, false, false, false));
                    if (first)
                        ok = WriteFamilyBookPersonPage(run, id, caption, SwitchParents,
                                                       node == start ? startFile : std::string());
                    else
                        ok = WriteFamilyBookStartPage(run, id, caption, SwitchParents, startFile);
                }
                if (!ok)
                    break;
            }
        }
    }
    // A planning run goes through the first pass only.
    if (ok && pass >= 1 && !run.Planning())
        return BuildFamilyBookFromTree(run, pass - 1, startFile);
    return ok;
}

} // namespace tavlo
