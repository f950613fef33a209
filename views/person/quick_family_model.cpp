/*
 * Computes the boxes of the quick family view from the binding, without any widget. There are
 * seven fixed boxes for the grandparents, the parents and the proband, then one partner row per
 * family of the proband, then an empty row, and each row is followed by its child boxes.
 * BuildFastViewModel reads two generations of parents through ParentsOf, then lists and sorts the
 * proband's families. It fills each box's text through PersonText and FastViewCountText, and at
 * the end puts placeholder texts into the fixed boxes that are still empty. The names made by
 * FastViewPartnerName and FastViewChildName are what FastViewRowKey later cuts back to a row key.
 */
#include "views/person/quick_family_model.h"

#include "core/gedcom_dates.h"
#include "core/ini_values.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tavlo {

namespace {

// Prefix of every partner and child box name. FastViewRowKey skips exactly its length, which is
// sizeof minus the terminating zero, 13 characters.
constexpr char PartPrefix[] = "pnlClientPart";

// Looks up a language text by section and key and hands over the German text as the default.
std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// One fixed box: the role it gets, its panel name and its place. All seven boxes share the height
// 96.
struct TFixedBox {
    EFastViewRole Role;
    const char* Name;
    int32_t Left, Top, Width;
};

// Places and sizes of the fixed boxes; all are 96 high.
constexpr TFixedBox FixedBoxes[] = {
    {EFastViewRole::FatherFather, "pnlClientPersFatherFather", 8, 32, 190},
    {EFastViewRole::FatherMother, "pnlClientPersFatherMother", 200, 32, 190},
    {EFastViewRole::MotherFather, "pnlClientPersMotherFather", 398, 32, 190},
    {EFastViewRole::MotherMother, "pnlClientPersMotherMother", 590, 32, 190},
    {EFastViewRole::Father, "pnlClientPersFather", 8, 152, 382},
    {EFastViewRole::Mother, "pnlClientPersMother", 398, 152, 382},
    {EFastViewRole::Proband, "pnlClientPers", 200, 264, 386},
};

// A person's box text: caption, line break, count text. An empty box (0)
// reads nothing: ID 0 would answer with the header's placeholder person.
std::string PersonText(TTavloImport& db, int32_t persId)
{
    if (persId == 0)
        return {};
    TPersRec rec;
    // FastViewCountText starts with its own CR LF, so an empty line stands between the caption and
    // the counts.
    db.GetPersByID(persId, rec);
    return BuildPersonCaption(rec, true, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated) +
           "\r\n" + FastViewCountText(db, persId);
}

// The two parents of a person, first and second as the binding lists them.
void ParentsOf(TTavloImport& db, int32_t persId, int32_t& first, int32_t& second)
{
    // Both outputs are zeroed first, so an unknown person or a missing parent leaves 0, the
    // empty-box ID.
    first = second = 0;
    if (persId == 0)
        return;
    TStringObjectList parents;
    db.GetParentIdsByPersId(persId, parents, SwitchParents);
    first = IdListEntry(parents, 0);
    second = IdListEntry(parents, 1);
}

} // namespace

TFastViewTexts ReadFastViewTexts()
{
    TFastViewTexts t;
    t.NewPart = Text("CommonTXT", "NewPartText", "Klicken, um einen neuen Partner anzulegen");
    t.NewChild = Text("CommonTXT", "NewChildText", "Klicken, um ein neues Kind anzulegen");
    t.NewFather = Text("CommonTXT", "NewFatherText", "Klicken, um einen neuen Vater anzulegen");
    t.NewMother = Text("CommonTXT", "NewMotherText", "Klicken, um eine neue Mutter anzulegen");
    t.NewGrandFather = Text("CommonTXT", "NewGrandFatherText", "Klicken, um einen neuen Großvater anzulegen");
    t.NewGrandMother = Text("CommonTXT", "NewGrandMotherText", "Klicken, um eine neue Großmutter anzulegen");
    return t;
}

const TFastViewBox* TFastViewModel::Find(const std::string& name) const
{
    // Searches the boxes in order and returns the first box with that name, or nullptr when none
    // matches; BoxPerson turns nullptr into 0.
    for (const TFastViewBox& box : Boxes)
        if (box.Name == name)
            return &box;
    return nullptr;
}

std::string FastViewPartnerName(int32_t row)
{
    return PartPrefix + std::to_string(row);
}

std::string FastViewChildName(int32_t row, int32_t child)
{
    // Row 3, child 1 gives "pnlClientPart3Child1". It still begins with the partner name
    // "pnlClientPart3", so FastViewRowKey maps it back to that row.
    return FastViewPartnerName(row) + "Child" + std::to_string(child);
}

std::string FastViewRowKey(const std::string& name)
{
    // The 13 characters are skipped without checking that they are the prefix, and the digits
    // after them are the row number. For "pnlClientPart12Child3", end stops at 15 on 'C', so "12"
    // is appended. A name of 13 characters or fewer leaves nothing to append and gives the bare
    // prefix.
    const std::size_t start = sizeof(PartPrefix) - 1;
    std::size_t end = start;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
        ++end;
    return PartPrefix + name.substr(std::min(start, name.size()), end - std::min(start, end));
}

std::string FastViewCountText(TTavloImport& db, int32_t persId)
{
    int32_t families = 0;
    int32_t children = 0;
    TStringObjectList fams;
    db.GetFamIdsByPersId(persId, fams, true, false, SwitchParents);
    const std::string self = std::to_string(persId);
    for (int32_t i = 0; i < fams.Count(); ++i) {
        TStringObjectList members;
        db.GetPersIdsByFamId(IdListEntry(fams, i), members, SwitchParents);
        // A family counts only when the person is one of its first two member entries, the couple.
        // Every entry after those two adds one child.
        const bool partner = (members.Count() > 0 && members.Strings(0) == self) ||
                             (members.Count() > 1 && members.Strings(1) == self);
        if (!partner)
            continue;
        ++families;
        children += members.Count() - 2;
    }
    // Appended piece by piece: GCC 12 warns falsely about "x" + string.
    std::string text;
    // One family and two children give "Eine Familie." plus "  2 Kinder.". One child uses a single
    // space: "Eine Familie. Ein Kind.". With no family the text begins with spaces, which is why
    // it passes through Trim below.
    if (families == 1) {
        text = Text("CommonTXT", "EineFamilie", "Eine Familie.");
    } else if (families > 1) {
        text = std::to_string(families);
        text += ' ';
        text += Text("CommonTXT", "Familien", "Familien.");
    }
    if (children == 0) {
        text += "  ";
        text += Text("CommonTXT", "KeineKinder", "");
    } else if (children == 1) {
        text += ' ';
        text += Text("CommonTXT", "EinKindDot", "Ein Kind.");
    } else {
        text += "  ";
        text += std::to_string(children);
        text += ' ';
        text += Text("CommonTXT", "KinderPoint", "Kinder.");
    }
    // The CR LF always comes first, even when the trimmed text is empty.
    std::string result = "\r\n";
    result += Trim(text);
    return result;
}

TFastViewModel BuildFastViewModel(TTavloImport& db, int32_t probandId, const TFastViewTexts& texts)
{
    TFastViewModel model;
    model.ProbandID = probandId;

    // Parents and grandparents; the first of a pair goes left.
    int32_t ids[7] = {};
    // ids follows the order of FixedBoxes: 0 to 3 are the grandparents, 4 and 5 the parents, 6 the
    // proband. The grandparents are read from ids[4] and ids[5], so an unknown parent leaves its
    // pair at 0.
    ids[6] = probandId;
    ParentsOf(db, probandId, ids[4], ids[5]);
    ParentsOf(db, ids[4], ids[0], ids[1]);
    ParentsOf(db, ids[5], ids[2], ids[3]);
    // The fixed boxes are added first, in FixedBoxes order. The window maps Boxes[0..6] to its
    // fixed panels by this index.
    for (int i = 0; i < 7; ++i) {
        const TFixedBox& fixed = FixedBoxes[i];
        TFastViewBox box;
        box.Role = fixed.Role;
        box.Name = fixed.Name;
        box.PersID = ids[i];
        box.Text = PersonText(db, ids[i]);
        box.Left = fixed.Left;
        box.Top = fixed.Top;
        box.Width = fixed.Width;
        box.Height = 96;
        model.Boxes.push_back(std::move(box));
    }

    // Partner rows in the order of the family numbers as texts, then the
    // empty row; each row with its children and an empty child box.
    TStringObjectList fams;
    // With proband 0 no families are read, and only the empty partner row is built.
    if (probandId != 0)
        db.GetFamIdsByPersId(probandId, fams, false, false, false);
    std::vector<std::string> famTexts;
    for (int32_t i = 0; i < fams.Count(); ++i)
        famTexts.push_back(fams.Strings(i));
    // The sort compares the ID texts, not numbers: families 9 and 10 come out as "10", "9".
    std::sort(famTexts.begin(), famTexts.end());

    // With the model's defaults of 814 × 531 these floors change nothing; the view can only grow
    // from here.
    model.ViewHeight = std::max(model.ViewHeight, 392);
    model.ViewWidth = std::max(model.ViewWidth, 408);
    const std::string self = std::to_string(probandId);
    // Runs once more than there are families. The last pass has partner 0 and no children and
    // makes the empty row, where a click adds a partner.
    for (int32_t row = 0; row <= static_cast<int32_t>(famTexts.size()); ++row) {
        // Rows are 104 apart starting at 392: row 0 at 392, row 2 at 600, each box 96 high.
        const int32_t top = 392 + 104 * row;
        int32_t partner = 0;
        std::vector<int32_t> children;
        if (row < static_cast<int32_t>(famTexts.size())) {
            // A family text that does not parse gives family 0.
            const int32_t famId = ParseInt32(famTexts[static_cast<std::size_t>(row)]).value_or(0);
            TStringObjectList members;
            db.GetPersIdsByFamId(famId, members, SwitchParents);
            // Children are taken only when the proband is a spouse in that family. Entries from
            // the third on are children, and "0" entries are left out.
            if (IsSpouseInFamily(probandId, famId))
                for (int32_t m = 2; m < members.Count(); ++m)
                    if (members.Strings(m) != "0")
                        children.push_back(IdListEntry(members, m));
            // The partner is the first member unless that member is the proband; then it is the
            // second.
            partner = members.Count() > 0 && members.Strings(0) != self ? IdListEntry(members, 0)
                                                                          : IdListEntry(members, 1);
        }
        TFastViewBox part;
        part.Role = EFastViewRole::Partner;
        part.Name = FastViewPartnerName(row);
        part.PersID = partner;
        part.Text = partner != 0 ? PersonText(db, partner) : texts.NewPart;
        part.Left = 8;
        part.Top = top;
        part.Width = 386;
        part.Height = 96;
        part.Row = row;
        model.Boxes.push_back(std::move(part));
        // Row 1, for example, ends at 496 + 104 = 600.
        model.ViewHeight = std::max(model.ViewHeight, top + 104);

        // The empty child box stays only where the row's partner and the
        // proband can be parents together.
        // The view keeps the width that box took.
        int32_t famOfPair = -1, father = 0;
        // Two children give 408 + 400 + 200 = 1008, leaving room for the empty child box.
        model.ViewWidth = std::max(model.ViewWidth, 408 + 200 * static_cast<int32_t>(children.size()) + 200);
        if (ResolveParentsFamily(nullptr, partner, probandId, famOfPair, father, false))
            children.push_back(0);
        for (std::size_t k = 0; k < children.size(); ++k) {
            TFastViewBox child;
            child.Role = EFastViewRole::Child;
            child.Name = FastViewChildName(row, static_cast<int32_t>(k));
            child.PersID = children[k];
            child.Text = children[k] != 0 ? PersonText(db, children[k]) : texts.NewChild;
            // Child k sits at 408 + 200k and is 194 wide, so children start at 408, 608 and 808
            // with 6 pixels between them.
            child.Left = 408 + 200 * static_cast<int32_t>(k);
            child.Top = top;
            child.Width = 194;
            child.Height = 96;
            child.Row = row;
            model.ViewWidth = std::max(model.ViewWidth, child.Left + 200);
            model.Boxes.push_back(std::move(child));
        }
    }

    // Placeholders of the empty fixed boxes. The left pair holds the mother's
    // side when SwitchParents puts mothers first.
    const std::string& leftParent = SwitchParents ? texts.NewMother : texts.NewFather;
    const std::string& rightParent = SwitchParents ? texts.NewFather : texts.NewMother;
    const std::string& leftGrand = SwitchParents ? texts.NewGrandMother : texts.NewGrandFather;
    const std::string& rightGrand = SwitchParents ? texts.NewGrandFather : texts.NewGrandMother;
    // Only boxes still at ID 0 change. Partner and child boxes already carry their placeholders
    // and fall through to default.
    for (TFastViewBox& box : model.Boxes) {
        if (box.PersID != 0)
            continue;
        switch (box.Role) {
        case EFastViewRole::Father:
            box.Text = leftParent;
            break;
        case EFastViewRole::Mother:
            box.Text = rightParent;
            break;
        case EFastViewRole::FatherFather:
        case EFastViewRole::FatherMother:
        case EFastViewRole::MotherFather:
        case EFastViewRole::MotherMother: {
            const bool fatherSide =
                box.Role == EFastViewRole::FatherFather || box.Role == EFastViewRole::FatherMother;
            const bool left = box.Role == EFastViewRole::FatherFather || box.Role == EFastViewRole::MotherFather;
            // A grandparent pair is hidden, with empty text, when the parent box above it is
            // empty. No father (ids[4] is 0) hides FatherFather and FatherMother.
            box.Visible = (fatherSide ? ids[4] : ids[5]) != 0;
            box.Text = box.Visible ? (left ? leftGrand : rightGrand) : std::string();
            break;
        }
        default:
            break;
        }
    }
    return model;
}

} // namespace tavlo
