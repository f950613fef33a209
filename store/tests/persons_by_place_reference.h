// The persons-by-place search as it was first written, person by person
// with each family read again for every member: the reference that the
// faster search is compared with.
#pragma once

#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/family_views.h"
#include "store/record_reading.h"
#include "store/relation_queries.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo::testing::old_place_search {

inline std::string WithoutTabs(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\t')
            out += c;
    return out;
}

// The name texts of a person as the lists gather them: the first NAME value,
// and the SURN and GIVN values (any level) each followed by "/", except those
// of a later NAME record (a married name or an "aka" is a name of its own).
struct TNameTexts {
    std::string Name;
    bool HaveName = false;
    std::string Surname;
    std::string GivenNames;
    TLaterNameRecords LaterNames;

    // True when the line was one of the name lines.
    bool Feed(const TFieldRef& f)
    {
        const std::string_view tag = f.FieldName.view();
        if (LaterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
            return true;
        if (tag == "NAME") {
            if (!HaveName) {
                Name = f.DataStr.str();
                HaveName = true;
            }
        } else if (tag == "SURN") {
            Surname += f.DataStr.view();
            Surname += '/';
        } else if (tag == "GIVN") {
            GivenNames += f.DataStr.view();
            GivenNames += '/';
        } else {
            return false;
        }
        return true;
    }
};

struct TPersonName {
    std::string Surname;
    std::string GivenNames;

    // Surname, else given names, else "NN".
    std::string Key() const
    {
        if (!Surname.empty())
            return Surname;
        if (!GivenNames.empty())
            return GivenNames;
        return "NN";
    }
};

inline void DropTrailingSlash(std::string& text)
{
    if (!text.empty() && text.back() == '/')
        text.pop_back();
}

// One trailing "/" goes, then the NAME value completes an empty part; all
// parts come back trimmed.
inline TPersonName FinishNames(TNameTexts texts)
{
    DropTrailingSlash(texts.Surname);
    DropTrailingSlash(texts.GivenNames);
    TPersonName result;
    std::string name;
    SplitGedcomName(texts.Surname, texts.GivenNames, texts.Name, result.Surname, result.GivenNames, name);
    return result;
}


// The kind of a place under a level-1 line of this tag.
inline int32_t PlaceKind(std::string_view levelOneTag)
{
    if (levelOneTag == "BIRT")
        return 1;
    if (levelOneTag == "CHR")
        return 2;
    if (levelOneTag == "DEAT")
        return 3;
    if (levelOneTag == "BURI")
        return 4;
    if (levelOneTag == "MARR")
        return 5;
    if (levelOneTag == "DIV")
        return 6;
    return 0;
}

inline bool PassesKindFilter(int32_t kind, int32_t filter) { return filter == 0 || kind == filter; }

// Follows which level-1 line the current line stands under.
class TPlaceKindTracker {
public:
    // The place kind of the line when it is a PLAC line, -1 otherwise.
    int32_t Feed(const TFieldRef& f)
    {
        if (f.Level <= 1)
            kind_ = PlaceKind(f.FieldName.view());
        return f.FieldName == "PLAC" ? kind_ : -1;
    }

private:
    int32_t kind_ = 0;
};

// A plain decimal number with an optional sign, within 32 bits.
inline bool ParseWholeNumber(std::string_view text, int32_t& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}


inline int32_t PersIdsByPlaceTheOldWay(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                          int32_t firstPersBlock, int32_t firstFamBlock, int32_t /*lastPersBlock*/,
                          const TBlockIDX& blockIDX, std::string_view place, int32_t kindFilter)
{
    // The scan goes to the last record rather than to the last person of the
    // load, so that persons created since then are found as well.
    const std::string wanted = UpperCase(TrimView(place));
    const std::string wantedUntrimmed = UpperCase(place);
    TEventContext events{"BIRT"};
    for (int32_t p = std::max<int32_t>(firstPersBlock, 0); p < static_cast<int32_t>(blocks.size()); ++p) {
        if (blocks[static_cast<std::size_t>(p)].BlockName != "INDI")
            continue;
        TNameTexts texts;
        std::string birthDate;
        bool matched = false;
        TPlaceKindTracker kinds;
        events.Reset();
        WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
            const int32_t kind = kinds.Feed(f);
            // Compared without tabs, as the places list shows the value and as
            // the family places are read.
            if (kind >= 0 && !matched && PassesKindFilter(kind, kindFilter) &&
                UpperCase(WithoutTabs(TrimView(f.DataStr.view()))) == wanted)
                matched = true;
            texts.Feed(f);
            if (events.Feed(f.Level, f.FieldName.view()) >= 0 && f.FieldName == "DATE")
                birthDate = f.DataStr.str();
            return true;
        });
        // Only marriage and divorce places can match through the families.
        if (!matched && (kindFilter == 0 || kindFilter == 5 || kindFilter == 6)) {
            std::vector<std::string> families;
            GetFamIdsByPersId(families, blocks, fields, p, firstFamBlock, blockIDX);
            for (const std::string& famText : families) {
                int32_t famId = 0;
                std::vector<std::string> data;
                if (!ParseWholeNumber(famText, famId) ||
                    GetFamData(famId, data, blocks, fields, blockIDX, 0) < 0 || data.size() < FamDataItemCount)
                    continue;
                const auto same = [&](int item) {
                    return UpperCase(data[static_cast<std::size_t>(item)]) == wantedUntrimmed;
                };
                matched = (kindFilter != 6 && (same(fdMarrPlace) || same(fdMarrPlace2))) ||
                          (kindFilter != 5 && same(fdDivPlace));
                if (matched)
                    break;
            }
        }
        if (!matched)
            continue;
        const TPersonName names = FinishNames(std::move(texts));
        list.push_back(names.Surname + names.GivenNames + GedcomDateToInternal(birthDate) + "\t" + std::to_string(p));
    }
    return 0;
}


} // namespace tavlo::testing::old_place_search
