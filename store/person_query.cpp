#include "store/person_query.h"

#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "store/record_reading.h"

#include <string_view>

namespace tavlo {

namespace {

void SetPlaceholders(std::vector<std::string>& list, int32_t persId)
{
    if (list.size() < PersItemCount)
        list.resize(PersItemCount);
    list[piID] = std::to_string(persId);
    list[piSurname] = "NN";
    list[piGivenNames] = "NN";
    for (int k = piBirthDate; k < PersItemCount; ++k)
        list[static_cast<std::size_t>(k)].clear();
}

void DropTrailingSlash(std::string& text)
{
    if (!text.empty() && text.back() == '/')
        text.pop_back();
}

// The watched events, in the order of TEventContext's list below.
enum { evBirth, evDeath, evChristening, evBurial, evChange, EventCount };

} // namespace

int32_t GetPersByID(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                    int32_t persId)
{
    if (persId == 0) {
        SetPlaceholders(list, persId);
        return 0;
    }
    if (persId < 0 || static_cast<std::size_t>(persId) >= blocks.size() ||
        blocks[static_cast<std::size_t>(persId)].BlockName != "INDI") {
        SetPlaceholders(list, persId);
        return -1;
    }

    std::string_view name;
    bool haveName = false; // the first NAME line counts, even an empty one
    std::string surnames, givenNames;
    std::string_view religion, occupation, sex, title, namePrefix, nickname, surnamePrefix, nameSuffix, callName;
    std::string_view dates[EventCount];
    std::string_view places[EventCount];
    std::string_view changeTime;
    TEventContext events{"BIRT", "DEAT", "CHR", "BURI", "CHAN"};
    TLaterNameRecords laterNames;

    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        const std::string_view tag = f.FieldName.view();
        const std::string_view value = f.DataStr.view();
        const int event = events.Feed(f.Level, tag);
        if (event >= 0) {
            if (tag == "DATE")
                dates[event] = value;
            else if (event == evChange && tag == "TIME")
                changeTime = value;
            else if (event != evChange && tag == "PLAC")
                places[event] = value;
        }
        // A married name or an "aka" is a name of its own, not a part of the
        // person's name.
        if (laterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
            return true;
        if (tag == "NAME") {
            if (!haveName)
                name = value;
            haveName = true;
        } else if (tag == "SURN") {
            surnames += value;
            surnames += '/';
        } else if (tag == "GIVN") {
            givenNames += value;
            givenNames += '/';
        } else if (tag == "RELI") {
            religion = value;
        } else if (tag == "SEX") {
            sex = value;
        } else if (tag == "NPFX") {
            namePrefix = value;
        } else if (tag == "NICK") {
            nickname = value;
        } else if (tag == "SPFX") {
            surnamePrefix = value;
        } else if (tag == "NSFX") {
            nameSuffix = value;
        } else if (tag == "TITL") {
            if (f.Level == 1)
                title = value;
        } else if (tag == "_RUFNAME" || tag == "_GERN") {
            callName = value;
        } else if (tag == "OCCU") {
            if (f.Level == 1)
                occupation = value;
        }
        return true;
    });
    if (end == TWalkEnd::OtherRecord)
        return -1;

    DropTrailingSlash(surnames);
    DropTrailingSlash(givenNames);
    std::string surname, given, nameText;
    SplitGedcomName(surnames, givenNames, name, surname, given, nameText);

    if (list.size() < PersItemCount)
        list.resize(PersItemCount);
    auto item = [&](int k) -> std::string& { return list[static_cast<std::size_t>(k)]; };
    item(piID) = std::to_string(persId);
    item(piSurname) = std::move(surname);
    item(piGivenNames) = std::move(given);
    item(piBirthDate) = GedcomDateToInternal(dates[evBirth]);
    item(piBirthPlace) = places[evBirth];
    item(piDeathDate) = GedcomDateToInternal(dates[evDeath]);
    item(piDeathPlace) = places[evDeath];
    item(piReligion) = religion;
    item(piOccupation) = occupation;
    item(piChristeningDate) = GedcomDateToInternal(dates[evChristening]);
    item(piChristeningPlace) = places[evChristening];
    item(piBurialDate) = GedcomDateToInternal(dates[evBurial]);
    item(piBurialPlace) = places[evBurial];
    item(piSex) = sex;
    item(piChangeDate) = GedcomDateToInternal(dates[evChange]);
    item(piChangeTime) = changeTime;
    item(piTitle) = title;
    item(piNamePrefix) = namePrefix;
    item(piNickname) = nickname;
    item(piSurnamePrefix) = surnamePrefix;
    item(piNameSuffix) = nameSuffix;
    item(piCallName) = callName;
    return 0;
}

} // namespace tavlo
