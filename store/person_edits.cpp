#include "store/person_edits.h"

#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "store/line_chain.h"
#include "store/line_editing.h"
#include "store/name_value.h"
#include "store/person_query.h"
#include "store/record_append.h"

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

// The parts of the name that stand in its NAME value, from a list of the
// person reply's order.
TNameParts NamePartsOf(const std::vector<std::string>& t)
{
    return {t[piNamePrefix], t[piGivenNames], t[piSurnamePrefix], t[piSurname], t[piNameSuffix]};
}

// The whole value of the person's first level-1 NAME line; empty when it has
// none.
std::string FirstNameValue(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId)
{
    for (int32_t i : RecordLines(blocks, fields, persId)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != persId + 1)
            break;
        if (f.Level == 1 && f.FieldName == "NAME")
            return JoinedValue(fields, i);
    }
    return {};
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
    BlankFieldGroups(blocks, fields, rec, "CHAN");
    AppendFieldLines(blocks, fields, rec, lines, work);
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

        static constexpr int nameItems[] = {piSurname,       piGivenNames, piNamePrefix, piNickname,
                                            piSurnamePrefix, piNameSuffix, piCallName};
        bool nameChanged = false;
        for (int k : nameItems)
            if (!SameTrimmed(texts[static_cast<std::size_t>(k)], current[static_cast<std::size_t>(k)]))
                nameChanged = true;
        if (nameChanged) {
            struct {
                const char* Tag;
                int Item;
            } static constexpr parts[] = {{"SURN", piSurname},     {"GIVN", piGivenNames},    {"NPFX", piNamePrefix},
                                          {"NICK", piNickname},    {"SPFX", piSurnamePrefix}, {"NSFX", piNameSuffix},
                                          {"_RUFNAME", piCallName}};
            // The value keeps what the user did not change: another
            // program's "von" in the surname, a SURN list, a prefix that
            // only its sub-line holds.
            std::vector<TAnything> group;
            group.push_back({"NAME", EditedNameValue(FirstNameValue(blocks, fields, persId), NamePartsOf(current),
                                                     NamePartsOf(texts))});
            for (const auto& p : parts) {
                const std::string& value = texts[static_cast<std::size_t>(p.Item)];
                if (!IsBlank(value))
                    group.push_back({p.Tag, value});
            }
            // The person's name is its first NAME group; a married name or
            // an "aka" behind it stays as it is.
            ReplaceFirstFieldGroup(blocks, fields, blockIDX, rec, work, group);
            changed = true;
        }

        struct {
            const char* Tag;
            int Date;
            int Place;
        } static constexpr eventGroups[] = {{"BIRT", piBirthDate, piBirthPlace},
                                            {"DEAT", piDeathDate, piDeathPlace},
                                            {"CHR", piChristeningDate, piChristeningPlace},
                                            {"BURI", piBurialDate, piBurialPlace}};
        for (const auto& e : eventGroups) {
            const std::string& date = texts[static_cast<std::size_t>(e.Date)];
            const std::string& place = texts[static_cast<std::size_t>(e.Place)];
            // An untouched date is left alone: the shown text reads as the
            // stored one either as it stands or the way it would be written
            // (a calendar mark back to its escape, "BEF 05.1189" to
            // "BEF MAY 1189").
            const std::string& stored = current[static_cast<std::size_t>(e.Date)];
            if ((GedcomDateToInternal(date) == stored || GedcomDateToInternal(DisplayDateToGedcom(date)) == stored) &&
                place == current[static_cast<std::size_t>(e.Place)])
                continue;
            ReplaceFieldGroup2(blocks, fields, blockIDX, rec, work, e.Tag, "", "DATE", DisplayDateToGedcom(date),
                               "PLAC", place);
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
            if (value != current[static_cast<std::size_t>(l.Item)]) {
                ReplaceFieldTextGroup(blocks, fields, blockIDX, rec, work, l.Tag, value);
                changed = true;
            }
        }

        const std::string& changeDate = texts[piChangeDate];
        const std::string& changeTime = texts[piChangeTime];
        if (!changeDate.empty() || !changeTime.empty())
            ReplaceChangeStamp(blocks, fields, rec, work, changeDate, changeTime);
        else if (changed)
            StampChange(blocks, fields, blockIDX, rec, work);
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
        const std::string date1 = DisplayDateToGedcom(marrDate);
        const std::string date2 = DisplayDateToGedcom(marrDate2);
        const std::string divorce = DisplayDateToGedcom(divDate);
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
