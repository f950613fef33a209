/*
 * Builds the tabs of the family-tree window from person and family data read through TavloImport:
 * a descendant tree from each start family, or an ancestor or clan tree from the start family or
 * person, or a tree loaded from a file. BuildTreeList clears the old tabs, builds each tab with
 * BuildTab, then lays it out into a grid and turns it with LayoutAndTurnTo. During a build,
 * TReadsScope keeps each family's members, each person's families, parents and caption after the
 * first read. ButtonAClick lays each root's tree into a grid and trims the tree until the layout
 * succeeds; ButtonDClick turns the grid a quarter turn; the zoom handlers rescale it and store the
 * sizes in DEFAULTS.INI.
 */
#include "views/tree/tree_window_model.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/random.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/core_settings.h"
#include "core/grid_building.h"
#include "core/ini_file.h"
#include "core/utf8.h"
#include "kernel/family_checks.h"
#include "kernel/family_tree_layout.h"
#include "kernel/tree_list_files.h"
#include "services/get_2ways_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace tavlo {

namespace {

// Whole UTF-8 characters of a start caption before it is cut.
constexpr std::size_t StartCaptionMaxChars = 68;
// A caption longer than StartCaptionMaxChars characters keeps its first StartCaptionCutChars and
// gains "..."; a 70-character caption becomes 64 characters plus "...", while one of 68 stays
// whole.
constexpr std::size_t StartCaptionCutChars = 64;

// In the lists read here, entries 0 and 1 are taken as the partners and entries from 2 on as the
// children, as the loops below that start at 2 show.
TStringObjectList Members(int32_t famId)
{
    TStringObjectList members;
    TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
    return members;
}

TPersRec ReadPerson(int32_t persId)
{
    TPersRec rec;
    TavloImport->GetPersByID(persId, rec);
    return rec;
}

// Every node caption goes through these global display settings, so changing one of them changes
// all captions alike.
std::string CaptionOf(const TPersRec& rec)
{
    return BuildPersonCaption(rec, ViewBirthDeathInTreeView, false, ShortNames, false, false, AddPersIDToName,
                              AncestorCalculated);
}

// The byte position after count whole UTF-8 characters (the text's length
// when it has fewer), and the number of characters in the text.
std::size_t CharCount(const std::string& text, std::size_t limit, std::size_t& bytesAtLimit)
{
    std::size_t pos = 0;
    std::size_t chars = 0;
    bytesAtLimit = text.size();
    while (pos < text.size()) {
        // The position is taken before the character at index limit is decoded, so it marks the
        // end of the first limit characters; for "aäb" with limit 2 it is 3 (a is one byte, ä
        // two), and the count returned is 3.
        if (chars == limit)
            bytesAtLimit = pos;
        // The loop relies on DecodeUtf8 moving pos past one whole character.
        DecodeUtf8(text, pos);
        ++chars;
    }
    return chars;
}

// Sets the view kind's global orientation through its pointer and writes it under "Common" in
// DEFAULTS.INI, so a later build of that kind can start from it.
void StoreOrientation(const TTreeViewKindInfo& info, int32_t orientation)
{
    *info.Orientation = orientation;
    TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
    ini.WriteInteger("Common", info.OrientationKey, orientation);
}

} // namespace

// ---- view kinds -----------------------------------------------------------------

const std::array<TTreeViewKindInfo, 3>& TreeViewKinds()
{
    // Built once on first use: each kind's file extension, form name, INI key and the global that
    // holds its orientation.
    static const std::array<TTreeViewKindInfo, 3> kinds = {{
        {TTreeViewKind::Descendants, ".tvs", "TfrmNachkommenBaumForm", "StammBaumGridOrientation",
         &StammBaumGridOrientation},
        {TTreeViewKind::Clan, ".tvi", "TfrmSippenBaumForm", "SippeGridOrientation", &SippeGridOrientation},
        {TTreeViewKind::Ancestors, ".tva", "TfrmVorfahrenbaumForm", "AhnenListeGridOrientation",
         &AhnenListeGridOrientation},
    }};
    return kinds;
}

const TTreeViewKindInfo* FindTreeViewKind(TTreeViewKind kind)
{
    // None, or a kind not in the table, gives nullptr.
    for (const auto& info : TreeViewKinds())
        if (info.Kind == kind)
            return &info;
    return nullptr;
}

TTreeViewKind TreeViewKindOfFile(const std::string& fileName)
{
    // The extension runs from the last dot and is compared case-sensitively, so "tree.TVS" or a
    // name without a dot gives None.
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return TTreeViewKind::None;
    const std::string ext = fileName.substr(dot);
    for (const auto& info : TreeViewKinds())
        if (ext == info.Extension)
            return info.Kind;
    return TTreeViewKind::None;
}

// ---- progress -------------------------------------------------------------------------

void TProgressWindowTreeProgress::Start(const std::string& action, int32_t maximum, bool withCancel)
{
    // These calls do nothing while no progress form exists.
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressStart(action, maximum, withCancel);
}

void TProgressWindowTreeProgress::SetAction(const std::string& action)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressSetAction(action);
}

void TProgressWindowTreeProgress::SetMax(int32_t maximum)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressSetMax(maximum);
}

void TProgressWindowTreeProgress::SetPosition(int32_t position)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressSetPosition(position);
}

bool TProgressWindowTreeProgress::MayGoOn() const
{
    // Without a form nothing can cancel, so the work goes on.
    return frmStammbaumProgressForm == nullptr || frmStammbaumProgressForm->ProgressMayGoOn();
}

void TProgressWindowTreeProgress::Close()
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->close();
}

TfrmStammbaumProgressForm* TProgressWindowTreeProgress::Form() const
{
    return frmStammbaumProgressForm;
}

// ---- tabs -------------------------------------------------------------------------------

TTreeTab::TTreeTab() : Grid(std::make_unique<TStringGrid>())
{
    // A new tab's grid has no fixed rows or columns, takes the tree's default sizes, scrolls while
    // the thumb is dragged, allows no range selection and stays hidden until a layout shows it.
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetDefaultColWidth(TreeGridColWidth);
    Grid->SetDefaultRowHeight(TreeGridRowHeight);
    Grid->Font.Name = "Arial";
    SetGridFontSize(*Grid, TreeGridFontSize);
    Grid->Options = (Grid->Options | goThumbTracking) & ~static_cast<TGridOptions>(goRangeSelect);
    Grid->Visible = false;
}

int32_t GridFontSize(const TStringGrid& grid)
{
    // A negative height is a pixel height at 96 dpi and is turned into points: -16 gives 16 × 72 /
    // 96 = 12. A height of zero or more is returned as it stands.
    if (grid.Font.Height >= 0)
        return grid.Font.Height;
    return static_cast<int32_t>(std::lround(-grid.Font.Height * 72.0 / 96.0));
}

void SetGridFontSize(TStringGrid& grid, int32_t size)
{
    // The inverse of GridFontSize: 12 points becomes -lround(16) = -16.
    grid.Font.Height = -static_cast<int32_t>(std::lround(size * 96.0 / 72.0));
}

// ---- helpers ------------------------------------------------------------------------------

int32_t MemberId(const TStringObjectList& members, int32_t index)
{
    // -1 stands for an index out of range, an empty entry, or text that is not wholly a number:
    // "12a" gives -1, "0" gives 0.
    if (index < 0 || index >= members.Count())
        return -1;
    const std::string& text = members.Strings(index);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return -1;
    return value;
}

TPersIDFamIDRec PersonNodeRecord(int32_t persId, int32_t sex, bool ancestorView)
{
    TPersIDFamIDRec rec;
    rec.FamID = 0;
    rec.NodeMark = -1;
    // In the ancestor view SwitchParents does not count: sex 1 fills only FirstPartnerID, sex 2
    // only SecondPartnerID, and any other sex fills both with the person.
    if (ancestorView) {
        rec.SecondPartnerID = sex == 1 ? 0 : persId;
        rec.FirstPartnerID = sex == 2 ? 0 : persId;
        return rec;
    }
    // The first slot takes the man (the woman with SwitchParents), and a
    // person of unknown sex.
    const bool first = (sex == 1 && !SwitchParents) || (sex == 2 && SwitchParents) || (sex != 1 && sex != 2);
    rec.SecondPartnerID = first ? 0 : persId;
    rec.FirstPartnerID = first ? persId : 0;
    return rec;
}

std::string TreePersonCaption(int32_t persId)
{
    return CaptionOf(ReadPerson(persId));
}

bool IsPartnerOfFamily(int32_t persId, int32_t famId, int32_t& firstPartner, int32_t& secondPartner)
{
    return IsSpouseInFamily(persId, famId, firstPartner, secondPartner);
}

namespace {

bool IsInMemberList(int32_t persId, const TStringObjectList& members, int32_t& firstPartner, int32_t& secondPartner)
{
    // The partners are set even when the person is not found; a missing entry (-1) becomes 0. The
    // search also takes in the children, from entry 2 on.
    firstPartner = std::max(0, MemberId(members, 0));
    secondPartner = std::max(0, MemberId(members, 1));
    for (int32_t i = 0; i < members.Count(); ++i)
        if (MemberId(members, i) == persId)
            return true;
    return false;
}

} // namespace

bool IsMemberOfFamily(int32_t persId, int32_t famId, int32_t& firstPartner, int32_t& secondPartner)
{
    // Reads the members afresh on each call, outside the build's stored reads.
    return IsInMemberList(persId, Members(famId), firstPartner, secondPartner);
}

// ---- model ----------------------------------------------------------------------------------

TTreeWindowModel::TTreeWindowModel()
{
    // Replaceable hooks: Random feeds ProgressChance, ClanBuilder fills a clan tab, and
    // AskTrimming returns the user's choice, where 2 removes ancestors without descendants and any
    // other value removes the last generation (see ButtonAClick).
    Random = [] { return RandomInt(1000000) / 1000000.0; };
    ClanBuilder = [this](TTreeTab& tab, int32_t index) { return FillClanTab(tab, index); };
    AskTrimming = [](int32_t choice) {
        int answer = choice;
        AskTwoWays(NLSObject.GetText("Errors", "ToMuchPeopleForTreeView",
                                     "In der Listenansicht sind zu viele Personen oder die Anzahl der Generationen "
                                     "ist zu gross, um angezeigt werden zu können! Es müssen entweder die letzten "
                                     "Generationen aus der Ansicht entfernt werden oder aber Ahnen ohne Nachkommen. "
                                     "Bitte wählen Sie!"),
                   {NLSObject.GetText("Options", "ToMuchPeopleForTreeViewOptionOne",
                                      "Die letzten Generationen entfernen"),
                    NLSObject.GetText("Options", "ToMuchPeopleForTreeViewOptionTwo",
                                      "Ahnen ohne Nachkommen entfernen")},
                   answer);
        return static_cast<int32_t>(answer);
    };
}

TTreeWindowModel::~TTreeWindowModel() = default;

// The reads of one build, keyed by family or person id; they exist only while an outermost
// TReadsScope lives.
struct TTreeWindowModel::TBuildReads {
    std::unordered_map<int32_t, TStringObjectList> Members;
    std::unordered_map<int32_t, TStringObjectList> Families;
    std::unordered_map<int32_t, TStringObjectList> Parents;
    std::unordered_map<int32_t, TNodePerson> Persons;
    TRelationTextsHeld RelationTexts;
};

// Only the scope that finds no stored reads creates them and later destroys them; nested scopes do
// nothing, so all reads of one build are shared and dropped together. Data changed while a scope
// is open is not seen until it ends.
TTreeWindowModel::TReadsScope::TReadsScope(const TTreeWindowModel& model) : model_(model), owner_(!model.reads_)
{
    if (owner_)
        model_.reads_ = std::make_unique<TBuildReads>();
}

TTreeWindowModel::TReadsScope::~TReadsScope()
{
    if (owner_)
        model_.reads_.reset();
}

// A failed read leaves nothing behind: the next call reads again, as it did
// before the reads were kept.
const TStringObjectList& TTreeWindowModel::FamilyMembers(int32_t famId) const
{
    // reads_ is used without a check, so each of these readers needs an open TReadsScope. The
    // returned reference stays valid until that scope ends, because inserting into an
    // unordered_map does not move its elements.
    auto it = reads_->Members.find(famId);
    if (it == reads_->Members.end())
        it = reads_->Members.emplace(famId, Members(famId)).first;
    return it->second;
}

const TStringObjectList& TTreeWindowModel::PersonFamilies(int32_t persId) const
{
    auto it = reads_->Families.find(persId);
    if (it == reads_->Families.end()) {
        TStringObjectList fams;
        TavloImport->GetFamIdsByPersId(persId, fams, true, false, SwitchParents);
        it = reads_->Families.emplace(persId, std::move(fams)).first;
    }
    return it->second;
}

const TStringObjectList& TTreeWindowModel::PersonParents(int32_t persId) const
{
    auto it = reads_->Parents.find(persId);
    if (it == reads_->Parents.end()) {
        TStringObjectList parents;
        TavloImport->GetParentIdsByPersId(persId, parents, SwitchParents);
        it = reads_->Parents.emplace(persId, std::move(parents)).first;
    }
    return it->second;
}

const TTreeWindowModel::TNodePerson& TTreeWindowModel::NodePerson(int32_t persId) const
{
    auto it = reads_->Persons.find(persId);
    if (it == reads_->Persons.end()) {
        const TPersRec rec = ReadPerson(persId);
        // One person read gives both the caption and the sex, which decides the node's partner
        // slots.
        it = reads_->Persons.emplace(persId, TNodePerson{CaptionOf(rec), rec.Sex}).first;
    }
    return it->second;
}

// A Progress set by the caller wins; otherwise a window-backed progress is created on first use
// and owned by the model, hence the const_cast in this const method.
TTreeProgress& TTreeWindowModel::progress() const
{
    if (Progress)
        return *Progress;
    if (!ownProgress_)
        const_cast<TTreeWindowModel*>(this)->ownProgress_ = std::make_unique<TProgressWindowTreeProgress>();
    return *ownProgress_;
}

bool TTreeWindowModel::ProgressChance() const
{
    // Only values of Random above 0.9 report progress, so the builders update the bar on a small
    // share of their calls; without Random they never do.
    return Random && Random() > 0.9;
}

TTreeTab* TTreeWindowModel::ActiveTabPtr() const
{
    // ActiveTab is -1 after ClearTabs, which gives nullptr here.
    if (ActiveTab < 0 || ActiveTab >= static_cast<int32_t>(Tabs.size()))
        return nullptr;
    return Tabs[static_cast<std::size_t>(ActiveTab)].get();
}

void TTreeWindowModel::GetActiveGrid(TTreeNodes*& tree, TStringGrid*& grid) const
{
    TTreeTab* tab = ActiveTabPtr();
    tree = tab ? &tab->Tree : nullptr;
    grid = tab ? tab->Grid.get() : nullptr;
    // A tab without a grid yields no tree either, so callers check one pointer for both.
    if (!grid)
        tree = nullptr;
}

TTreeViewKind TTreeWindowModel::Kind() const
{
    // The flags are tested in this order and the first one set wins.
    if (Descendants)
        return TTreeViewKind::Descendants;
    if (Clan)
        return TTreeViewKind::Clan;
    if (Ancestors)
        return TTreeViewKind::Ancestors;
    return TTreeViewKind::None;
}

int32_t TTreeWindowModel::Limit() const
{
    // Without limits the depth is 128; otherwise the larger limit serves both directions, so
    // MaxGenAsc 5 and MaxGenDes 3 give 5.
    if (MaxGenAsc == 0 && MaxGenDes == 0)
        return 128;
    return std::max(MaxGenAsc, MaxGenDes);
}

// ---- texts ------------------------------------------------------------------------------------

std::string TTreeWindowModel::BuildPersonNodeText(int32_t persId, int32_t& secondPartner,
                                                  int32_t& firstPartner) const
{
    // Opens its own scope so that a call outside a build can still read.
    const TReadsScope scope(*this);
    const TNodePerson& person = NodePerson(persId);
    std::string text;
    if (ViewShapedAnchestorsInTreeView)
        text = AnchestorsInTreeViewV + " ";
    text += person.Caption;
    const TPersIDFamIDRec slotRec = PersonNodeRecord(persId, person.Sex, false);
    secondPartner = slotRec.SecondPartnerID;
    firstPartner = slotRec.FirstPartnerID;
    return text;
}

std::string TTreeWindowModel::BuildFamilyNodeText(int32_t famId, int32_t persId) const
{
    const TReadsScope scope(*this);
    return FamilyNodeText(famId, persId, FamilyMembers(famId));
}

std::string TTreeWindowModel::FamilyNodeText(int32_t famId, int32_t persId, const TStringObjectList& members) const
{
    // A family without members shows "-/-".
    if (members.Empty())
        return "-/-";
    std::string parts[2];
    bool shown[2] = {false, false};
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t partner = MemberId(members, k);
        // With ViewOnlyAnchestorsInTreeView and a person given, only that partner is shown:
        // members 12 and 15 with persId 15 give only part 1. persId 0 shows both partners.
        shown[k] = !(ViewOnlyAnchestorsInTreeView && persId != 0 && partner != persId);
        if (!shown[k])
            continue;
        if (ViewShapedAnchestorsInTreeView && persId != 0)
            parts[k] = (partner == persId ? AnchestorsInTreeViewV : AnchestorsInTreeViewNV) + " ";
        parts[k] += NodePerson(partner).Caption;
    }
    std::string text = shown[0] ? parts[0] : std::string();
    if (shown[1])
        text = shown[0] ? text + " / " + parts[1] : parts[1];
    // Marriage dates are added only when both partners show: "(oo d1, d2)" when both dates exist,
    // "(oo d)" with one. GetFamData is not among the stored reads.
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

std::string TTreeWindowModel::BuildStartFamilyCaption(int32_t startPerson, int32_t famId) const
{
    const TReadsScope scope(*this);
    std::string text;
    const TStringObjectList& fams = PersonFamilies(startPerson);
    for (int32_t f = 0; f < fams.Count(); ++f) {
        if (MemberId(fams, f) != famId)
            continue;
        const TStringObjectList& members = FamilyMembers(famId);
        // A family of exactly two members lists both partners; any other family lists only its
        // children, from entry 2 on, and one with fewer than three members adds nothing.
        const int32_t from = members.Count() == 2 ? 0 : 2;
        for (int32_t i = from; i < members.Count(); ++i)
            text += NodePerson(MemberId(members, i)).Caption + " / ";
    }
    // Drops the trailing " / " left by the last name; shorter text becomes empty.
    text.resize(text.size() >= 3 ? text.size() - 3 : 0);
    std::size_t cutAt = 0;
    if (CharCount(text, StartCaptionCutChars, cutAt) > StartCaptionMaxChars)
        text = text.substr(0, cutAt) + "...";
    // Without a matching family or any name the start person's own caption is used.
    if (text.empty()) {
        int32_t second = 0;
        int32_t first = 0;
        text = BuildPersonNodeText(startPerson, second, first);
    }
    return text;
}

std::string TTreeWindowModel::TabCaption(int32_t index) const
{
    // A tab loaded from a file is named after the file. Otherwise an index beyond StartFamilies
    // uses family 0.
    if (!FileName.empty())
        return FileName;
    const bool hasFamily = index >= 0 && index < static_cast<int32_t>(StartFamilies.size());
    const int32_t famId = hasFamily ? StartFamilies[static_cast<std::size_t>(index)] : 0;
    if (Descendants)
        return BuildFamilyNodeText(famId, 0);
    if (StartFamilies.empty()) {
        int32_t second = 0;
        int32_t first = 0;
        return BuildPersonNodeText(StartPerson, second, first);
    }
    return BuildStartFamilyCaption(StartPerson, famId);
}

// ---- builders ----------------------------------------------------------------------------------

bool TTreeWindowModel::AddDescendantNodes(TTreeTab& tab, int32_t persId, int32_t famId, TTreeNode* parent,
                                          int32_t level, int32_t limit)
{
    // false aborts the whole recursion and marks the build incomplete, which makes ButtonAClick
    // trim before any layout; reaching the limit or a cancel returns true and leaves the tree cut
    // short.
    if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
        return false;
    if (level >= limit)
        return true;
    if (ProgressChance())
        progress().SetPosition(tab.TreeNodeCounter);
    // A missing parent gets an empty root node to hang the tree under.
    if (parent == nullptr)
        parent = tab.Tree.AddChild(nullptr, "");
    if (!progress().MayGoOn())
        return true;
    const TReadsScope scope(*this);

    // With a family given, each child (entry 2 on) is added as a person one level deeper.
    if (famId != 0) {
        const TStringObjectList& members = FamilyMembers(famId);
        for (int32_t i = 2; i < members.Count(); ++i)
            if (!AddDescendantNodes(tab, MemberId(members, i), 0, parent, level + 1, limit))
                return false;
        return true;
    }

    const TStringObjectList& fams = PersonFamilies(persId);
    // A person without families becomes a leaf with his own caption and partner slots.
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
        const TStringObjectList& members = FamilyMembers(fam);
        // The partners found here label the family node; families that do not list the person are
        // passed over.
        if (!IsInMemberList(persId, members, first, second))
            continue;
        // A child is listed in his parents' family too, so that family, reached through the parent
        // node, is not added again below him.
        if (parent->Data() && parent->Data()->FamID == fam)
            continue;
        TTreeNode* node =
            tab.Tree.AddChildObject(parent, FamilyNodeText(fam, persId, members), {second, first, fam, -1});
        ++tab.TreeNodeCounter;
        for (int32_t i = 2; i < members.Count(); ++i)
            if (!AddDescendantNodes(tab, MemberId(members, i), 0, node, level + 1, limit))
                return false;
        // Cancel is checked between families; the nodes added so far stay.
        if (!progress().MayGoOn())
            return true;
    }
    return true;
}

bool TTreeWindowModel::AddAncestorNodes(TTreeTab& tab, int32_t persId, TTreeNode* parent, int32_t level,
                                        int32_t limit)
{
    if (level > TreeBuildMaxLevel || tab.TreeNodeCounter > TreeBuildMaxNodes)
        return false;
    // Stops one level before the descendant builder: with limit 3 only levels 0 and 1, the person
    // and the parents, get nodes.
    if (level + 1 >= limit)
        return true;
    if (ProgressChance())
        progress().SetPosition(tab.TreeNodeCounter);
    if (parent == nullptr)
        parent = tab.Tree.AddChild(nullptr, "");
    if (!progress().MayGoOn())
        return true;

    const TReadsScope scope(*this);
    const TNodePerson& person = NodePerson(persId);
    TTreeNode* node = tab.Tree.AddChildObject(parent, person.Caption, PersonNodeRecord(persId, person.Sex, true));
    ++tab.TreeNodeCounter;
    const TStringObjectList& parents = PersonParents(persId);
    for (int32_t i = 0; i < parents.Count(); ++i) {
        // "0" marks a missing parent, which gets no node.
        if (parents.Strings(i) == "0")
            continue;
        if (!AddAncestorNodes(tab, MemberId(parents, i), node, level + 1, limit))
            return false;
    }
    return true;
}

bool TTreeWindowModel::FillDescendantTab(TTreeTab& tab, int32_t famId)
{
    // The tree grows under the first node, the start family's node that BuildTab adds.
    TTreeNode* root = tab.Tree.GetFirstNode();
    return AddDescendantNodes(tab, 0, famId, root, 0, Limit());
}

bool TTreeWindowModel::FillAncestorTab(TTreeTab& tab, int32_t index)
{
    bool goOn = true;
    if (index >= 0 && index < static_cast<int32_t>(StartFamilies.size())) {
        const TReadsScope scope(*this);
        const TStringObjectList& members = FamilyMembers(StartFamilies[static_cast<std::size_t>(index)]);
        // A missing partner ("0") has no tree; reading person 0 would show the
        // data space's placeholder person as an ancestor.
        const int32_t first = MemberId(members, 0);
        const int32_t second = MemberId(members, 1);
        // The second tree is built only if the first stayed within the bounds.
        if (first > 0)
            goOn = AddAncestorNodes(tab, first, nullptr, 0, Limit());
        if (goOn && second > 0)
            goOn = AddAncestorNodes(tab, second, nullptr, 0, Limit());
    } else {
        goOn = AddAncestorNodes(tab, StartPerson, nullptr, 0, Limit());
    }

    // Each tree was built under an empty root: its person becomes the root.
    // A Cancel right after the empty root was added leaves it childless.
    std::vector<TTreeNode*> roots;
    // Each AddAncestorNodes call with a null parent adds one empty root, so at most two roots, the
    // first and the last, need this.
    if (tab.Tree.RootCount() > 0)
        roots.push_back(tab.Tree.Root(0));
    if (tab.Tree.RootCount() > 1)
        roots.push_back(tab.Tree.Root(tab.Tree.RootCount() - 1));
    for (TTreeNode* root : roots) {
        if (root->Data() != nullptr)
            continue;
        if (TTreeNode* child = root->GetFirstChild())
            tab.Tree.MoveBefore(child, root);
        root->Delete();
    }
    return goOn;
}

bool TTreeWindowModel::FillTabFromFile(TTreeTab& tab)
{
    // The view flags follow the file's extension; an unknown one clears all three. The load is
    // always taken as complete.
    LoadTreeListFile(tab.Tree, FileName);
    const TTreeViewKind kind = TreeViewKindOfFile(FileName);
    Descendants = kind == TTreeViewKind::Descendants;
    Ancestors = kind == TTreeViewKind::Ancestors;
    Clan = kind == TTreeViewKind::Clan;
    return true;
}

// The returned reference stays valid while the tab is in Tabs, because each tab lives in its own
// unique_ptr, which vector growth does not move.
TTreeTab& TTreeWindowModel::BuildTab(int32_t index)
{
    const TReadsScope scope(*this);
    auto owned = std::make_unique<TTreeTab>();
    TTreeTab& tab = *owned;
    tab.Caption = TabCaption(index);
    Tabs.push_back(std::move(owned));
    // The hook sees the tab before it is filled.
    if (OnTabAdded)
        OnTabAdded(tab);

    const bool hasFamily = index >= 0 && index < static_cast<int32_t>(StartFamilies.size());
    const int32_t famId = hasFamily ? StartFamilies[static_cast<std::size_t>(index)] : 0;
    // The root node that FillDescendantTab hangs the family's children under.
    if (Descendants && FileName.empty())
        tab.Tree.AddChildObject(nullptr, tab.Caption, {0, 0, famId, -1});

    // Closes the progress when the fill block is left, by return or exception.
    struct TProgressCloser {
        TTreeProgress& p;
        ~TProgressCloser() { p.Close(); }
    };
    tab.Tree.BeginUpdate();
    // Declared right after BeginUpdate, so every way out of BuildTab ends the update.
    struct TUpdateEnder {
        TTreeNodes& t;
        ~TUpdateEnder() { t.EndUpdate(); }
    } ender{tab.Tree};
    {
        TProgressCloser closer{progress()};
        progress().Start("", 20, true);
        progress().SetAction(NLSObject.GetText("Information", "BuildListForTreeView", "Baue Liste auf..."));
        progress().SetMax(50);
        tab.TreeNodeCounter = 0;
        if (!FileName.empty())
            Complete = FillTabFromFile(tab);
        else if (Descendants)
            Complete = FillDescendantTab(tab, famId);
        else if (Ancestors)
            Complete = FillAncestorTab(tab, index);
        else if (Clan)
            Complete = ClanBuilder ? ClanBuilder(tab, index) : true;
    }
    // The new tab becomes active so that LayoutAndTurnTo works on it.
    ActiveTab = static_cast<int32_t>(Tabs.size()) - 1;

    if (Clan && FileName.empty()) {
        if (StartFamilies.empty()) {
            int32_t second = 0;
            int32_t first = 0;
            ClanStartText = BuildPersonNodeText(StartPerson, second, first);
        } else {
            // The line breaks match the clan start family's cell text, which ButtonAClick searches
            // for.
            ClanStartText = ReplaceAll(" / ", "\r\n", BuildFamilyNodeText(famId, 0), true);
        }
    }
    return tab;
}

void TTreeWindowModel::ClearTabs()
{
    ActiveTab = -1;
    Tabs.clear();
}

TTreeBuildFailure TTreeWindowModel::BuildTreeList(const TIntArray& startFamilies, int32_t startPerson,
                                                  bool descendants, bool ancestors, bool clan,
                                                  const std::string& fileName, int32_t maxGenAsc,
                                                  int32_t maxGenDes, int32_t orientation)
{
    MayBeSaved = true;
    Building = true;
    Interactive = true;
    Complete = true;
    GridRebuild = true;
    MaxGenAsc = maxGenAsc;
    MaxGenDes = maxGenDes;
    ClearTabs();
    // The texts of the cell selected in the previous build belong to its
    // tabs: a build without a tab has nobody to name.
    MemoPerson.clear();
    MemoParent.clear();
    MemoChilds.clear();
    StartFamilies = startFamilies;
    StartPerson = startPerson;
    Descendants = descendants;
    Ancestors = ancestors;
    Clan = clan;
    FileName = fileName;

    TTreeBuildFailure failure = TTreeBuildFailure::None;
    try {
        const TReadsScope scope(*this);
        // A tab is built for each start family, or for index 0 alone in the ancestor or clan view
        // without start families. Three families give i = 0, 1, 2 and a break after 2; none with
        // Ancestors give one tab from the start person; none with Descendants give no tab.
        for (int32_t i = 0;; ++i) {
            if (i < static_cast<int32_t>(StartFamilies.size()) || Ancestors || Clan) {
                BuildTab(i);
                LayoutAndTurnTo(orientation);
            }
            if (i + 1 > static_cast<int32_t>(StartFamilies.size()) - 1)
                break;
        }
        if (!Tabs.empty())
            ActiveTab = 0;
    } catch (const std::bad_alloc&) {
        progress().Close();
        failure = TTreeBuildFailure::OutOfMemory;
    } catch (...) {
        progress().Close();
        failure = TTreeBuildFailure::Unknown;
    }
    // Cleared on every way out, including after an error.
    GridRebuild = false;
    Building = false;
    return failure;
}

// ---- grid -------------------------------------------------------------------------------------------

void TTreeWindowModel::LayoutAndTurnTo(int32_t orientation)
{
    // The layout leaves orientation 0; up to four quarter turns reach the target, and a value
    // outside 0 to 3 ends back at 0.
    TTreeTab* tab = ActiveTabPtr();
    if (!tab)
        return;
    ButtonAClick(false);
    for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
        ButtonDClick();
}

void TTreeWindowModel::RebuildActiveGrid()
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab)
        return;
    // ButtonAClick(true) itself turns once, so a grid at orientation 0 ends at 1 and takes three
    // more turns back to 0, while one at 1 needs none.
    const int32_t orientation = tab->Orientation;
    ButtonAClick(true);
    for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
        ButtonDClick();
}

void TTreeWindowModel::ButtonAClick(bool sender)
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return;
    // GridRebuild is restored at the end only while a build runs.
    const bool wasRebuilding = GridRebuild;
    LayoutRunning = true;
    GridRebuild = true;
    int32_t choice = 1;
    int32_t trimCounter = 0;
    bool asked = false;
    TTreeProgress& prog = progress();
    prog.Start("", 20, true);
    // Compared by address only: the trimming may free it.
    const TTreeNode* const selectedBefore = tab->Tree.Selected();

    tab->Orientation = 0;
    tab->Grid->Visible = false;
    RenewGridEmpty(tab->Grid);
    tab->Grid->SetColCount(1);
    tab->Grid->SetRowCount(1);
    tab->Grid->Visible = false;

    // Lets the trimming report its progress through WorkStepCounter.
    const TTreeStepProc step = [&prog] { prog.SetPosition(WorkStepCounter); };
    for (int32_t r = 0; r < tab->Tree.RootCount(); ++r) {
        auto work = std::make_unique<TStringGrid>();
        // Each root is laid out into its own grid, retried after each trim until it succeeds; a
        // cancel leaves the loop with the current work grid, which is still added.
        while (prog.MayGoOn()) {
            TTreeNode* root = tab->Tree.Root(r);
            // An incomplete build skips the layout and is trimmed first; after that Complete is
            // true so the next pass tries the layout.
            if (Complete && LayoutFamilyTreeGrid(root, work.get(), prog.Form()))
                break;
            Complete = true;
            work = std::make_unique<TStringGrid>();
            // The user is asked only once per call; the choice holds for every later retry and
            // root. The progress is closed while the question shows.
            if (!asked) {
                asked = true;
                prog.Close();
                if (AskTrimming)
                    choice = AskTrimming(choice);
                prog.Start("", 20, true);
            }
            // Choice 2 removes leaves from this root and every later one; any other choice removes
            // this root's deepest level.
            if (choice == 2) {
                for (int32_t k = r; k < tab->Tree.RootCount(); ++k) {
                    ++trimCounter;
                    FreeTreeLeavesBelow(tab->Tree.Root(k), 0, 0, trimCounter, step);
                }
            } else {
                int32_t deepest = 0;
                int32_t widest = 0;
                TreeMaxDepth(root, 0, deepest, widest);
                FreeTreeNodesAtLevel(root, deepest, 0, step);
            }
        }
        AppendGrid(*tab->Grid, *work);
        prog.Start("", 20, true);
    }

    TStringGrid& grid = *tab->Grid;
    bool found = false;
    // After a rebuild the grid is turned once and the previously selected node selected again, if
    // it is still in the tree.
    if (sender) {
        ButtonDClick();
        for (TTreeNode* n = tab->Tree.GetFirstNode(); n; n = n->GetNext())
            if (n == selectedBefore) {
                tab->Tree.SetSelected(n);
                break;
            }
        if (OnCollapseTree)
            OnCollapseTree(*tab);
    } else if (Clan && !ClanStartText.empty()) {
        for (int32_t c = 0; c < grid.ColCount() && !found; ++c)
            for (int32_t r = 0; r < grid.RowCount() && !found; ++r)
                // The start family stands deeper in the clan, with the marks of
                // the line it was reached through: both are compared without marks.
                if (WithoutTreeMarks(grid.Cells(c, r)) == WithoutTreeMarks(ClanStartText)) {
                    grid.Col = c;
                    grid.Row = r;
                    found = true;
                }
    } else {
        // Otherwise the last row's rightmost filled cell from column 1 on, or column 0 if none,
        // becomes current.
        const int32_t last = grid.RowCount() - 1;
        int32_t col = 0;
        for (int32_t c = grid.ColCount() - 1; c >= 1; --c)
            if (!grid.Cells(c, last).empty()) {
                col = c;
                break;
            }
        grid.Col = col;
        grid.Row = std::max(0, last);
    }
    grid.Selection = {grid.Col, grid.Row, grid.Col, grid.Row};

    prog.Close();
    grid.Visible = true;
    grid.Cursor = 0;
    LayoutRunning = false;
    // LastCol and LastRow are reset to -1 before the start cell is selected through
    // SGridSelectCell.
    if (found) {
        // The start cell's node becomes the selected node, so that the
        // change handler below keeps the start cell selected.
        bool canSelect = true;
        LastCol = LastRow = -1;
        SGridSelectCell(grid.Col, grid.Row, canSelect);
    } else if (!sender) {
        tab->Tree.SetSelected(tab->Tree.GetFirstNode());
    } else {
        SelectPersonCell(*tab);
    }
    if (OnGridChanged)
        OnGridChanged(*tab);
    if (OnTreeChange)
        OnTreeChange(*tab);
    GridRebuild = wasRebuilding && Building;
}

void TTreeWindowModel::SelectPersonCell(TTreeTab& tab)
{
    TStringGrid& grid = *tab.Grid;
    const auto holdsPerson = [&](int32_t c, int32_t r) {
        return c >= 0 && r >= 0 && c < grid.ColCount() && r < grid.RowCount() &&
               !Trim(grid.Cells(c, r)).empty();
    };
    // The selected node's cell, else the current cell when it holds a
    // person, else the first cell of a person: a rebuilt grid (a node
    // deleted, the old view restored) may have nothing where the frame
    // stood, and the memos would go on showing what is gone.
    if (TTreeNode* node = tab.Tree.Selected()) {
        TreeViewChange(node);
        if (holdsPerson(grid.Col, grid.Row) && tab.Tree.Selected() == node)
            return;
    }
    // Searches column by column; a grid without any person keeps its selection untouched.
    if (!holdsPerson(grid.Col, grid.Row)) {
        bool found = false;
        for (int32_t c = 0; c < grid.ColCount() && !found; ++c)
            for (int32_t r = 0; r < grid.RowCount() && !found; ++r)
                if (holdsPerson(c, r)) {
                    grid.Col = c;
                    grid.Row = r;
                    found = true;
                }
        if (!found)
            return;
    }
    grid.Selection = {grid.Col, grid.Row, grid.Col, grid.Row};
    bool canSelect = true;
    LastCol = LastRow = -1;
    SGridSelectCell(grid.Col, grid.Row, canSelect);
}

// Turns the grid a quarter turn: the orientation goes (o + 1) % 4 and is stored for the view kind.
// Cell (c, r) of a grid with oldRows rows goes to (oldRows - 1 - r, c): in a 3 × 2 grid, (2, 0)
// goes to (1, 2).
void TTreeWindowModel::ButtonDClick()
{
    TTreeTab* tab = ActiveTabPtr();
    if (!tab || !tab->Grid)
        return;
    TStringGrid& grid = *tab->Grid;
    const bool wasRebuilding = GridRebuild;
    grid.Visible = false;
    GridRebuild = true;
    const int32_t c0 = grid.Col;
    // The current cell's distance from the last row becomes its new column, as for every cell.
    const int32_t d0 = grid.RowCount() - 1 - grid.Row;

    tab->Orientation = (tab->Orientation + 1) % 4;
    if (const TTreeViewKindInfo* info = FindTreeViewKind(Kind()))
        StoreOrientation(*info, tab->Orientation);

    const int32_t oldCols = grid.ColCount();
    const int32_t oldRows = grid.RowCount();
    // The turned grid has oldRows columns: cell (c, r) goes to (oldRows - 1 - r, c).
    // Only the filled cells are walked (a tree's grid is mostly empty), the
    // rows from the last upwards, so each new row gets its cells in
    // ascending columns and is set in one step.
    std::vector<std::vector<TGridStoredCell>> turned(static_cast<std::size_t>(oldCols));
    for (int32_t r = oldRows - 1; r >= 0; --r)
        for (const TGridStoredCell& stored : grid.StoredCells(r))
            turned[static_cast<std::size_t>(stored.Col)].push_back(TGridStoredCell{oldRows - 1 - r, stored.Cell});
    grid.BeginUpdate();
    // Emptied to no rows first, so the reshaping never holds both long sides.
    grid.SetRowCount(0);
    grid.SetColCount(oldRows);
    grid.SetRowCount(oldCols);
    // A grid without rows gets no cells.
    for (int32_t r = 0; r < oldCols && oldRows > 0; ++r)
        grid.SetRowCells(r, std::move(turned[static_cast<std::size_t>(r)]));
    grid.Col = d0;
    grid.Row = c0;
    grid.Selection = {d0, c0, d0, c0};
    grid.EndUpdate();
    grid.Visible = true;
    GridRebuild = wasRebuilding;
    if (OnGridChanged)
        OnGridChanged(*tab);
}

// Zooms in only below 11 points: the column width doubles, the row height grows by 6 and the font
// by 2, so 8 points, 40 and 20 become 10 points, 80 and 26. The new sizes are stored under
// "StammBaumForm".
void TTreeWindowModel::btnTopZoomInClick()
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree || !grid || GridFontSize(*grid) >= 11)
        return;
    grid->SetDefaultColWidth(grid->DefaultColWidth() * 2);
    grid->SetDefaultRowHeight(grid->DefaultRowHeight() + 6);
    SetGridFontSize(*grid, GridFontSize(*grid) + 2);
    grid->Changed();
    TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
    ini.BeginUpdate();
    ini.WriteInteger("StammBaumForm", "GridDefaultColWidth", grid->DefaultColWidth());
    ini.WriteInteger("StammBaumForm", "GridDefaultRowHeight", grid->DefaultRowHeight());
    ini.WriteInteger("StammBaumForm", "GridDefaultFontSize", GridFontSize(*grid));
    ini.EndUpdate();
    // The active tab exists, since GetActiveGrid just found its grid.
    if (OnGridChanged)
        OnGridChanged(*ActiveTabPtr());
}

// Zooms out only above 2 points, halving the width with integer division, so an odd width loses a
// pixel that zooming in does not restore; 3 points becomes 1.
void TTreeWindowModel::btnTopZoomOutClick()
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree || !grid || GridFontSize(*grid) <= 2)
        return;
    grid->SetDefaultColWidth(grid->DefaultColWidth() / 2);
    grid->SetDefaultRowHeight(grid->DefaultRowHeight() - 6);
    int32_t size = GridFontSize(*grid) - 2;
    if (size < 2)
        size = 1;
    SetGridFontSize(*grid, size);
    grid->Changed();
    TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
    ini.BeginUpdate();
    ini.WriteInteger("StammBaumForm", "GridDefaultColWidth", grid->DefaultColWidth());
    ini.WriteInteger("StammBaumForm", "GridDefaultRowHeight", grid->DefaultRowHeight());
    ini.WriteInteger("StammBaumForm", "GridDefaultFontSize", GridFontSize(*grid));
    ini.EndUpdate();
    if (OnGridChanged)
        OnGridChanged(*ActiveTabPtr());
}

} // namespace tavlo
