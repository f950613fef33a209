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

// A value as the person's lines hold it: a view into its line or, when CONC
// lines continue it, the joined text. Values longer than a line are written
// so, and the windows must get them whole: a value cut here would be written
// back cut when any other field of the person is saved.
struct TLineValue {
    std::string_view text;

    void Set(std::string_view value)
    {
        text = value;
        own_ = false;
    }
    void Append(std::string_view more)
    {
        if (!own_)
            joined_.assign(text);
        own_ = true;
        joined_ += more;
        text = joined_;
    }

private:
    std::string joined_;
    bool own_ = false;
};

// What the lines of a person record say, read in one walk for every reply of
// the person. Not to be copied: the views may point into the joined texts.
struct TPersonLines {
    TPersonLines() = default;
    TPersonLines(const TPersonLines&) = delete;
    TPersonLines& operator=(const TPersonLines&) = delete;

    TLineValue name;
    bool haveName = false; // the first NAME line counts, even an empty one
    std::string surnames, givenNames;
    TLineValue religion, occupation, sex, title, namePrefix, nickname, surnamePrefix, nameSuffix, callName;
    std::string_view dates[EventCount];
    TLineValue places[EventCount];
    std::string_view changeTime;
};

// Appends a name part to a list of them, each followed by "/".
void AddListed(std::string& list, std::string_view value)
{
    list += value;
    list += '/';
}

// Continues the last name part of a list.
void ContinueListed(std::string& list, std::string_view more)
{
    list.insert(list.empty() ? 0 : list.size() - 1, more);
}

// False when the chain runs into another record's line.
bool ReadPersonLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t persId, TPersonLines& p)
{
    TEventContext events{"BIRT", "DEAT", "CHR", "BURI", "CHAN"};
    TLaterNameRecords laterNames;
    // The value that a CONC line one level deeper continues.
    TLineValue* lastValue = nullptr;
    std::string* lastList = nullptr;
    int32_t lastLevel = -1;
    const TWalkEnd end = WalkRecordLines(blocks, fields, persId, [&](const TFieldRef& f, int32_t) {
        const std::string_view tag = f.FieldName.view();
        const std::string_view value = f.DataStr.view();
        const int event = events.Feed(f.Level, tag);
        const bool later = laterNames.Feed(f.Level, tag);
        if (tag.empty() && value.empty())
            return true; // a blanked line continues nothing and ends nothing
        if (TagIs(tag, "CONC")) {
            if (f.Level == lastLevel + 1) {
                if (lastValue)
                    lastValue->Append(value);
                else if (lastList)
                    ContinueListed(*lastList, value);
            }
            return true;
        }
        lastValue = nullptr;
        lastList = nullptr;
        lastLevel = f.Level;
        if (event >= 0) {
            if (tag == "DATE") {
                p.dates[event] = value;
            } else if (event == evChange && tag == "TIME") {
                p.changeTime = value;
            } else if (event != evChange && tag == "PLAC") {
                p.places[event].Set(value);
                lastValue = &p.places[event];
            }
        }
        // A married name or an "aka" is a name of its own, not a part of the
        // person's name.
        if (later && IsNamePartTag(tag))
            return true;
        auto set = [&](TLineValue& target) {
            target.Set(value);
            lastValue = &target;
        };
        if (tag == "NAME") {
            if (!p.haveName)
                set(p.name);
            p.haveName = true;
        } else if (tag == "SURN") {
            AddListed(p.surnames, value);
            lastList = &p.surnames;
        } else if (tag == "GIVN") {
            AddListed(p.givenNames, value);
            lastList = &p.givenNames;
        } else if (tag == "RELI") {
            set(p.religion);
        } else if (tag == "SEX") {
            set(p.sex);
        } else if (tag == "NPFX") {
            set(p.namePrefix);
        } else if (tag == "NICK") {
            set(p.nickname);
        } else if (tag == "SPFX") {
            set(p.surnamePrefix);
        } else if (tag == "NSFX") {
            set(p.nameSuffix);
        } else if (tag == "TITL") {
            if (f.Level == 1)
                set(p.title);
        } else if (tag == "_RUFNAME" || tag == "_GERN") {
            set(p.callName);
        } else if (tag == "OCCU") {
            if (f.Level == 1)
                set(p.occupation);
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
    SplitGedcomName(p.surnames, p.givenNames, p.name.text, surname, given, nameText);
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
    item(piBirthPlace) = p.places[evBirth].text;
    item(piDeathDate) = GedcomDateToInternal(p.dates[evDeath]);
    item(piDeathPlace) = p.places[evDeath].text;
    item(piReligion) = p.religion.text;
    item(piOccupation) = p.occupation.text;
    item(piChristeningDate) = GedcomDateToInternal(p.dates[evChristening]);
    item(piChristeningPlace) = p.places[evChristening].text;
    item(piBurialDate) = GedcomDateToInternal(p.dates[evBurial]);
    item(piBurialPlace) = p.places[evBurial].text;
    item(piSex) = p.sex.text;
    item(piChangeDate) = GedcomDateToInternal(p.dates[evChange]);
    item(piChangeTime) = p.changeTime;
    item(piTitle) = p.title.text;
    item(piNamePrefix) = p.namePrefix.text;
    item(piNickname) = p.nickname.text;
    item(piSurnamePrefix) = p.surnamePrefix.text;
    item(piNameSuffix) = p.nameSuffix.text;
    item(piCallName) = p.callName.text;
    return 0;
}

int32_t GetPersNameValue(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields, std::string& value)
{
    value.clear();
    if (!IsPersonRecord(blocks, persId))
        return -1;
    TPersonLines p;
    if (!ReadPersonLines(blocks, fields, persId, p))
        return -1;
    value = p.name.text;
    return p.haveName ? 1 : 0;
}

int32_t GetPersStoredDates(int32_t persId, const TBlockIndex& blocks, const TFieldIndex& fields,
                           TPersStoredDates& dates)
{
    dates = {};
    if (!IsPersonRecord(blocks, persId))
        return persId == 0 ? 0 : -1;
    TPersonLines p;
    if (!ReadPersonLines(blocks, fields, persId, p))
        return -1;
    dates = {std::string(p.dates[evBirth]), std::string(p.dates[evDeath]), std::string(p.dates[evChristening]),
             std::string(p.dates[evBurial])};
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
