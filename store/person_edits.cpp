#include "store/person_edits.h"

#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "store/family_views.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/name_value.h"
#include "store/person_query.h"
#include "store/record_append.h"
#include "store/record_reading.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

bool ValidBlock(const TBlockIndex& blocks, int64_t n)
{
    return n >= 0 && static_cast<uint64_t>(n) < blocks.size();
}

// A whole decimal number (optional sign) within 32 bits.
bool ParseInt32(std::string_view text, int32_t& value)
{
    const bool plus = !text.empty() && text[0] == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+' || (plus && text[0] == '-'))
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool SameTrimmed(std::string_view a, std::string_view b)
{
    return TrimView(a) == TrimView(b);
}

// Whether the date shown is the stored one (internal form): read as it
// stands, the way it would be written (a calendar mark back to its escape,
// "BEF 05.1189" to "BEF MAY 1189"), or as the stored date is shown.
bool SameDate(std::string_view shown, const std::string& stored)
{
    const std::string_view date = TrimView(shown);
    return GedcomDateToInternal(date) == stored || GedcomDateToInternal(DisplayDateToGedcom(date)) == stored ||
           date == TrimView(InternalDateToDisplay(stored, false)) || date == TrimView(InternalDateToDisplay(stored, true));
}

bool IsKnownSex(std::string_view sex)
{
    const std::string_view s = TrimView(sex);
    return s == "M" || s == "F" || s == "X";
}

// The parts of the name that stand in its NAME value, from a list of the
// person reply's order.
TNameParts NamePartsOf(const std::vector<std::string>& t)
{
    return {t[piNamePrefix], t[piGivenNames], t[piSurnamePrefix], t[piSurname], t[piNameSuffix]};
}

// The person's first level-1 NAME line: its value and the name parts below
// it (SURN, GIVN, NPFX ...), each with its whole value, in their order.
// FirstLine is the value as the person reply reads it (its CONC lines
// joined); Value is the whole value as every GEDCOM reader takes it, each
// CONT line right below it after a line feed.
struct TNameGroup {
    std::string FirstLine;
    std::string Value;
    std::vector<TAnything> Parts;
};

TNameGroup FirstNameGroup(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId)
{
    TNameGroup group;
    bool inGroup = false;
    bool inValue = false; // among the CONT and CONC lines right below the NAME line
    for (int32_t i : RecordLines(blocks, fields, persId)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != persId + 1)
            break;
        if (f.FieldName.empty() && f.DataStr.empty())
            continue;
        if (f.Level <= 1) {
            if (inGroup)
                break;
            if (f.Level == 1 && f.FieldName == "NAME") {
                inGroup = true;
                inValue = true;
                group.FirstLine = JoinedValue(fields, i);
                group.Value = f.DataStr.str();
            }
            continue;
        }
        if (!inGroup)
            continue;
        if (inValue && f.Level == 2 && (f.FieldName == "CONT" || f.FieldName == "CONC")) {
            if (f.FieldName == "CONT")
                group.Value += '\n';
            group.Value += f.DataStr.view();
            continue;
        }
        inValue = false;
        if (f.Level == 2 && IsNamePartTag(f.FieldName.view()))
            group.Parts.push_back({f.FieldName.str(), JoinedValue(fields, i)});
    }
    return group;
}

// The item of the person reply that a name part line gives.
int NameItemOf(std::string_view tag)
{
    if (tag == "SURN")
        return piSurname;
    if (tag == "GIVN")
        return piGivenNames;
    if (tag == "NPFX")
        return piNamePrefix;
    if (tag == "NICK")
        return piNickname;
    if (tag == "SPFX")
        return piSurnamePrefix;
    if (tag == "NSFX")
        return piNameSuffix;
    return piCallName; // _RUFNAME, _GERN
}

// The lines a part is written in: the reply joins several SURN or GIVN lines
// with "/", and a "/" typed there makes one line of each piece.
std::vector<std::string> PartLineValues(int item, const std::string& value)
{
    if (IsBlank(value))
        return {};
    if (item != piSurname && item != piGivenNames)
        return {value};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t slash = std::min(value.find('/', start), value.size());
        const std::string piece = Trim(std::string_view(value).substr(start, slash - start));
        if (!piece.empty())
            pieces.push_back(piece);
        start = slash + 1;
    }
    return pieces;
}

// The new NAME group: the value, then the part lines. A part the user did
// not change keeps its lines as they were (two SURN lines stay two, an
// "_GERN" stays one, a part no line held gets none); a changed part is
// written where its first line stood; a prefix, nickname, suffix or call name
// new to the group gets a line, a surname or given names none.
std::vector<TAnything> EditedNameGroup(const TNameGroup& old, const std::vector<std::string>& current,
                                       const std::vector<std::string>& texts)
{
    struct {
        const char* Tag;
        int Item;
    } static constexpr parts[] = {{"SURN", piSurname},     {"GIVN", piGivenNames},    {"NPFX", piNamePrefix},
                                  {"NICK", piNickname},    {"SPFX", piSurnamePrefix}, {"NSFX", piNameSuffix},
                                  {"_RUFNAME", piCallName}};
    auto changed = [&](int item) {
        return !SameTrimmed(texts[static_cast<std::size_t>(item)], current[static_cast<std::size_t>(item)]);
    };
    std::vector<TAnything> group;
    group.push_back({"NAME", EditedNameValue(old.Value, NamePartsOf(current), NamePartsOf(texts))});
    std::vector<int> written;
    auto write = [&](int item, const std::string& tag) {
        written.push_back(item);
        for (std::string& value : PartLineValues(item, texts[static_cast<std::size_t>(item)]))
            group.push_back({tag, std::move(value)});
    };
    for (const TAnything& line : old.Parts) {
        const int item = NameItemOf(line.Tag);
        if (!changed(item))
            group.push_back(line);
        else if (std::find(written.begin(), written.end(), item) == written.end())
            write(item, line.Tag == "_GERN" ? "_RUFNAME" : line.Tag);
    }
    // The value names the surname and the given names for every reader: a
    // SURN or GIVN line the group did not have would only say it twice (and
    // beside a value without slashes be read as a second name).
    for (const auto& p : parts)
        if (changed(p.Item) && std::find(written.begin(), written.end(), p.Item) == written.end() &&
            p.Item != piSurname && p.Item != piGivenNames)
            write(p.Item, p.Tag);
    return group;
}

// The values of the DATE lines right below the record's level-1 groups of
// the tag, as they stand.
std::vector<std::string> StoredDates(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t recordNo,
                                     std::string_view tag)
{
    std::vector<std::string> dates;
    bool inGroup = false;
    WalkRecordLines(blocks, fields, recordNo, [&](const TFieldRef& f, int32_t) {
        if (f.FieldName.empty() && f.DataStr.empty())
            return true;
        if (f.Level <= 1)
            inGroup = f.Level == 1 && f.FieldName == tag;
        else if (inGroup && f.Level == 2 && f.FieldName == "DATE")
            dates.push_back(f.DataStr.str());
        return true;
    });
    return dates;
}

void ReplaceChangeStamp(TBlockIndex& blocks, TFieldIndex& fields, const TBlockRef& rec, TFieldRef& work,
                        std::string_view date, std::string_view time)
{
    std::vector<TLineText> lines;
    lines.push_back({1, "CHAN", std::string()});
    if (!date.empty())
        lines.push_back({2, "DATE", CutWrittenValue(date)});
    if (!time.empty())
        lines.push_back({3, "TIME", CutWrittenValue(time)});
    StampChangeWhereItStands(blocks, fields, rec, work, lines);
}

int32_t ChangeNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t blockNo,
                   std::string_view recordTag, std::string_view note)
{
    try {
        if (!ValidBlock(blocks, blockNo) || blocks[static_cast<std::size_t>(blockNo)].BlockName != recordTag)
            return -1;
        const TBlockRef& rec = blocks[static_cast<std::size_t>(blockNo)];
        TFieldRef work = EmptyFieldRef();
        ReplaceFieldText(blocks, fields, blockIDX, rec, work, "NOTE", note);
        StampChange(blocks, fields, blockIDX, rec, work);
        return 0;
    } catch (...) {
        return -1;
    }
}

} // namespace

int32_t ChangePerson(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t /*firstPersBlock*/,
                     int32_t /*firstFamBlock*/, const std::vector<std::string>& texts)
{
    try {
        if (texts.size() < PersItemCount)
            return -1;
        int32_t persId = 0;
        if (!ParseInt32(texts[piID], persId) || !ValidBlock(blocks, persId) ||
            blocks[static_cast<std::size_t>(persId)].BlockName != "INDI")
            return -1;
        std::vector<std::string> current;
        if (GetPersByID(current, blocks, fields, persId) != 0)
            return -1;

        const TBlockRef& rec = blocks[static_cast<std::size_t>(persId)];
        TFieldRef work = EmptyFieldRef();
        bool changed = false;

        // The name as the editor shows it: a value without slashes is given
        // names only. A caller that hands the name back as the reply reads
        // it (the take-over) and the editor that shows it so both leave it.
        const TNameGroup oldName = FirstNameGroup(blocks, fields, persId);
        std::vector<std::string> shownName = current;
        std::vector<std::string> newName = texts;
        if (IsGivenNamesOnlyName(oldName.FirstLine, current[piSurname], current[piGivenNames])) {
            shownName[piGivenNames] =
                GivenNamesOfPlainName(oldName.FirstLine, current[piNamePrefix], current[piNameSuffix]);
            shownName[piSurname].clear();
            if (SameTrimmed(texts[piGivenNames], current[piGivenNames]) &&
                SameTrimmed(texts[piSurname], current[piSurname])) {
                newName[piGivenNames] = shownName[piGivenNames];
                newName[piSurname].clear();
            }
        }
        static constexpr int nameItems[] = {piSurname,       piGivenNames, piNamePrefix, piNickname,
                                            piSurnamePrefix, piNameSuffix, piCallName};
        bool nameChanged = false;
        for (int k : nameItems)
            if (!SameTrimmed(newName[static_cast<std::size_t>(k)], shownName[static_cast<std::size_t>(k)]))
                nameChanged = true;
        if (nameChanged) {
            // The person's name is its first NAME group; a married name or
            // an "aka" behind it stays as it is.
            ReplaceFirstFieldGroup(blocks, fields, blockIDX, rec, work, EditedNameGroup(oldName, shownName, newName));
            changed = true;
        }

        TPersStoredDates storedDates;
        GetPersStoredDates(persId, blocks, fields, storedDates);
        struct {
            const char* Tag;
            int Date;
            int Place;
            const std::string& Stored;
        } const eventGroups[] = {{"BIRT", piBirthDate, piBirthPlace, storedDates.Birth},
                                 {"DEAT", piDeathDate, piDeathPlace, storedDates.Death},
                                 {"CHR", piChristeningDate, piChristeningPlace, storedDates.Christening},
                                 {"BURI", piBurialDate, piBurialPlace, storedDates.Burial}};
        for (const auto& e : eventGroups) {
            const std::string& date = texts[static_cast<std::size_t>(e.Date)];
            const std::string& place = texts[static_cast<std::size_t>(e.Place)];
            const bool dateKept = SameDate(date, current[static_cast<std::size_t>(e.Date)]);
            if (dateKept && place == current[static_cast<std::size_t>(e.Place)])
                continue;
            // A date the user did not touch goes back as it was stored, so
            // that an edit of the place keeps "AFT 1 OCT 1737" and a
            // calendar escape as they are.
            ReplaceFieldGroup2(blocks, fields, blockIDX, rec, work, e.Tag, "", "DATE",
                               dateKept ? e.Stored : DisplayDateToGedcom(date), "PLAC", place);
            changed = true;
        }

        // Title, religion and occupation keep their sub-lines (dates, places,
        // citations, notes) as the name and the events do.
        if (!SameTrimmed(texts[piTitle], current[piTitle])) {
            ReplaceFieldTextGroup(blocks, fields, blockIDX, rec, work, "TITL", texts[piTitle]);
            changed = true;
        }
        struct {
            const char* Tag;
            int Item;
        } static constexpr plainLines[] = {{"SEX", piSex}, {"RELI", piReligion}, {"OCCU", piOccupation}};
        for (const auto& l : plainLines) {
            const std::string& value = texts[static_cast<std::size_t>(l.Item)];
            const std::string& stored = current[static_cast<std::size_t>(l.Item)];
            // "U" is what the editor sends for a sex it shows as unknown:
            // a person without SEX line, or with a letter other than M, F
            // and X, keeps what it has.
            if (l.Item == piSex && value == "U" && !IsKnownSex(stored))
                continue;
            if (value != stored) {
                ReplaceFieldTextGroup(blocks, fields, blockIDX, rec, work, l.Tag, value);
                changed = true;
            }
        }

        const std::string& changeDate = texts[piChangeDate];
        const std::string& changeTime = texts[piChangeTime];
        // Like every group the person's stamp stays where it stands.
        if (!changeDate.empty() || !changeTime.empty())
            ReplaceChangeStamp(blocks, fields, rec, work, changeDate, changeTime);
        else if (changed)
            StampChangeWhereItStands(blocks, fields, rec, work);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t ChangePersNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t persId,
                       std::string_view note)
{
    return ChangeNote(blocks, fields, blockIDX, persId, "INDI", note);
}

int32_t ChangeFamNote(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                      std::string_view note)
{
    return ChangeNote(blocks, fields, blockIDX, famId, "FAM", note);
}

int32_t ChangeFamMarriedData(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, int32_t famId,
                             std::string_view marrDate, std::string_view marrPlace, std::string_view marrDate2,
                             std::string_view marrPlace2, std::string_view divDate, std::string_view divPlace,
                             int32_t famOrder)
{
    try {
        if (!ValidBlock(blocks, famId) || blocks[static_cast<std::size_t>(famId)].BlockName != "FAM")
            return -1;
        const TBlockRef& rec = blocks[static_cast<std::size_t>(famId)];
        TFieldRef work = EmptyFieldRef();
        // A date the user did not touch goes back as the family holds it
        // ("1 JUN 1900", a range with a day of one digit, a calendar).
        std::vector<std::string> stored;
        GetFamData(famId, stored, blocks, fields, blockIDX, 0);
        const std::vector<std::string> marriageDates = StoredDates(blocks, fields, famId, "MARR");
        const std::vector<std::string> divorceDates = StoredDates(blocks, fields, famId, "DIV");
        auto written = [&](std::string_view shown, std::size_t item, const std::vector<std::string>& dates) {
            if (item < stored.size() && !stored[item].empty() && SameDate(shown, stored[item]))
                for (const std::string& date : dates)
                    if (GedcomDateToInternal(date) == stored[item])
                        return date;
            return DisplayDateToGedcom(shown);
        };
        const std::string date1 = written(marrDate, 0, marriageDates);
        const std::string date2 = written(marrDate2, 2, marriageDates);
        const std::string divorce = written(divDate, 4, divorceDates);
        // The editor calls this each time a field is left: every value is
        // written whole (long ones go on in CONC lines), so that leaving one
        // field never shortens another.
        const std::vector<TLineText> marriage = {{1, "MARR", ""},
                                                 {2, "DATE", date1},
                                                 {2, "PLAC", std::string(marrPlace)},
                                                 {2, "DATE", date2},
                                                 {2, "PLAC", std::string(marrPlace2)}};
        ReplaceFieldGroupLines(blocks, fields, blockIDX, rec, work, marriage);
        std::vector<TLineText> divorceGroup = {{1, "DIV", ""}};
        if (!IsBlank(divorce))
            divorceGroup.push_back({2, "DATE", Trim(divorce)});
        if (!IsBlank(divPlace))
            divorceGroup.push_back({2, "PLAC", Trim(divPlace)});
        ReplaceFieldGroupLines(blocks, fields, blockIDX, rec, work, divorceGroup);
        ReplaceFieldText(blocks, fields, blockIDX, rec, work, "_FAMORD", std::to_string(famOrder));
        StampChange(blocks, fields, blockIDX, rec, work);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t ChangeSpouses(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& /*blockIDX*/, int32_t famId)
{
    try {
        if (!ValidBlock(blocks, famId))
            return -1;
        if (blocks[static_cast<std::size_t>(famId)].BlockName != "FAM")
            return 0;
        // The whole chain must be the family's own before anything is swapped,
        // so that a half swap cannot happen.
        std::vector<int32_t> lines;
        for (int32_t i : RecordLines(blocks, fields, famId)) {
            if (fields[static_cast<std::size_t>(i)].BlockID != famId + 1)
                return -1;
            lines.push_back(i);
        }
        // The empty line makes the swap count as an unsaved change.
        AppendEmptyLine(fields);
        int swapped = 0;
        for (int32_t i : lines) {
            if (swapped >= 2)
                break;
            TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.Level != 1)
                continue;
            if (f.FieldName == "HUSB") {
                f.FieldName.assign("WIFE");
                ++swapped;
            } else if (f.FieldName == "WIFE") {
                f.FieldName.assign("HUSB");
                ++swapped;
            }
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

} // namespace tavlo
