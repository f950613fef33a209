// The clan view of the tree window: every blood relative around a family or
// person, each generation on one level of the tree list.
#include "views/tree/tree_window_model.h"

#include "core/text_utils.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <charconv>
#include <new>
#include <stdexcept>

namespace tavlo {

namespace {

// The clan view shows both partners of every family; the switch comes back
// however the build ends.
class TViewOnlyAncestorsOff {
public:
    TViewOnlyAncestorsOff() : saved_(ViewOnlyAnchestorsInTreeView) { ViewOnlyAnchestorsInTreeView = false; }
    ~TViewOnlyAncestorsOff() { ViewOnlyAnchestorsInTreeView = saved_; }
    TViewOnlyAncestorsOff(const TViewOnlyAncestorsOff&) = delete;
    TViewOnlyAncestorsOff& operator=(const TViewOnlyAncestorsOff&) = delete;

private:
    bool saved_;
};

int32_t ToInt(const std::string& text, int32_t fallback)
{
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return fallback;
    return value;
}

int32_t AbsoluteIndex(const TTreeNodes& tree, const TTreeNode* node)
{
    int32_t index = 0;
    for (TTreeNode* n = tree.GetFirstNode(); n && n != node; n = n->GetNext())
        ++index;
    return index;
}

bool SameFamilyNode(const TTreeNode& a, const TTreeNode& b)
{
    return a.Data() && b.Data() && a.Data()->FamID == b.Data()->FamID && a.Text() == b.Text();
}

} // namespace

std::string WithoutTreeMarks(const std::string& text)
{
    std::string out = text;
    for (const std::string* mark : {&AnchestorsInTreeViewV, &AnchestorsInTreeViewNV}) {
        if (mark->empty())
            continue;
        // Marks are written with a blank after them; the blank goes too, so
        // that a root reads like the start text the grid looks for.
        ReplaceAllInPlace(*mark + " ", "", out, false);
        ReplaceAllInPlace(*mark, "", out, false);
    }
    return out;
}

void TTreeWindowModel::RecordTopAncestor(TClanLists& lists, int32_t persId, int32_t budget)
{
    const TReadsScope scope(*this);
    const TStringObjectList& fams = PersonFamilies(persId);
    for (int32_t f = 0; f < fams.Count(); ++f) {
        const int32_t fam = MemberId(fams, f);
        int32_t first = 0;
        int32_t second = 0;
        if (fam > 0 && IsPartnerOfFamily(persId, fam, first, second))
            lists.TopList.insert(std::to_string(fam) + ";" + std::to_string(budget));
    }
}

void TTreeWindowModel::ClimbToTopAncestors(TClanLists& lists, int32_t persId, int32_t budget)
{
    // Lines that meet again above (implex) are climbed once per budget: the
    // top list is the same, and the work no longer doubles per meeting.
    if (!lists.Climbed.insert({persId, budget}).second)
        return;
    --budget;
    // Below 0 too: a saved layout may hold a negative limit, and a person
    // recorded as its own ancestor must not climb for ever.
    if (budget <= 0) {
        RecordTopAncestor(lists, persId, budget);
        return;
    }
    const TReadsScope scope(*this);
    const TStringObjectList& parents = PersonParents(persId);
    bool anyParent = false;
    for (int32_t i = 0; i < parents.Count(); ++i)
        if (parents.Strings(i) != "0")
            anyParent = true;
    if (!anyParent) {
        RecordTopAncestor(lists, persId, budget);
        return;
    }
    for (int32_t i = 0; i < parents.Count(); ++i) {
        // A missing parent ("0") or a damaged entry leads nowhere.
        const int32_t parent = MemberId(parents, i);
        if (parent <= 0)
            continue;
        try {
            ClimbToTopAncestors(lists, parent, budget);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            // One parent's line failing leaves the other's to be climbed.
        }
    }
}

bool TTreeWindowModel::AddClanNodes(TTreeTab& tab, int32_t persId, int32_t famId, int32_t generation,
                                    int32_t depth, TTreeNode* parent, int32_t level, TClanLists& lists)
{
    --depth;
    if (generation < 0)
        return true;
    if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
        return false;
    if (ProgressChance())
        progress().SetPosition(tab.TreeNodeCounter);
    if (parent == nullptr)
        parent = tab.Tree.AddChild(nullptr, "");
    if (!progress().MayGoOn())
        return true;

    // Fillers push a line that starts late down to its generation's level;
    // the last filler becomes the parent.
    const auto addFillers = [&] {
        while (generation > 0) {
            const std::string text = "NN NN #" + std::to_string(tab.TreeNodeCounter);
            ++tab.TreeNodeCounter;
            const int32_t id = ClanFillerId(tab.TreeNodeCounter);
            parent = tab.Tree.AddChildObject(parent, text, {id, id, id, -1});
            --generation;
            --depth;
        }
    };

    const TReadsScope scope(*this);
    if (famId != 0) {
        const TStringObjectList& members = FamilyMembers(famId);
        for (int32_t i = 0; i < 2 && i < members.Count(); ++i) {
            const int32_t partner = MemberId(members, i);
            if (depth > 0 && partner > 0)
                if (!AddClanNodes(tab, partner, 0, generation - 1, depth, parent, level + 1, lists))
                    return false;
        }
        for (int32_t i = 2; i < members.Count(); ++i) {
            const int32_t child = MemberId(members, i);
            if (depth > 0 && child > 0)
                if (!AddClanNodes(tab, child, 0, generation, depth, parent, level + 1, lists))
                    return false;
        }
        return true;
    }

    const TStringObjectList& fams = PersonFamilies(persId);
    bool hasFamily = false;
    for (int32_t f = 0; f < fams.Count(); ++f) {
        const int32_t fam = MemberId(fams, f);
        int32_t first = 0;
        int32_t second = 0;
        if (fam <= 0 || !IsPartnerOfFamily(persId, fam, first, second))
            continue;
        hasFamily = true;
        if (lists.VisitedFamilies.count(fam) && generation != 0)
            continue;
        addFillers();
        lists.VisitedFamilies.insert(fam);
        if (parent->Data() && parent->Data()->FamID == fam)
            continue;
        TTreeNode* node =
            tab.Tree.AddChildObject(parent, BuildFamilyNodeText(fam, persId), {second, first, fam, -1});
        ++tab.TreeNodeCounter;
        const TStringObjectList& members = FamilyMembers(fam);
        for (int32_t i = 2; i < members.Count(); ++i) {
            const int32_t child = MemberId(members, i);
            if (depth > 0 && child > 0)
                if (!AddClanNodes(tab, child, 0, generation, depth, node, level + 1, lists))
                    return false;
        }
        if (!progress().MayGoOn())
            return true;
    }
    if (hasFamily)
        return true;

    if (generation > 0 && !lists.VisitedPersons.count(persId)) {
        lists.VisitedPersons.insert(persId);
        addFillers();
    }
    if (generation == 0) {
        lists.VisitedPersons.insert(persId);
        int32_t second = 0;
        int32_t first = 0;
        std::string text = BuildPersonNodeText(persId, second, first);
        tab.Tree.AddChildObject(parent, std::move(text), {second, first, 0, -1});
        ++tab.TreeNodeCounter;
    }
    return true;
}

void TTreeWindowModel::TidyClanTree(TTreeTab& tab)
{
    TTreeNodes& tree = tab.Tree;

    // The empty roots the builder started from give way to their children.
    for (int32_t r = 0; r < tree.RootCount();) {
        TTreeNode* root = tree.Root(r);
        while (TTreeNode* child = root->GetFirstChild()) {
            tree.MoveBefore(child, root);
            ++r;
        }
        root->Delete();
    }

    // A family reached from both partners, or through two lines, stands once
    // among the roots; the roots lose their marks, which would say through
    // whom the family was reached.
    for (int32_t r = 0; r < tree.RootCount() && progress().MayGoOn(); ++r) {
        TTreeNode* n = tree.Root(r);
        n->SetText(WithoutTreeMarks(n->Text()));
        for (int32_t s = r + 1; s < tree.RootCount();) {
            TTreeNode* later = tree.Root(s);
            later->SetText(WithoutTreeMarks(later->Text()));
            if (SameFamilyNode(*n, *later))
                later->Delete();
            else
                ++s;
        }
        if (ProgressChance())
            progress().SetPosition(AbsoluteIndex(tree, n));
    }

    // A root that repeats a family shown deeper in another line goes: the
    // family stands where its generation puts it. Only roots are freed, so a
    // node is compared with the roots after its own.
    progress().SetAction(NLSObject.GetText("Information", "PrepareListForTreeView", "Überarbeite Liste..."));
    progress().SetMax(tree.Count());
    int32_t index = 0;
    for (TTreeNode* n = tree.GetFirstNode(); n && progress().MayGoOn(); n = n->GetNext(), ++index) {
        try {
            if (OnClanTidyNode)
                OnClanTidyNode(*n);
            if (n->Data() && n->Level() > 0) {
                TTreeNode* top = n;
                while (top->Parent())
                    top = top->Parent();
                for (TTreeNode* s = top->GetNextSibling(); s;) {
                    TTreeNode* next = s->GetNextSibling();
                    if (SameFamilyNode(*n, *s)) {
                        try {
                            s->Delete();
                        } catch (const std::bad_alloc&) {
                            throw;
                        } catch (...) {
                            // A node that cannot be freed stays shown.
                        }
                    }
                    s = next;
                }
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            ShowPlainMessageBox(e.what());
        } catch (...) {
            ShowPlainMessageBox(NLSObject.GetText("Errors", "EUnknownExeption_SB",
                                                  "Ein unbekannter Fehler ist aufgetreten, die Ansicht kann nicht "
                                                  "erstellt werden."));
        }
        if (ProgressChance())
            progress().SetPosition(index);
    }
}

bool TTreeWindowModel::FillClanTab(TTreeTab& tab, int32_t index)
{
    TViewOnlyAncestorsOff viewBothPartners;
    const TReadsScope scope(*this);

    int32_t starts[2] = {-1, -1};
    if (index >= 0 && index < static_cast<int32_t>(StartFamilies.size())) {
        const TStringObjectList& members = FamilyMembers(StartFamilies[static_cast<std::size_t>(index)]);
        starts[0] = MemberId(members, 0);
        starts[1] = MemberId(members, 1);
    } else {
        const TStringObjectList& parents = PersonParents(StartPerson);
        starts[0] = MemberId(parents, 0);
        starts[1] = MemberId(parents, 1);
    }

    TClanLists lists;
    // A missing partner or parent ("0") and a damaged entry have no ancestors.
    for (int32_t start : starts)
        if (start > 0)
            ClimbToTopAncestors(lists, start, MaxGenAsc + 1);

    bool goOn = true;
    for (int32_t g = 0; g <= 25 && goOn; ++g) {
        const std::string generation = std::to_string(g);
        for (const std::string& line : lists.TopList) {
            if (GetField2(line, ';') != generation)
                continue;
            const int32_t fam = ToInt(GetField1(line, ';'), 0);
            if (fam <= 0)
                continue;
            goOn = AddClanNodes(tab, 0, fam, g, MaxGenAsc + MaxGenDes + 1, nullptr, 0, lists);
            if (!goOn)
                break;
        }
    }
    TidyClanTree(tab);
    return goOn;
}

} // namespace tavlo
