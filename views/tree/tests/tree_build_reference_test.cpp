// The tree window's builders read each family's members, each person's
// families, parents and caption once per build, and turn the grid by its
// filled cells. The builders as they read through the binding before, and
// the turn that copied every cell of the rectangle, are kept here as the
// reference: the same tree lists (texts, records, levels) in the
// descendant, ancestor and clan views under several switch settings, and
// the same turned grids, on generated data spaces (loops through marriages
// among relatives, one-parent families, persons entered twice, several NAME
// records) and on the corpus files.
#include "views/tree/tests/chart_test_support.h"
#include "views/tree/tests/generated_tree_space.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

// The builders as they were: every family, person and parent list read
// through the binding where it is needed. The clan's tidy-up did not change
// and comes from the model.
class TReferenceBuilder {
public:
    // Holds the model by reference, so the model must outlive the builder. The builder reads the
    // model's start families, start person and generation limits, and the clan build ends with the
    // model's own TidyClanTree.
    explicit TReferenceBuilder(TTreeWindowModel& m) : model(m) {}

    // Reads the member list through the binding again on every call, with the SwitchParents
    // setting in force at that moment. Every builder below treats entries 0 and 1 as the two
    // partners and entries from 2 on as children.
    static TStringObjectList Members(int32_t famId)
    {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
        return members;
    }
    // Reads the person's families again on each call. The builders take them in the order this
    // list gives.
    static TStringObjectList SortedFamilies(int32_t persId)
    {
        TStringObjectList fams;
        TavloImport->GetFamIdsByPersId(persId, fams, true, false, SwitchParents);
        return fams;
    }
    // Reads the record on every call. A person shown twice in one build is therefore read twice.
    static TPersRec ReadPerson(int32_t persId)
    {
        TPersRec rec;
        TavloImport->GetPersByID(persId, rec);
        return rec;
    }
    // The caption follows the global switches as they stand at the call. A change made by Apply
    // shows in the next caption of both builders.
    static std::string CaptionOf(const TPersRec& rec)
    {
        return BuildPersonCaption(rec, ViewBirthDeathInTreeView, false, ShortNames, false, false, AddPersIDToName,
                                  AncestorCalculated);
    }
    // The first two members are reported as the partners, clamped at 0 so a negative id reads as
    // 0. The result is true if the person appears anywhere in the list, children included.
    // Example: members {5, 0, 9} and person 9 give first 5, second 0 and true.
    static bool IsMemberOfFamily(int32_t persId, int32_t famId, int32_t& firstPartner, int32_t& secondPartner)
    {
        const TStringObjectList members = Members(famId);
        firstPartner = std::max(0, MemberId(members, 0));
        secondPartner = std::max(0, MemberId(members, 1));
        for (int32_t i = 0; i < members.Count(); ++i)
            if (MemberId(members, i) == persId)
                return true;
        return false;
    }
    // Only text that parses completely is taken. For example "12" gives 12, "-3" gives -3, and
    // "12x", "" or a number too large for int32_t give the fallback.
    static int32_t ToInt(const std::string& text, int32_t fallback)
    {
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            return fallback;
        return value;
    }
    // Switches the only-ancestors view off for the lifetime of the object and restores the saved
    // value in the destructor. The value also comes back when the build leaves through an
    // exception.
    class TViewOnlyAncestorsOff {
    public:
        TViewOnlyAncestorsOff() : saved_(ViewOnlyAnchestorsInTreeView) { ViewOnlyAnchestorsInTreeView = false; }
        ~TViewOnlyAncestorsOff() { ViewOnlyAnchestorsInTreeView = saved_; }

    private:
        bool saved_;
    };

    // The out parameters come in the order second, then first, the same order as the record
    // fields. They are taken from PersonNodeRecord, so the leaf carries the same partner ids that
    // record holds.
    std::string BuildPersonNodeText(int32_t persId, int32_t& secondPartner, int32_t& firstPartner)
    {
        const TPersRec rec = ReadPerson(persId);
        std::string text;
        if (ViewShapedAnchestorsInTreeView)
            text = AnchestorsInTreeViewV + " ";
        text += CaptionOf(rec);
        const TPersIDFamIDRec slotRec = PersonNodeRecord(persId, rec.Sex, false);
        secondPartner = slotRec.SecondPartnerID;
        firstPartner = slotRec.FirstPartnerID;
        return text;
    }

    // Builds the family text from the first two members. An empty family gives "-/-". With persId
    // 0, as for the tab caption, both partners are shown and no marker is added. With
    // only-ancestors on and a nonzero persId, each partner other than persId is left out.
    std::string BuildFamilyNodeText(int32_t famId, int32_t persId)
    {
        const TStringObjectList members = Members(famId);
        if (members.Empty())
            return "-/-";
        std::string parts[2];
        bool shown[2] = {false, false};
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t partner = MemberId(members, k);
            shown[k] = !(ViewOnlyAnchestorsInTreeView && persId != 0 && partner != persId);
            if (!shown[k])
                continue;
            if (ViewShapedAnchestorsInTreeView && persId != 0)
                parts[k] = (partner == persId ? AnchestorsInTreeViewV : AnchestorsInTreeViewNV) + " ";
            parts[k] += CaptionOf(ReadPerson(partner));
        }
        // Joins what is shown. Both partners give "A / B", only the second gives "B", and if
        // neither is shown the text is empty.
        std::string text = shown[0] ? parts[0] : std::string();
        if (shown[1])
            text = shown[0] ? text + " / " + parts[1] : parts[1];
        // Marriage dates are added only when both partners are shown. Two dates give " (oo d1,
        // d2)", one date gives " (oo d)", and none adds nothing.
        if (shown[0] && shown[1] && ShowMarriedDateInTree) {
            TFamDataRec fam;
            TavloImport->GetFamData(famId, fam, false);
            const std::string first = Trim(InternalDateToDisplay(fam.MarrDate, true));
            const std::string second = Trim(InternalDateToDisplay(fam.MarrDate2, true));
            if (!first.empty() && !second.empty())
                text += " (oo " + first + ", " + second + ")";
            else if (!first.empty() || !second.empty())
                text += " (oo " + (first.empty() ? second : first) + ")";
        }
        return text;
    }

    // Returns false once the level or the node count passes its hard maximum, and every caller
    // passes that false straight up, so the whole build stops. Reaching the view's limit only ends
    // this branch and returns true. A nonzero famId adds that family's children under parent
    // without a node for the family itself. A person with families gets one family node per family
    // they belong to. A person with families who is in none of them gets no node at all.
    bool AddDescendantNodes(TTreeTab& tab, int32_t persId, int32_t famId, TTreeNode* parent, int32_t level,
                            int32_t limit)
    {
        if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
            return false;
        if (level >= limit)
            return true;
        // A null parent gets an empty root node without data.
        if (parent == nullptr)
            parent = tab.Tree.AddChild(nullptr, "");

        if (famId != 0) {
            const TStringObjectList members = Members(famId);
            for (int32_t i = 2; i < members.Count(); ++i)
                if (!AddDescendantNodes(tab, MemberId(members, i), 0, parent, level + 1, limit))
                    return false;
            return true;
        }

        const TStringObjectList fams = SortedFamilies(persId);
        // A person without families becomes a leaf with family 0 and mark -1.
        if (fams.Empty()) {
            int32_t second = 0;
            int32_t first = 0;
            std::string text = BuildPersonNodeText(persId, second, first);
            tab.Tree.AddChildObject(parent, std::move(text), {second, first, 0, -1});
            ++tab.TreeNodeCounter;
            return true;
        }
        for (int32_t f = 0; f < fams.Count(); ++f) {
            const int32_t fam = MemberId(fams, f);
            int32_t first = 0;
            int32_t second = 0;
            if (!IsMemberOfFamily(persId, fam, first, second))
                continue;
            // This is compared with the direct parent node only, so a family reached from its own
            // node is not nested under itself again.
            if (parent->Data() && parent->Data()->FamID == fam)
                continue;
            TTreeNode* node =
                tab.Tree.AddChildObject(parent, BuildFamilyNodeText(fam, persId), {second, first, fam, -1});
            ++tab.TreeNodeCounter;
            const TStringObjectList members = Members(fam);
            for (int32_t i = 2; i < members.Count(); ++i)
                if (!AddDescendantNodes(tab, MemberId(members, i), 0, node, level + 1, limit))
                    return false;
        }
        return true;
    }

    // With limit 3, level 0 adds the person and level 1 adds the parents. Level 2 stops, because 2
    // + 1 >= 3. With a limit of 1 or less nothing is added, not even the empty root. The false
    // from a hard maximum is passed up as in the descendant builder.
    bool AddAncestorNodes(TTreeTab& tab, int32_t persId, TTreeNode* parent, int32_t level, int32_t limit)
    {
        if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
            return false;
        if (level + 1 >= limit)
            return true;
        if (parent == nullptr)
            parent = tab.Tree.AddChild(nullptr, "");

        const TPersRec rec = ReadPerson(persId);
        TTreeNode* node = tab.Tree.AddChildObject(parent, CaptionOf(rec), PersonNodeRecord(persId, rec.Sex, true));
        ++tab.TreeNodeCounter;
        TStringObjectList parents;
        TavloImport->GetParentIdsByPersId(persId, parents, SwitchParents);
        for (int32_t i = 0; i < parents.Count(); ++i) {
            // A missing parent is listed as "0" and gets no node.
            if (parents.Strings(i) == "0")
                continue;
            if (!AddAncestorNodes(tab, MemberId(parents, i), node, level + 1, limit))
                return false;
        }
        return true;
    }

    // Records every positive family in which the person is a partner as "family;budget" in
    // TopList. FillClanTab later starts each such family at the generation given by its budget.
    void RecordTopAncestor(TClanLists& lists, int32_t persId, int32_t budget)
    {
        const TStringObjectList fams = SortedFamilies(persId);
        for (int32_t f = 0; f < fams.Count(); ++f) {
            const int32_t fam = MemberId(fams, f);
            int32_t first = 0;
            int32_t second = 0;
            if (fam > 0 && IsPartnerOfFamily(persId, fam, first, second))
                lists.TopList.insert(std::to_string(fam) + ";" + std::to_string(budget));
        }
    }

    // Works out the generation at which each top family is started. FillClanTab passes MaxGenAsc +
    // 1, which the decrement turns into MaxGenAsc at the start person. With MaxGenAsc 2, a
    // grandparent arrives with 0 and is recorded there. A start person without parents is recorded
    // with 2. Recursion depth is bounded by the budget.
    void ClimbToTopAncestors(TClanLists& lists, int32_t persId, int32_t budget)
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
        TStringObjectList parents;
        TavloImport->GetParentIdsByPersId(persId, parents, SwitchParents);
        // Only "0" entries mean no parent, so such a person is a top ancestor at the current
        // budget.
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

    // Returns false, as the other builders do, once a hard maximum is passed. A negative
    // generation adds nothing and returns true. Depth drops by one on entry and by one more for
    // each filler, and a branch is entered only while depth stays above 0. A nonzero famId adds no
    // node of its own. Its two partners are built one generation earlier and its children at the
    // same generation, all under parent. With generation 0 the partner calls return at once.
    bool AddClanNodes(TTreeTab& tab, int32_t persId, int32_t famId, int32_t generation, int32_t depth,
                      TTreeNode* parent, int32_t level, TClanLists& lists)
    {
        --depth;
        if (generation < 0)
            return true;
        if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
            return false;
        if (parent == nullptr)
            parent = tab.Tree.AddChild(nullptr, "");

        // Fillers push a line that starts late down to its generation's level;
        // the last filler becomes the parent.
        const auto addFillers = [&] {
            // Generation ends at 0, with parent set to the deepest filler. Example: generation 2
            // and counter 7 add "NN NN #7" with id ClanFillerId(8), then below it "NN NN #8" with
            // ClanFillerId(9).
            while (generation > 0) {
                const std::string text = "NN NN #" + std::to_string(tab.TreeNodeCounter);
                ++tab.TreeNodeCounter;
                const int32_t id = ClanFillerId(tab.TreeNodeCounter);
                parent = tab.Tree.AddChildObject(parent, text, {id, id, id, -1});
                --generation;
                --depth;
            }
        };

        if (famId != 0) {
            const TStringObjectList members = Members(famId);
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

        const TStringObjectList fams = SortedFamilies(persId);
        bool hasFamily = false;
        for (int32_t f = 0; f < fams.Count(); ++f) {
            const int32_t fam = MemberId(fams, f);
            int32_t first = 0;
            int32_t second = 0;
            // Only families in which the person is a partner count here. A person who is only a
            // child in a family falls through to the leaf case below.
            if (fam <= 0 || !IsPartnerOfFamily(persId, fam, first, second))
                continue;
            hasFamily = true;
            // A family already drawn is skipped unless generation is 0. The first family's fillers
            // bring generation to 0, so the person's later families are not skipped for having
            // been visited.
            if (lists.VisitedFamilies.count(fam) && generation != 0)
                continue;
            addFillers();
            lists.VisitedFamilies.insert(fam);
            if (parent->Data() && parent->Data()->FamID == fam)
                continue;
            TTreeNode* node =
                tab.Tree.AddChildObject(parent, BuildFamilyNodeText(fam, persId), {second, first, fam, -1});
            ++tab.TreeNodeCounter;
            const TStringObjectList members = Members(fam);
            for (int32_t i = 2; i < members.Count(); ++i) {
                const int32_t child = MemberId(members, i);
                if (depth > 0 && child > 0)
                    if (!AddClanNodes(tab, child, 0, generation, depth, node, level + 1, lists))
                        return false;
            }
        }
        if (hasFamily)
            return true;

        // A person without families who is reached above generation 0 gets fillers only the first
        // time. After that nothing is added at that generation.
        if (generation > 0 && !lists.VisitedPersons.count(persId)) {
            lists.VisitedPersons.insert(persId);
            addFillers();
        }
        // At generation 0 the leaf is added each time the person is reached, even if they were
        // visited before.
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

    // Takes the partners of the start family at index, or the parents of StartPerson when index is
    // out of range. It climbs from each positive start and then draws the top families generation
    // by generation. Each AddClanNodes call gets a null parent and so opens a new empty root. A
    // false from a hard maximum stops the loops, and the model's TidyClanTree still runs on what
    // was built.
    bool FillClanTab(TTreeTab& tab, int32_t index)
    {
        TViewOnlyAncestorsOff viewBothPartners;

        int32_t starts[2] = {-1, -1};
        if (index >= 0 && index < static_cast<int32_t>(model.StartFamilies.size())) {
            const TStringObjectList members = Members(model.StartFamilies[static_cast<std::size_t>(index)]);
            starts[0] = MemberId(members, 0);
            starts[1] = MemberId(members, 1);
        } else {
            TStringObjectList parents;
            TavloImport->GetParentIdsByPersId(model.StartPerson, parents, SwitchParents);
            starts[0] = MemberId(parents, 0);
            starts[1] = MemberId(parents, 1);
        }

        TClanLists lists;
        // A missing partner or parent ("0") and a damaged entry have no ancestors.
        for (int32_t start : starts)
            if (start > 0)
                ClimbToTopAncestors(lists, start, model.MaxGenAsc + 1);

        bool goOn = true;
        // g runs from 0 to 25, so a TopList entry with a negative budget or one above 25 is never
        // drawn. Within one generation, entries are started in TopList's iteration order.
        for (int32_t g = 0; g <= 25 && goOn; ++g) {
            const std::string generation = std::to_string(g);
            for (const std::string& line : lists.TopList) {
                if (GetField2(line, ';') != generation)
                    continue;
                const int32_t fam = ToInt(GetField1(line, ';'), 0);
                if (fam <= 0)
                    continue;
                goOn = AddClanNodes(tab, 0, fam, g, model.MaxGenAsc + model.MaxGenDes + 1, nullptr, 0, lists);
                if (!goOn)
                    break;
            }
        }
        model.TidyClanTree(tab);
        return goOn;
    }

    // The tab as the model's BuildTab filled it, for the three views.
    void FillDescendants(TTreeTab& tab, int32_t famId)
    {
        tab.Caption = BuildFamilyNodeText(famId, 0);
        tab.Tree.AddChildObject(nullptr, tab.Caption, {0, 0, famId, -1});
        AddDescendantNodes(tab, 0, famId, tab.Tree.GetFirstNode(), 0, model.Limit());
    }
    // AddAncestorNodes puts the start person under an empty root without data. That person's node
    // is moved in front of the empty root and the root is deleted, so the start person becomes the
    // first root. If the limit added nothing, the tree stays empty.
    void FillAncestors(TTreeTab& tab)
    {
        AddAncestorNodes(tab, model.StartPerson, nullptr, 0, model.Limit());
        if (tab.Tree.RootCount() > 0) {
            TTreeNode* root = tab.Tree.Root(0);
            if (root->Data() == nullptr) {
                if (TTreeNode* child = root->GetFirstChild())
                    tab.Tree.MoveBefore(child, root);
                root->Delete();
            }
        }
    }

    // Used for StartFamilies, StartPerson, MaxGenAsc, MaxGenDes, Limit and TidyClanTree.
    TTreeWindowModel& model;
};

// The grid turned a quarter clockwise by copying every cell of the
// rectangle, as the window did it.
void ReferenceTurn(TStringGrid& grid)
{
    const int32_t oldCols = grid.ColCount();
    const int32_t oldRows = grid.RowCount();
    // The buffer is stored row-major in the turned shape, with oldRows columns. Cell (c, r) goes
    // to new row c and new column oldRows-1-r. For a grid of 3 columns and 2 rows, cell (2, 0)
    // lands at index 2*2+1 = 5, which is new row 2, column 1.
    std::vector<TGridCell> turned(static_cast<std::size_t>(oldCols) * static_cast<std::size_t>(oldRows));
    for (int32_t r = 0; r < oldRows; ++r)
        for (int32_t c = 0; c < oldCols; ++c) {
            TGridCell& cell = turned[static_cast<std::size_t>(c) * static_cast<std::size_t>(oldRows) +
                                     static_cast<std::size_t>(oldRows - 1 - r)];
            cell.Text = grid.Cells(c, r);
            cell.Object = grid.Objects(c, r);
        }
    grid.SetRowCount(0);
    grid.SetColCount(oldRows);
    grid.SetRowCount(oldCols);
    for (int32_t r = 0; r < oldCols; ++r)
        for (int32_t c = 0; c < oldRows; ++c) {
            TGridCell& cell =
                turned[static_cast<std::size_t>(r) * static_cast<std::size_t>(oldRows) + static_cast<std::size_t>(c)];
            // Only cells with text or an object are written back, so empty cells are never set.
            // The comparison of StoredCells below rests on that. Each value is moved out of the
            // buffer, which is discarded afterwards.
            if (!cell.Text.empty())
                grid.SetCell(c, r, std::move(cell.Text));
            if (cell.Object)
                grid.SetObject(c, r, std::move(cell.Object));
        }
}

// The tree list in tree order as "level|text|second,first,family,mark".
std::vector<std::string> TreeLines(const TTreeNodes& tree)
{
    // A node without a record gives "-" in place of the ids. For example the leaf Paul at level 2
    // might read "2|Paul|0,7,0,-1".
    std::vector<std::string> out;
    for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext()) {
        const TPersIDFamIDRec* r = n->Data();
        out.push_back(std::to_string(n->Level()) + "|" + n->Text() + "|" +
                      (r ? std::to_string(r->SecondPartnerID) + "," + std::to_string(r->FirstPartnerID) + "," +
                               std::to_string(r->FamID) + "," + std::to_string(r->NodeMark)
                         : std::string("-")));
    }
    return out;
}

// The five flags are copied into the switch globals by Apply. MaxGenAsc and MaxGenDes go to both
// builds as the generation limits.
struct TSwitches {
    const char* Name;
    bool OnlyAncestors, Shaped, MarriedDate, Switch, PersIds;
    int32_t MaxGenAsc, MaxGenDes;
};
// Three sets: the defaults with zero generation limits, a set that turns on the ancestor line with
// dates and ids, and a set that switches parents with plain texts.
constexpr TSwitches SwitchSets[] = {
    {"as the program starts", false, true, false, false, false, 0, 0},
    {"only the line, married dates, numbers", true, true, true, false, true, 3, 4},
    {"parents switched, plain", false, false, false, true, false, 5, 2},
};

class TreeBuildReference : public GeneratedTreeTest {
protected:
    // Both builders read these globals, so setting them once gives the model's build and the
    // reference the same switches.
    void Apply(const TSwitches& s)
    {
        ViewOnlyAnchestorsInTreeView = s.OnlyAncestors;
        ViewShapedAnchestorsInTreeView = s.Shaped;
        ShowMarriedDateInTree = s.MarriedDate;
        SwitchParents = s.Switch;
        AddPersIDToName = s.PersIds;
    }

    // Builds the view through the window's model and the reference, and
    // compares the tree lists; for the descendant and ancestor views also
    // the grid, turned four times both ways. Returns the node count.
    int32_t ExpectSameTree(TTreeViewKind kind, int32_t famId, int32_t persId, const TSwitches& s,
                           const std::string& what)
    {
        Apply(s);
        const std::string where = what + " (" + s.Name + ")";
        TTreeWindowModel built;
        built.Progress = &progress;
        // Trimming questions are answered with the choice passed in.
        built.AskTrimming = [](int32_t choice) { return choice; };
        const bool descendants = kind == TTreeViewKind::Descendants;
        const bool ancestors = kind == TTreeViewKind::Ancestors;
        const bool clan = kind == TTreeViewKind::Clan;
        const TIntArray families = famId ? TIntArray{famId} : TIntArray{};
        built.BuildTreeList(families, persId, descendants, ancestors, clan, std::string(), s.MaxGenAsc, s.MaxGenDes, 0);
        if (built.Tabs.empty()) {
            ADD_FAILURE() << where << ": no tab";
            return 0;
        }
        TTreeTab& tab = *built.Tabs[0];

        // The reference model is not built. Only the fields the reference builder reads are set on
        // it.
        TTreeWindowModel old;
        old.Progress = &progress;
        old.StartFamilies = families;
        old.StartPerson = persId;
        old.Clan = clan;
        old.MaxGenAsc = s.MaxGenAsc;
        old.MaxGenDes = s.MaxGenDes;
        TReferenceBuilder reference(old);
        TTreeTab expected;
        // Progress is opened around the reference build and closed after it.
        progress.Start("", 20, true);
        if (descendants)
            reference.FillDescendants(expected, famId);
        else if (ancestors)
            reference.FillAncestors(expected);
        else
            reference.FillClanTab(expected, famId ? 0 : -1);
        progress.Close();
        EXPECT_EQ(TreeLines(expected.Tree), TreeLines(tab.Tree)) << where;

        // A copy of the built grid is turned with ReferenceTurn while the model turns its own grid
        // through ButtonDClick. After each of the four turns the sizes, the stored cells' columns,
        // texts and object identities must agree.
        if (!clan && tab.Grid) {
            built.ActiveTab = 0;
            TStringGrid turned;
            turned.SetRowCount(tab.Grid->RowCount());
            turned.SetColCount(tab.Grid->ColCount());
            for (int32_t r = 0; r < tab.Grid->RowCount(); ++r)
                turned.AssignRow(r, *tab.Grid, r);
            for (int turn = 1; turn <= 4; ++turn) {
                ReferenceTurn(turned);
                built.ButtonDClick();
                const TStringGrid& grid = *tab.Grid;
                EXPECT_EQ(turned.ColCount(), grid.ColCount()) << where << " turn " << turn;
                EXPECT_EQ(turned.RowCount(), grid.RowCount()) << where << " turn " << turn;
                for (int32_t r = 0; r < std::min(turned.RowCount(), grid.RowCount()); ++r) {
                    const auto& e = turned.StoredCells(r);
                    const auto& a = grid.StoredCells(r);
                    EXPECT_EQ(e.size(), a.size()) << where << " turn " << turn << " row " << r;
                    for (std::size_t i = 0; i < std::min(e.size(), a.size()); ++i) {
                        EXPECT_EQ(e[i].Col, a[i].Col) << where << " turn " << turn << " row " << r;
                        EXPECT_EQ(e[i].Cell.Text, a[i].Cell.Text) << where << " turn " << turn << " row " << r;
                        EXPECT_TRUE(e[i].Cell.Object == a[i].Cell.Object) << where << " turn " << turn << " row " << r;
                    }
                }
            }
        }
        // The node count is summed by ExpectSameTrees, so a run in which every tree comes out
        // empty still fails.
        return tab.Tree.Count();
    }

    // Persons from the end of the data space: the youngest, with the
    // longest lines of ancestors.
    std::vector<int32_t> LastPersons(std::size_t most)
    {
        TStringObjectList all;
        binding.GetAllPersonsName(all, 0, 0, 0, false);
        std::vector<int32_t> ids;
        for (const TStringObjectItem& p : all)
            ids.push_back(p.Object);
        // Ids are sorted in descending order and every fifth one is taken. For ids 1 to 20 and
        // most 3 this gives 20, 15 and 10.
        std::sort(ids.rbegin(), ids.rend());
        std::vector<int32_t> out;
        for (std::size_t i = 0; i < ids.size() && out.size() < most; i += 5)
            out.push_back(ids[i]);
        return out;
    }

    // Every view of a few families and persons under every switch set.
    void ExpectSameTrees(const std::string& what, std::size_t families, std::size_t persons)
    {
        // Each switch set builds the descendant and clan views of each chosen family and the
        // ancestor and clan views of each chosen person. With 3 families and 3 persons that makes
        // 3 × 12 = 36 builds.
        int32_t nodes = 0;
        for (const TSwitches& s : SwitchSets) {
            for (const int32_t fam : FamiliesOfFirstPersons(40, families)) {
                nodes += ExpectSameTree(TTreeViewKind::Descendants, fam, 0, s, what + " family " + std::to_string(fam));
                nodes +=
                    ExpectSameTree(TTreeViewKind::Clan, fam, 0, s, what + " clan of family " + std::to_string(fam));
            }
            for (const int32_t person : LastPersons(persons)) {
                nodes += ExpectSameTree(TTreeViewKind::Ancestors, 0, person, s,
                                        what + " ancestors of " + std::to_string(person));
                nodes += ExpectSameTree(TTreeViewKind::Clan, 0, person, s, what + " clan of " + std::to_string(person));
            }
        }
        EXPECT_GT(nodes, 200) << what;
    }
};

TEST_F(TreeBuildReference, ViewsOfGeneratedSpaces)
{
    // Each seed builds its own generated space, and both spaces go through the same checks.
    for (const uint32_t seed : {5u, 23u}) {
        Use(GeneratedSpace(seed));
        ExpectSameTrees("seed " + std::to_string(seed), 3, 3);
    }
}

TEST_F(TreeBuildReference, ViewsOfCorpusFiles)
{
    const char* const files[] = {"D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "D-Jeffrey-gedcom-samples/royal92.ged"};
    bool any = false;
    for (const char* file : files) {
        // A corpus file that cannot be imported is passed over. The test is skipped only if none
        // of the files could be imported.
        if (!ImportCorpusFile(binding, file, "Korpus"))
            continue;
        any = true;
        ExpectSameTrees(file, 4, 3);
    }
    if (!any)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
