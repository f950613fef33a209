/*
 * Turns one person's or one family's stored data into the lines of a sheet block: the partner,
 * child (or proband) and marriage blocks that the sheet model lays out. Each builder reads through
 * the binding, formats captions, dates and free text, and appends typed lines with their font
 * keys, source marks and picture links. A TSheetBlockSettings value, snapshotted from the
 * program's switches by CurrentSheetBlockSettings, controls the choices: name style, parents first
 * or last, compact view, the marriage wording, the translated texts and the export filter.
 * SheetBlockBuilders packs the three builders, each holding its own copy of the settings, into the
 * callables the model calls.
 */
#include "views/person/person_sheet_blocks.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "kernel/media_picture.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <filesystem>

namespace tavlo {

namespace {


std::string Shown(const std::string& internalDate)
{
    // The second argument is passed as false to every date the sheet shows, so birth, death,
    // baptism, burial, marriage and divorce dates all come out in one display form.
    return InternalDateToDisplay(internalDate, false);
}

bool HasName(const TPersRec& rec)
{
    // Blank across both fields together, so a person with only a given name or only a surname
    // still counts as named.
    return !IsBlank(rec.GivenNames + rec.Surname);
}

// The caption switches of the sheet: the name label may show the age, the
// godparents may show their life dates, everything else names only.
std::string Caption(const TPersRec& rec, const TSheetBlockSettings& s, bool lifeDates = false, bool age = false)
{
    // Every sheet caption goes through here, so ShortNames, AddPersIDToName and AncestorCalculated
    // act on parents, partners, godparents, witnesses and children's given names alike.
    return BuildPersonCaption(rec, lifeDates, false, s.ShortNames, age, false, s.AddPersIDToName, s.AncestorCalculated);
}

std::string CaptionOf(TTavloImport& binding, int32_t persId, const TSheetBlockSettings& s, bool lifeDates = false)
{
    // Answers empty for id 0, for an id the binding does not find, and for a record without any
    // name; callers test for empty to drop a person from a line.
    TPersRec rec;
    if (persId == 0 || !binding.GetPersByID(persId, rec) || !HasName(rec))
        return {};
    return Caption(rec, s, lifeDates);
}

std::string Text(const TSheetBlockSettings& s, const char* key, const char* defaultText)
{
    // Looks up key in the "CommonTXT" section through the lookup hook; without a hook the built-in
    // default text is used, as in tests.
    return s.Text ? s.Text("CommonTXT", key, defaultText) : std::string(defaultText);
}

struct TParents {
    int32_t Father = 0;
    int32_t Mother = 0;
    // The id that a click on the parents line leads to: the father when known, otherwise the
    // mother (0 when neither is).
    int32_t Tag() const { return Father != 0 ? Father : Mother; }
};

TParents ReadParents(TTavloImport& binding, int32_t persId, const TSheetBlockSettings& s)
{
    TParents parents;
    TStringObjectList list;
    if (persId == 0 || !binding.GetParentIdsByPersId(persId, list, s.SwitchParents))
        return parents;
    // Position decides the role: the first entry is the father and the second the mother, after
    // the binding has applied SwitchParents; a missing entry stays 0.
    if (list.Count() > 0)
        parents.Father = SheetMemberId(list.Strings(0));
    if (list.Count() > 1)
        parents.Mother = SheetMemberId(list.Strings(1));
    return parents;
}

// "Eltern: A / B", "Vater: A", "Mutter: B" or empty.
TSheetLine ParentsLine(TTavloImport& binding, const TParents& parents, const TSheetBlockSettings& s)
{
    const std::string father = CaptionOf(binding, parents.Father, s);
    const std::string mother = CaptionOf(binding, parents.Mother, s);
    TSheetLine line;
    line.Role = ESheetLineRole::Parents;
    // Role, tag and font are set even when the text stays empty, so callers tell "no parents line"
    // by the empty Text.
    line.Tag = parents.Tag();
    line.FontKey = line.ColorKey = "PersonFont";
    if (!father.empty() && !mother.empty())
        line.Text = Text(s, "Eltern:", "Eltern :") + " " + father + " / " + mother;
    else if (!father.empty())
        line.Text = Text(s, "Vater:", "Vater:") + " " + father;
    else if (!mother.empty())
        line.Text = Text(s, "Mutter:", "Mutter:") + " " + mother;
    return line;
}

TSheetLine DataLine(ESheetLineRole role, std::string text)
{
    TSheetLine line;
    line.Role = role;
    line.Text = std::move(text);
    line.FontKey = line.ColorKey = "PersonDataFont";
    return line;
}

// "* date place, religion"; empty when the person has none of them.
std::string BirthText(const TPersRec& rec)
{
    // Blank across date, place and religion together, so any one of the three gives a line.
    if (IsBlank(rec.BirthDate + rec.BirthPlace + rec.Religion))
        return {};
    std::string t = "* " + Shown(rec.BirthDate);
    // Drops the "* " prefix when neither the date nor the place shows anything; with religion "rk"
    // alone this leaves t empty and the function answers "rk".
    if (Trim(t + rec.BirthPlace) == "*")
        t.clear();
    // Trimmed once more so that a religion alone stands without the blank.
    t = Trim(Trim(t) + " " + Trim(rec.BirthPlace));
    if (rec.Religion.empty())
        return t;
    if (t.empty())
        return rec.Religion;
    return t + ", " + rec.Religion;
}

// "+ date place"; a place without date keeps both blanks ("+  place").
std::string DeathText(const TPersRec& rec)
{
    if (IsBlank(rec.DeathDate + rec.DeathPlace))
        return {};
    std::string t = "+ " + Shown(rec.DeathDate);
    // Same rule as for birth: no "+" marker without a shown date or a place.
    if (Trim(t + rec.DeathPlace) == "+")
        t.clear();
    return t + " " + rec.DeathPlace;
}

// "label A, B, C" and a line break, or empty for no entries.
std::string ListText(const std::string& label, const std::vector<std::string>& entries)
{
    // No entries gives no label either, so an empty list leaves no stray heading in the free text.
    if (entries.empty())
        return {};
    std::string text = label;
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i == 0 ? " " : ", ") + entries[i];
    return text + "\n";
}

std::vector<std::string> IdCaptions(TTavloImport& binding, const TStringObjectList& ids, const TSheetBlockSettings& s,
                                    bool lifeDates)
{
    std::vector<std::string> captions;
    for (const TStringObjectItem& item : ids)
        captions.push_back(CaptionOf(binding, SheetMemberId(item.Text), s, lifeDates));
    return captions;
}

// The free text of a person, from the top: baptism, godparents, godparent
// for, witness for, burial, occupation, notes.
std::string FreeText(TTavloImport& binding, int32_t persId, const TPersRec& rec, const TSheetBlockSettings& s)
{
    std::string text;
    // A failed read counts as no stored text, so the derived lines below still appear.
    if (!binding.GetPersText(persId, text, true))
        text.clear();
    text = ReplaceAll("\r\n", "\n", text, true);
    // Each later step puts its piece in front of the text built so far, so the pieces end up in
    // the reverse order of the code: baptism first, the stored text last.
    if (!IsBlank(rec.Occupation))
        text = Text(s, "Beruf", "Beruf:") + " " + Trim(rec.Occupation) + "\n" + text;
    if (!IsBlank(rec.BurialDate + rec.BurialPlace))
        text = Text(s, "Begreabnis", "Bestattung:") + " " + Shown(rec.BurialDate) + " " + rec.BurialPlace + "\n" + text;
    TStringObjectList witness;
    if (binding.GetPersForWitness(persId, witness, false, s.SwitchParents)) {
        std::vector<std::string> lines;
        for (const TStringObjectItem& item : witness)
            lines.push_back(item.Text);
        text = ListText(Text(s, "ForWitness", "Ist Trauzeuge für :"), lines) + text;
    }
    TStringObjectList godchildren;
    if (binding.GetPersForGodparent(persId, godchildren))
        text = ListText(Text(s, "ForGodparents", "Steht Pate für :"),
                        IdCaptions(binding, godchildren, s, s.ViewGodParentsWithDate)) +
               text;
    TStringObjectList godparents;
    if (binding.GetPersGodparent(persId, godparents) && !godparents.Empty()) {
        const std::vector<std::string> captions = IdCaptions(binding, godparents, s, s.ViewGodParentsWithDate);
        // One godparent takes the singular label and its own line break; two or more go through
        // ListText with the plural label.
        text = (captions.size() == 1 ? Text(s, "Godparent", "Pate/Patin:") + " " + captions.front() + "\n"
                                     : ListText(Text(s, "Godparents", "Paten:"), captions)) +
               text;
    }
    if (!IsBlank(rec.BaptismDate + rec.BaptismPlace))
        text = Text(s, "Taufe", "Taufe:") + " " + Shown(rec.BaptismDate) + " " + rec.BaptismPlace + "\n" + text;
    return text;
}

// Every "[...]" of the text, each once, in the order found.
std::vector<std::string> SourceMarks(std::string text)
{
    std::vector<std::string> marks;
    for (std::string mark = TextBetweenChars('[', ']', text, true); !mark.empty();
         mark = TextBetweenChars('[', ']', text, true))
        marks.push_back(mark);
    return marks;
}

TSheetLine MemoLine(std::string text, const char* key)
{
    TSheetLine line;
    line.Role = ESheetLineRole::Text;
    line.Text = std::move(text);
    line.FontKey = line.ColorKey = key;
    return line;
}

void AddMedia(TStringObjectList& files, TStringObjectList& titles, TSheetBlock& block)
{
    // One media line per file name; a title is used when the titles list has an entry at the same
    // index, otherwise the line's text stays empty.
    for (std::size_t i = 0; i < static_cast<std::size_t>(files.Count()); ++i) {
        TSheetLine line;
        line.Role = ESheetLineRole::Media;
        // The name the exports give the file's copy, whichever separators
        // the stored name uses.
        line.File = files.Strings(static_cast<int32_t>(i));
        line.Link = LastPathElement(line.File);
        line.Text = i < static_cast<std::size_t>(titles.Count()) ? titles.Strings(static_cast<int32_t>(i)) : "";
        block.Lines.push_back(std::move(line));
    }
}

void AddPersonMedia(TTavloImport& binding, int32_t persId, TSheetBlock& block)
{
    // The binding lists notes, file names and titles, one entry per object.
    TStringObjectList notes, files, titles;
    // Ids below 1 mean no person, so the binding is not asked for them.
    if (persId >= 1 && binding.GetPersMultiMedia(persId, notes, files, titles))
        AddMedia(files, titles, block);
}

// The name line; nothing for a person without name.
void AddName(const TPersRec& rec, int32_t tag, const TSheetBlockSettings& s, TSheetBlock& block)
{
    if (!HasName(rec))
        return;
    TSheetLine line;
    line.Role = ESheetLineRole::Name;
    line.Text = Caption(rec, s, false, s.StammBaumShowAge);
    // The tag comes from the caller: for a partner or proband it is the parents' tag, for an
    // ordinary child its own id.
    line.Tag = tag;
    line.FontKey = line.ColorKey = "PersonFont";
    block.Lines.push_back(std::move(line));
}

void AddDataLines(const TPersRec& rec, TSheetBlock& block)
{
    if (std::string birth = BirthText(rec); !birth.empty())
        block.Lines.push_back(DataLine(ESheetLineRole::Birth, std::move(birth)));
    if (std::string death = DeathText(rec); !death.empty())
        block.Lines.push_back(DataLine(ESheetLineRole::Death, std::move(death)));
}

bool Filtered(int32_t persId, const TPersRec& rec, const TSheetBlockSettings& s)
{
    // Without a filter hook every person passes; a person is held back only when the hook exists
    // and rejects it.
    return s.Passes && !s.Passes(persId, rec);
}

// A union of a child: the partner's caption, whether the family has
// marriage data, and the count text with the grandchildren's given names.
struct TUnion {
    std::string Partner;
    bool Married = false;
    std::string Children;
};

std::vector<TUnion> ReadUnions(TTavloImport& binding, int32_t persId, const TSheetBlockSettings& s)
{
    std::vector<TUnion> unions;
    TStringObjectList fams;
    // Every family of the person; the loop below keeps only those in which the person is one of
    // the first two members, the partners.
    if (!binding.GetFamIdsByPersId(persId, fams, true, false, s.SwitchParents))
        return unions;
    for (const TStringObjectItem& fam : fams) {
        const int32_t famId = SheetMemberId(fam.Text);
        TStringObjectList members;
        if (!binding.GetPersIdsByFamId(famId, members, s.SwitchParents) || members.Empty())
            continue;
        const int32_t first = SheetMemberId(members.Strings(0));
        const int32_t second = members.Count() > 1 ? SheetMemberId(members.Strings(1)) : 0;
        if (first != persId && second != persId)
            continue;
        TUnion u;
        // The first two members are the partners and the rest the children, so three members give
        // n = 1 and the text "Ein Kind:"; with fewer than three no count text is made.
        const int32_t n = members.Count() - 2;
        if (n == 1)
            u.Children = Text(s, "EinKind", "Ein Kind:");
        else if (n >= 2)
            u.Children = std::to_string(n) + " " + Text(s, "Kinder", "Kinder:");
        std::string names;
        for (int32_t m = 2; m < members.Count(); ++m) {
            TPersRec child;
            if (!binding.GetPersByID(SheetMemberId(members.Strings(m)), child))
                child = TPersRec{};
            // Named by given names only: the family name is the child's own.
            child.Surname.clear();
            child.Title.clear();
            child.NamePrefix.clear();
            child.SurnamePrefix.clear();
            child.NameSuffix.clear();
            names += (names.empty() ? "" : ", ") + Caption(child, s);
        }
        u.Children = Trim(u.Children + " " + names);
        // At most 128 characters, never inside a character.
        std::string partner = CaptionOf(binding, first == persId ? second : first, s);
        std::size_t pos = 0;
        // Advances pos one UTF-8 character per round for at most 128 rounds; substr then cuts at a
        // character boundary, so a multi-byte letter is never split.
        for (int chars = 0; chars < 128 && pos < partner.size(); ++chars)
            DecodeUtf8(partner, pos);
        u.Partner = partner.substr(0, pos);
        TFamDataRec data;
        // A family counts as married when any of the two marriage dates or places is non-blank; a
        // failed read counts as not married.
        u.Married = binding.GetFamData(famId, data, false) &&
                    !IsBlank(data.MarrDate + data.MarrPlace + data.MarrDate2 + data.MarrPlace2);
        unions.push_back(std::move(u));
    }
    return unions;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

} // namespace

std::string NormalizeMemoText(const std::string& text)
{
    // Blank-looking lines become empty and runs of three breaks become two; after trimming, the
    // text always starts with exactly one "\n", and empty input becomes "\n" alone.
    std::string s = ReplaceAll("\n \n", "\n\n", text, true);
    s = ReplaceAll("\n\n\n", "\n\n", s, true);
    return "\n" + Trim(s);
}

TSheetBlockSettings CurrentSheetBlockSettings(bool compactView, const TSheetTextLookup& text)
{
    // Copies the program's switches as they are now; a later change of a switch does not reach
    // settings already taken.
    TSheetBlockSettings s;
    s.CompactView = compactView;
    s.ViewParentsAtTheEnd = ViewParentsAtTheEnd;
    s.SwitchParents = SwitchParents;
    s.ShortNames = ShortNames;
    s.StammBaumShowAge = StammBaumShowAge;
    s.AddPersIDToName = AddPersIDToName;
    s.AncestorCalculated = AncestorCalculated;
    s.ViewGodParentsWithDate = ViewGodParentsWithDate;
    s.Married2Assigned = Married2Assigned;
    s.AlwaysMarried2Assigned = AlwaysMarried2Assigned;
    s.Text = text;
    // The lambda asks ExportFilterForm() on each call instead of keeping a filter, so it uses
    // whatever filter is current when a block is built.
    s.Passes = [](int32_t persId, const TPersRec& person) {
        return PersonPassesExportFilter(ExportFilterForm(), persId, person, false);
    };
    return s;
}

void BuildPartnerBlock(TTavloImport& binding, int32_t persId, const TSheetBlockSettings& s, TSheetBlock& block)
{
    block.ID = persId;
    block.Kind = ESheetBlockKind::Partner;
    // A missing partner is an empty half: nothing is read for it.
    if (persId == 0)
        return;
    const TParents parents = ReadParents(binding, persId, s);
    TSheetLine parentsLine = ParentsLine(binding, parents, s);
    // Only a non-empty parents line is added, either above the name or, with ViewParentsAtTheEnd,
    // after the memo.
    if (!s.ViewParentsAtTheEnd && !parentsLine.Text.empty())
        block.Lines.push_back(parentsLine);
    TPersRec rec;
    if (!binding.GetPersByID(persId, rec))
        rec = TPersRec{};
    // The name and the birth and death lines are added even for a filtered person; only the free
    // text, its source marks and the pictures are held back.
    const bool filtered = Filtered(persId, rec, s);
    AddName(rec, parents.Tag(), s, block);
    AddDataLines(rec, block);
    const std::string free = FreeText(binding, persId, rec, s);
    if (!IsBlank(free) && !s.CompactView) {
        // A filtered person keeps a memo line, but one that holds only the leading break; its
        // marks come from that shown text, so a hidden text leads to no sources.
        TSheetLine memo = MemoLine(NormalizeMemoText(filtered ? std::string() : Trim(free)), "PersonFreeFont");
        memo.Sources = SourceMarks(memo.Text);
        block.Lines.push_back(std::move(memo));
    }
    if (s.ViewParentsAtTheEnd && !parentsLine.Text.empty())
        block.Lines.push_back(parentsLine);
    // The pictures of a person the export filter keeps out are that
    // person's data: no link, and so no copy in the export.
    if (!filtered)
        AddPersonMedia(binding, persId, block);
}

void BuildChildBlock(TTavloImport& binding, int32_t persId, bool proband, const TSheetBlockSettings& s,
                     TSheetBlock& block)
{
    block.ID = persId;
    block.Kind = proband ? ESheetBlockKind::Proband : ESheetBlockKind::Child;
    // Unions are read only for real ids; an empty child slot gets no marriages.
    const std::vector<TUnion> unions = persId >= 1 ? ReadUnions(binding, persId, s) : std::vector<TUnion>{};
    TPersRec rec;
    if (persId < 1 || !binding.GetPersByID(persId, rec))
        rec = TPersRec{};
    const bool filtered = Filtered(persId, rec, s);
    TParents parents;
    TSheetLine parentsLine;
    if (proband) {
        parents = ReadParents(binding, persId, s);
        // The person alone always has the line, empty or not.
        parentsLine = ParentsLine(binding, parents, s);
        // Unlike a partner, the proband always gets its parents line in the chosen place, even
        // with empty text.
        if (!s.ViewParentsAtTheEnd)
            block.Lines.push_back(parentsLine);
    }
    AddName(rec, proband ? parents.Tag() : persId, s, block);
    AddDataLines(rec, block);
    const std::string free = persId >= 1 ? FreeText(binding, persId, rec, s) : std::string();
    // A child's marks reach the sources even when its text is not shown.
    const std::vector<std::string> marks = SourceMarks(free);
    if (!s.CompactView) {
        std::vector<std::string> lines;
        if (const std::string shown = filtered ? std::string() : Trim(free); !shown.empty())
            lines.push_back(shown);
        // Without unions, or for a filtered child, one empty entry is added so the memo gets a
        // trailing break after the free text.
        if (unions.empty() || filtered) {
            lines.emplace_back();
        } else {
            for (const TUnion& u : unions) {
                lines.emplace_back();
                lines.emplace_back();
                // AlwaysMarried2Assigned forces "Verbunden mit:"; otherwise, with
                // Married2Assigned, "Heirat mit:" only for a family with marriage data; with
                // neither switch it is always "Heirat mit:".
                const bool withMarriage = !s.AlwaysMarried2Assigned && (!s.Married2Assigned || u.Married);
                lines.push_back((withMarriage ? Text(s, "HeiratMit", "Heirat mit:")
                                              : Text(s, "HeiratMitALT", "Verbunden mit:")) +
                                " " + u.Partner);
                if (!u.Children.empty())
                    lines.push_back(u.Children);
            }
        }
        // In compact view the child has no memo line at all, neither free text nor unions.
        block.Lines.push_back(MemoLine(NormalizeMemoText(JoinLines(lines)), "PersonFreeFont"));
    }
    // Nor does such a person's text lead to its sources.
    if (!filtered)
        block.Sources = marks;
    if (proband && s.ViewParentsAtTheEnd)
        block.Lines.push_back(parentsLine);
    if (!filtered)
        AddPersonMedia(binding, persId, block);
}

void BuildMarriageBlock(TTavloImport& binding, int32_t famId, int32_t childCount, const TSheetBlockSettings& s,
                        TSheetBlock& block)
{
    block.ID = famId;
    block.Kind = ESheetBlockKind::Marriage;
    TFamDataRec data;
    // A failed read leaves all marriage fields empty, so the block shows only the witnesses and
    // the child count.
    if (!binding.GetFamData(famId, data, true))
        data = TFamDataRec{};
    // The marriage of a partner whom the export filter keeps out is that
    // partner's data: its dates, places, note and pictures stay in the
    // program.
    bool keptOut = false;
    // Checked only while the export filter is on; the first two members are the partners, and the
    // first one held back blanks the family data.
    if (s.Passes && ExportFilterOn()) {
        TStringObjectList members;
        if (binding.GetPersIdsByFamId(famId, members, false))
            for (int32_t i = 0; i < std::min(members.Count(), 2); ++i) {
                const int32_t partner = SheetMemberId(members.Strings(i));
                TPersRec rec;
                if (partner >= 1 && binding.GetPersByID(partner, rec) && Filtered(partner, rec, s)) {
                    data = TFamDataRec{};
                    keptOut = true;
                    break;
                }
            }
    }
    std::string children;
    // A count of 0 or below gives "Keine Kinder", 1 gives "Ein Kind:", and 3 gives "3 Kinder:".
    if (childCount <= 0)
        children = Text(s, "KeineKinder", "Keine Kinder");
    else if (childCount == 1)
        children = Text(s, "EinKindDot", "Ein Kind:");
    else
        children = std::to_string(childCount) + " " + Text(s, "Kinder", "Kinder:");
    if (!s.CompactView) {
        const std::string label = s.AlwaysMarried2Assigned ? Text(s, "HeiratALT", "Verbindung:") + " "
                                                           : Text(s, "Heirat", "Heirat:") + " ";
        // Each piece ends with its line break, as the memo adds lines.
        std::string memo;
        // With both dates set, both marriages share one line separated by a comma; otherwise each
        // set date gets its own line.
        if (!data.MarrDate.empty() && !data.MarrDate2.empty()) {
            memo += "\n" + label + Shown(data.MarrDate) + " " + data.MarrPlace + ", " + Shown(data.MarrDate2) + " " +
                    data.MarrPlace2 + "\n";
        } else {
            if (!data.MarrDate.empty())
                memo += "\n" + label + Shown(data.MarrDate) + " " + data.MarrPlace + "\n";
            if (!data.MarrDate2.empty())
                memo += label + Shown(data.MarrDate2) + " " + data.MarrPlace2 + "\n";
        }
        TStringObjectList witnesses;
        if (!binding.GetFamWitness(famId, witnesses))
            witnesses.Clear();
        const std::vector<std::string> captions = IdCaptions(binding, witnesses, s, false);
        // One witness takes the singular label; none gives an empty ListText, so only the blank
        // line is added.
        memo += (captions.size() == 1 ? Text(s, "Witness", "Zeuge/Zeugin :") + " " + captions.front() + "\n"
                                      : ListText(Text(s, "Witnesses", "Zeugen:"), captions)) +
                "\n";
        if (!data.DivDate.empty())
            memo += Text(s, "Scheidung", "Scheidung:") + " " + Shown(data.DivDate) + " " + data.DivPlace + "\n";
        TSheetLine marriage;
        marriage.Role = ESheetLineRole::Marriage;
        // The marriage line takes the memo as it is at this point, dates, witnesses and divorce,
        // before the note and the child count are added.
        marriage.Text = Trim(memo);
        block.Lines.push_back(std::move(marriage));
        memo += "\n";
        const std::string note = ReplaceAll("\r\n", "\n", data.Note, true);
        if (!note.empty())
            memo += note + "\n";
        // The note line is added even when the note is empty, so each marriage block has the same
        // line order: marriage, note, count.
        block.Lines.push_back(MemoLine(Trim(note), "FamilieFont"));
        TSheetLine count;
        count.Role = ESheetLineRole::ChildCount;
        count.Text = Trim(children);
        block.Lines.push_back(std::move(count));
        memo += "\n" + children + "\n";
        // The whole memo, including the note and the child count, is kept separately, and the
        // block's source marks are read from it.
        block.Memo = NormalizeMemoText(memo);
        block.HasMemo = true;
        block.Sources = SourceMarks(block.Memo);
    }
    TStringObjectList notes, files, titles;
    // Ids below 1 and families with a partner held back by the filter get no picture links.
    if (famId >= 1 && !keptOut && binding.GetFamMultiMedia(famId, notes, files, titles))
        AddMedia(files, titles, block);
}

TSheetBlockBuilders SheetBlockBuilders(const TSheetBlockSettings& settings)
{
    TSheetBlockBuilders blocks;
    // Each lambda keeps its own copy of the settings, including the text and filter hooks, so the
    // builders stay valid after the caller's settings are gone.
    blocks.Partner = [settings](TTavloImport& binding, int32_t persId, TSheetBlock& block) {
        BuildPartnerBlock(binding, persId, settings, block);
    };
    blocks.Child = [settings](TTavloImport& binding, int32_t persId, bool proband, TSheetBlock& block) {
        BuildChildBlock(binding, persId, proband, settings, block);
    };
    blocks.Marriage = [settings](TTavloImport& binding, int32_t famId, int32_t childCount, TSheetBlock& block) {
        BuildMarriageBlock(binding, famId, childCount, settings, block);
    };
    return blocks;
}

} // namespace tavlo
