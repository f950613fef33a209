/*
 * Turns the comparison's TAB-separated pair lines into the rows of the merge window, and turns the
 * rows' chosen actions back into a merge table. BuildPairRows cuts each line with Fields and Pair.
 * Pair reads fields 0 to 4 for every kind, and BuildPairRows reads field 5 (the differences) and
 * field 6 (a flag of similar rows) itself. It then sets the offered actions, the first chosen
 * action, the reason of known rows (SetReason) and the differences in words (DifferencesText).
 * MergeTable flattens the rows into TTagArray entries; while the caller keeps them in
 * MergeActions, MergeActionLookup answers the library person by person with a linear search.
 */
#include "commands/person_pair_rows.h"

#include "commands/person_comparison.h"
#include "core/text_utils.h"

#include <charconv>
#include <string_view>

namespace tavlo {

// MergeActionLookup finds the first entry with a given PersID, so the order MergeTable gives
// decides between rows that name the same other person.
std::vector<TTagArray> MergeActions;

namespace {

// The parts of a text between separators, at least least of them (the
// missing ones empty).
std::vector<std::string_view> Fields(std::string_view line, char separator = '\t', std::size_t least = 7)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Each separator closes one field and starts the next, so separators side by side or at either
    // end give empty fields, and an empty line gives one empty field.
    while (true) {
        const std::size_t at = line.find(separator, start);
        fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    // Only pads: a line with more fields than least keeps them all. Example: "3\t5" with least 7
    // gives "3", "5" and five empty fields, so Pair and the callers can index up to 6 without a
    // check.
    fields.resize(std::max(fields.size(), least));
    return fields;
}

// The whole text must be one decimal number that fits int32_t: "12" gives 12, while "", "12a", "
// 12" and values out of range give 0.
int32_t Id(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TPairRow Pair(TPairRowKind kind, std::string_view line)
{
    // The views in f point into line; captions and code are copied into strings, so the row
    // outlives the line.
    const auto f = Fields(line);
    TPairRow row;
    row.Kind = kind;
    row.TargetID = Id(f[0]);
    row.OtherID = Id(f[1]);
    row.TargetCaption = std::string(f[2]);
    row.OtherCaption = std::string(f[3]);
    row.TimeStampCode = std::string(f[4]);
    return row;
}

// One word of a difference item: Code as it stands in the item, Key the translation key, Text the
// German default. Several codes share a key and text (BIRT and BirthDate both give Geburt), so one
// difference can come out twice; DifferencesText drops such repeats.
struct TDifferenceWord {
    const char* Code;
    const char* Key;
    const char* Text;
};
// The fields of a person and the tags of its groups, by the words of the
// person editor.
const TDifferenceWord kDifferenceWords[] = {
    {"Surname", "DiffSurname", "Nachname"},
    {"GivenNames", "DiffGivenNames", "Vornamen"},
    {"BirthDate", "DiffBirthDate", "Geburt"},
    {"BirthPlace", "DiffBirthPlace", "Geburtsort"},
    {"DeathDate", "DiffDeathDate", "Tod"},
    {"DeathPlace", "DiffDeathPlace", "Sterbeort"},
    {"Religion", "DiffReligion", "Religion"},
    {"Occupation", "DiffOccupation", "Beruf"},
    {"BaptismDate", "DiffBaptismDate", "Taufe"},
    {"BaptismPlace", "DiffBaptismPlace", "Taufort"},
    {"BurialDate", "DiffBurialDate", "Bestattung"},
    {"BurialPlace", "DiffBurialPlace", "Bestattungsort"},
    {"Sex", "DiffSex", "Geschlecht"},
    {"Note", "DiffNote", "Notiz"},
    {"SOUR", "DiffSOUR", "Quellenangabe"},
    {"NAME", "DiffNAME", "Name"},
    {"BIRT", "DiffBirthDate", "Geburt"},
    {"CHR", "DiffBaptismDate", "Taufe"},
    {"BAPM", "DiffBaptismDate", "Taufe"},
    {"DEAT", "DiffDeathDate", "Tod"},
    {"BURI", "DiffBurialDate", "Bestattung"},
    {"OCCU", "DiffOccupation", "Beruf"},
    {"RELI", "DiffReligion", "Religion"},
    {"RESI", "DiffRESI", "Wohnort"},
    {"OBJE", "DiffOBJE", "Bild"},
    {"EVEN", "DiffEVEN", "Ereignis"},
    {"TITL", "DiffTITL", "Titel"},
};

// Without a Translate function the German default is shown as it stands.
std::string Word(const TPairRowTexts& texts, const char* key, const char* text)
{
    return texts.Translate ? texts.Translate(key, text) : std::string(text);
}

// The reason and the action a known row starts with, by its code.
void SetReason(TPairRow& row, const TPairRowTexts& texts)
{
    const std::string& code = row.TimeStampCode;
    // Merge is set first, so a code other than "1" to "6", the empty one included, leaves a merge
    // row with the empty reason Pair gave it.
    row.Action = maMerge;
    if (code == "1")
        row.Reason = texts.NoTimeStamp;
    else if (code == "2")
        row.Reason = FillTextTemplate(texts.TimeStampOnlyIn, {texts.TargetDisplayName});
    else if (code == "3")
        row.Reason = FillTextTemplate(texts.TimeStampOnlyIn, {texts.OtherDisplayName});
    else if (code == "4") {
        // Code 4 names the target's time stamp as the younger one, and only this code starts the
        // row on reject; code 5, the other side younger, stays on merge.
        row.Reason = FillTextTemplate(texts.TimeStampYounger, {texts.TargetDisplayName});
        row.Action = maReject;
    } else if (code == "5")
        row.Reason = FillTextTemplate(texts.TimeStampYounger, {texts.OtherDisplayName});
    else if (code == "6")
        row.Reason = texts.TimeStampEqual;
}

} // namespace

// Each item is split into code, first value and second value, missing parts empty. A leading '+'
// gives "only in" the other data space and '-' "only in" the target. Note is only named as
// changed, and every other code shows both values, with a dash for an empty one. Example: code
// BIRT, values "12.04.1827" and "" become "Geburt 12.04.1827 / –".
std::string DifferencesText(const std::string& differences, const TPairRowTexts& texts)
{
    // Empty input gives an empty text, not the bare lead.
    if (differences.empty())
        return {};
    std::string text;
    for (const std::string_view item : Fields(differences, kDifferenceItem, 0)) {
        const std::vector<std::string_view> parts = Fields(item, kDifferencePart, 3);
        std::string_view code = parts[0];
        // Only '+' and '-' count as a sign; any other first character stays part of the code.
        const char sign = !code.empty() && (code[0] == '+' || code[0] == '-') ? code[0] : 0;
        if (sign)
            code.remove_prefix(1);
        // A code missing from the table is shown under its own name.
        std::string word(code);
        for (const TDifferenceWord& w : kDifferenceWords)
            if (code == w.Code) {
                word = Word(texts, w.Key, w.Text);
                break;
            }
        std::string shown;
        if (sign)
            shown = FillTextTemplate(Word(texts, "DiffOnlyIn", "nur in \"%s\": %s"),
                                     {sign == '+' ? texts.OtherDisplayName : texts.TargetDisplayName, word});
        else if (code == "Note")
            shown = FillTextTemplate(Word(texts, "DiffChanged", "%s anders"), {word});
        else {
            const std::string none = "–";
            shown = word + " " + (parts[1].empty() ? none : std::string(parts[1])) + " / " +
                    (parts[2].empty() ? none : std::string(parts[2]));
        }
        // A shown text already found anywhere in the collected text is skipped, which drops the
        // repeats of codes that share one word.
        if (text.find(shown) != std::string::npos)
            continue;
        // CopyRow turns the "; " between items into line breaks for the hint.
        text += (text.empty() ? "" : "; ") + shown;
    }
    return FillTextTemplate(Word(texts, "DiffLead", "Unterschiede: %s"), {text});
}

// Rows are built new first, then similar, then known, and MergeTable keeps that order.
TPairRows BuildPairRows(const std::vector<std::string>& known, const std::vector<std::string>& similar,
                        const std::vector<std::string>& added, bool sameDB, const TPairRowTexts& texts)
{
    TPairRows rows;
    for (const std::string& line : added) {
        TPairRow row = Pair(TPairRowKind::New, line);
        // A new row has no target person, whatever field 0 holds.
        row.TargetID = 0;
        row.Actions = {maNew, maReject};
        row.Action = maNew;
        rows.New.push_back(std::move(row));
    }
    for (const std::string& line : similar) {
        TPairRow row = Pair(TPairRowKind::Similar, line);
        const auto f = Fields(line);
        // Similar rows show no time-stamp reason.
        row.TimeStampCode.clear();
        row.Differences = DifferencesText(std::string(f[5]), texts);
        row.Actions = {maMerge, maNew, maReject};
        // The same person with a date typed otherwise takes its data over
        // rather than becoming a second person.
        row.Action = f[6] == "0" ? maMerge : maNew;
        rows.Similar.push_back(std::move(row));
    }
    for (const std::string& line : known) {
        TPairRow row = Pair(sameDB ? TPairRowKind::SameDB : TPairRowKind::Known, line);
        // Rows of a duplicate list keep only IDs and captions: they get no actions, differences or
        // reason, and MergeTable leaves them out.
        if (!sameDB) {
            row.Differences = DifferencesText(std::string(Fields(line)[5]), texts);
            row.Actions = {maMerge, maReject};
            SetReason(row, texts);
        }
        rows.Known.push_back(std::move(row));
    }
    return rows;
}

std::vector<TTagArray> MergeTable(const TPairRows& rows)
{
    std::vector<TTagArray> table;
    for (const TPairRow& row : rows.New)
        table.push_back({row.OtherID, row.OtherID, row.Action});
    // Duplicate-list rows never reach the library's table.
    for (const auto* list : {&rows.Similar, &rows.Known})
        for (const TPairRow& row : *list)
            if (row.Kind != TPairRowKind::SameDB)
                table.push_back({row.OtherID, row.TargetID, row.Action});
    return table;
}

int32_t MergeActionLookup(int32_t persId, int32_t* matched)
{
    for (const TTagArray& row : MergeActions)
        if (row.PersID == persId) {
            // A null matched only skips the write; the action is still returned.
            if (matched)
                *matched = row.MatchPersID;
            return row.Action;
        }
    return -1;
}

} // namespace tavlo
