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

namespace {

// What the lines of a person record say, as views into them, read in one
// walk for every reply of the person.
struct TPersonLines {
    std::string_view name;
    bool haveName = false; // the first NAME line counts, even an empty one
    std::string surnames, givenNames;
    std::string_view religion, occupation, sex, title, namePrefix, nickname, surnamePrefix, nameSuffix, callName;
    std::string_view dates[EventCount];
    std::string_view places[EventCount];
    std::string_view changeTime;
};

// False when the chain runs into another record's line.
bool ReadPersonLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId, TPersonLines& p)
{
    TEventContext events{"BIRT", "DEAT", "CHR", "BURI", "CHAN"};
    TLaterNameRecords laterNames;
    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        const std::string_view tag = f.FieldName.view();
        const std::string_view value = f.DataStr.view();
        const int event = events.Feed(f.Level, tag);
        if (event >= 0) {
            if (tag == "DATE")
                p.dates[event] = value;
            else if (event == evChange && tag == "TIME")
                p.changeTime = value;
            else if (event != evChange && tag == "PLAC")
                p.places[event] = value;
        }
        // A married name or an "aka" is a name of its own, not a part of the
        // person's name.
        if (laterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
            return true;
        if (tag == "NAME") {
            if (!p.haveName)
                p.name = value;
            p.haveName = true;
        } else if (tag == "SURN") {
            p.surnames += value;
            p.surnames += '/';
        } else if (tag == "GIVN") {
            p.givenNames += value;
            p.givenNames += '/';
        } else if (tag == "RELI") {
            p.religion = value;
        } else if (tag == "SEX") {
            p.sex = value;
        } else if (tag == "NPFX") {
            p.namePrefix = value;
        } else if (tag == "NICK") {
            p.nickname = value;
        } else if (tag == "SPFX") {
            p.surnamePrefix = value;
        } else if (tag == "NSFX") {
            p.nameSuffix = value;
        } else if (tag == "TITL") {
            if (f.Level == 1)
                p.title = value;
        } else if (tag == "_RUFNAME" || tag == "_GERN") {
            p.callName = value;
        } else if (tag == "OCCU") {
            if (f.Level == 1)
                p.occupation = value;
        }
        return true;
    });
    return end != TWalkEnd::OtherRecord;
}

bool IsPersonRecord(const TBlockIndex& blocks, int32_t persId)
{
    return persId > 0 && static_cast<std::size_t>(persId) < blocks.size() &&
           blocks[static_cast<std::size_t>(persId)].BlockName == "INDI";
}

// Surname and given names as the person reply gives them.
void SplitNames(TPersonLines& p, std::string& surname, std::string& given)
{
    DropTrailingSlash(p.surnames);
    DropTrailingSlash(p.givenNames);
    std::string nameText;
    SplitGedcomName(p.surnames, p.givenNames, p.name, surname, given, nameText);
}

} // namespace

int32_t GetPersByID(std::vector<std::string>& list, const TBlockIndex& blocks, const TFieldIndex& fields,
                    int32_t persId)
{
    if (!IsPersonRecord(blocks, persId)) {
        SetPlaceholders(list, persId);
        return persId == 0 ? 0 : -1;
    }
    TPersonLines p;
    if (!ReadPersonLines(blocks, fields, persId, p))
        return -1;
    std::string surname, given;
    SplitNames(p, surname, given);

    if (list.size() < PersItemCount)
        list.resize(PersItemCount);
    auto item = [&](int k) -> std::string& { return list[static_cast<std::size_t>(k)]; };
    item(piID) = std::to_string(persId);
    item(piSurname) = std::move(surname);
    item(piGivenNames) = std::move(given);
    item(piBirthDate) = GedcomDateToInternal(p.dates[evBirth]);
    item(piBirthPlace) = p.places[evBirth];
    item(piDeathDate) = GedcomDateToInternal(p.dates[evDeath]);
    item(piDeathPlace) = p.places[evDeath];
    item(piReligion) = p.religion;
    item(piOccupation) = p.occupation;
    item(piChristeningDate) = GedcomDateToInternal(p.dates[evChristening]);
    item(piChristeningPlace) = p.places[evChristening];
    item(piBurialDate) = GedcomDateToInternal(p.dates[evBurial]);
    item(piBurialPlace) = p.places[evBurial];
    item(piSex) = p.sex;
    item(piChangeDate) = GedcomDateToInternal(p.dates[evChange]);
    item(piChangeTime) = p.changeTime;
    item(piTitle) = p.title;
    item(piNamePrefix) = p.namePrefix;
    item(piNickname) = p.nickname;
    item(piSurnamePrefix) = p.surnamePrefix;
    item(piNameSuffix) = p.nameSuffix;
    item(piCallName) = p.callName;
    return 0;
}

int32_t GetPersNamesAndLifeDates(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                                 TPersNamesAndLifeDates& person)
{
    if (!IsPersonRecord(blocks, persId)) {
        person = {"NN", "NN", {}, {}};
        return persId == 0 ? 0 : -1;
    }
    TPersonLines p;
    if (!ReadPersonLines(blocks, fields, persId, p))
        return -1;
    SplitNames(p, person.Surname, person.GivenNames);
    person.BirthDate = GedcomDateToInternal(p.dates[evBirth]);
    person.DeathDate = GedcomDateToInternal(p.dates[evDeath]);
    return 0;
}

} // namespace tavlo
