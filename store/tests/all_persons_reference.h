// The list of every person's caption as it was made before the persons were
// read on several threads: one pass over the records, kept here as the
// yardstick the faster list must equal entry for entry. And a random data
// space of a few hundred persons whose names, dates and sexes reach every
// branch of the caption: several NAME records, SURN and GIVN lines, names
// without slashes or without any name, tabs, umlauts, over-long names,
// qualified and broken dates, sex values in any case, deleted records,
// persons twice over, one-parent families and a line that runs in a circle.
#pragma once

#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "core/person_caption.h"
#include "core/shared_records.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/record_reading.h"
#include "store/record_types.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo::testing {

inline std::vector<std::string> ReferenceAllPersonsName(const TBlockIndex& blocks, const TFieldIndex& fields,
                                                        int32_t firstPersBlock, std::string_view sex,
                                                        int32_t lowerYear, int32_t upperYear, bool withPersID)
{
    struct TNameTexts {
        std::string Name;
        bool HaveName = false;
        std::string Surname;
        std::string GivenNames;
        TLaterNameRecords LaterNames;
        void Feed(const TFieldRef& f)
        {
            const std::string_view tag = f.FieldName.view();
            if (LaterNames.Feed(f.Level, tag) && IsNamePartTag(tag))
                return;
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
            }
        }
    };
    const auto passesYears = [&](std::string_view date) {
        if (lowerYear <= 0 || date.empty())
            return true;
        const std::string yearText = Trim(DateToYearText(GedcomDateToInternal(date)));
        std::string_view year = yearText;
        if (!year.empty() && year.front() == '+')
            year.remove_prefix(1);
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(year.data(), year.data() + year.size(), value);
        if (year.empty() || ec != std::errc() || end != year.data() + year.size())
            return true;
        return value >= lowerYear && value <= upperYear;
    };

    std::vector<std::string> list;
    TEventContext events{"BIRT", "DEAT"};
    for (int32_t p = std::max<int32_t>(firstPersBlock, 0); p < static_cast<int32_t>(blocks.size()); ++p) {
        if (!(blocks[static_cast<std::size_t>(p)].BlockName == "INDI"))
            continue;
        TNameTexts texts;
        std::string sexValue, birthDate, deathDate;
        events.Reset();
        WalkRecordLines(blocks, fields, p, [&](const TFieldRef& f, int32_t) {
            texts.Feed(f);
            if (f.FieldName == "SEX")
                sexValue = f.DataStr.str();
            const int event = events.Feed(f.Level, f.FieldName.view());
            if (event >= 0 && f.FieldName == "DATE")
                (event == 0 ? birthDate : deathDate) = f.DataStr.str();
            return true;
        });
        if (!passesYears(birthDate))
            continue;
        if (sex != "U" && !SameTextUpper(sexValue, sex))
            continue;
        if (!texts.Surname.empty() && texts.Surname.back() == '/')
            texts.Surname.pop_back();
        if (!texts.GivenNames.empty() && texts.GivenNames.back() == '/')
            texts.GivenNames.pop_back();
        std::string surname, givenNames, name;
        SplitGedcomName(texts.Surname, texts.GivenNames, texts.Name, surname, givenNames, name);
        TPersRec person;
        person.PersID = Utf8Cut(std::to_string(p), TPersRec::PersIDCapacity);
        person.Surname = Utf8Cut(surname, TPersRec::NameCapacity);
        person.GivenNames = Utf8Cut(givenNames, TPersRec::NameCapacity);
        person.BirthDate = Utf8Cut(GedcomDateToInternal(birthDate), TPersRec::DateCapacity);
        person.DeathDate = Utf8Cut(GedcomDateToInternal(deathDate), TPersRec::DateCapacity);
        std::string caption = BuildPersonCaption(person, true, true, false, false, false, withPersID, false);
        if (caption.empty())
            continue;
        // The one change since: a tab in a name becomes a blank, as the
        // reply's own separator would otherwise cut the caption in two.
        std::replace(caption.begin(), caption.end(), '\t', ' ');
        caption += '\n';
        caption += std::to_string(p);
        list.push_back(std::move(caption));
    }
    return list;
}

// GEDCOM-like text of about count persons and their families.
inline std::string RandomPersonsSpace(unsigned seed, int count)
{
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto pick = [&](std::initializer_list<const char*> pool) {
        return std::string(pool.begin()[random() % pool.size()]);
    };
    const auto surname = [&] {
        return pick({"Müller", "Meier", "MEIER", "Weiß", "Weiss", "Öztürk", "van Dyke", "de la Cruz", "Zeller",
                     "Ärger", "abel", "Schulz-Meier", "O'Neil", "Ångström"});
    };
    const auto given = [&] {
        return pick({"Hans", "Anna Maria", "Käthe", "Wilhelm Friedrich", "eva", "Jo", "Hans-Peter", "Ülrich",
                     "Marie Luise Charlotte"});
    };
    const auto date = [&] {
        const std::string year = std::to_string(1700 + random() % 300);
        switch (random() % 9) {
        case 0: return "12 MAR " + year;
        case 1: return "ABT " + year;
        case 2: return "BET " + year + " AND " + std::to_string(1700 + random() % 300);
        case 3: return "BEF " + year;
        case 4: return std::string("MAR ") + year;
        case 5: return std::string("sometime");
        case 6: return "(" + year + ")";
        case 7: return std::string("30 FEB 1850");
        default: return year;
        }
    };

    std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE shared note\n";
    std::string previous; // the last person, for the doubles
    int families = 0;
    for (int i = 1; i <= count; ++i) {
        if (!previous.empty() && chance(5)) { // the same person once more
            text += "0 @I" + std::to_string(i) + "@ INDI" + previous;
            continue;
        }
        std::string body = "\n";
        const unsigned nameKind = random() % 12;
        const std::string s = surname(), g = given();
        if (nameKind == 0) {
            body += "1 NAME " + g + "\n"; // no slashes
        } else if (nameKind == 1) {
            body += "1 NAME /" + s + "/\n";
        } else if (nameKind == 2) {
            body += "1 NAME " + g + " //\n2 SURN " + s + "\n";
        } else if (nameKind == 3) {
            // no NAME line at all, only a birth
        } else if (nameKind == 4) {
            body += "1 NAME x\n2 SURN  \n2 GIVN  \n";
        } else if (nameKind == 5) {
            body += "1 NAME " + g + "\t" + g + " /" + s + "\t/\n";
        } else if (nameKind == 6) {
            std::string longName;
            for (int k = 0; k < 12; ++k)
                longName += "Ämilius ";
            body += "1 NAME " + longName + "/" + s + s + s + s + s + "/\n";
        } else {
            body += "1 NAME " + g + " /" + s + "/\n";
            if (chance(50))
                body += "2 GIVN " + g + "\n2 SURN " + s + "\n";
            if (chance(15))
                body += "2 SURN " + surname() + "\n";
            if (chance(10))
                body += "2 NICK Hansi\n2 NPFX Dr.\n2 SPFX von\n";
        }
        if (chance(25)) { // a married name and an "aka"
            body += "1 NAME " + g + " /" + surname() + "/\n2 TYPE married\n2 SURN " + surname() + "\n";
            if (chance(40))
                body += "1 NAME Other /Alias/\n2 TYPE aka\n2 GIVN Other\n";
        }
        if (!chance(15))
            body += "1 SEX " + pick({"M", "F", "m", "f", "U", "X", "x", "", "Q"}) + "\n";
        if (chance(75)) {
            body += "1 BIRT\n";
            if (!chance(10))
                body += "2 DATE " + date() + "\n";
            body += "2 PLAC Köln\n";
            if (chance(10))
                body += "2 SOUR @S1@\n3 DATE 1901\n";
        }
        if (chance(10))
            body += "1 CHR\n2 DATE " + date() + "\n";
        if (chance(40))
            body += "1 DEAT\n2 DATE " + date() + "\n";
        if (chance(10))
            body += "1 DEAT Y\n";
        if (chance(20))
            body += "1 NOTE @N1@\n";
        if (chance(30)) {
            ++families;
            body += "1 FAMS @F" + std::to_string(families) + "@\n";
        }
        if (families > 0 && chance(50))
            body += "1 FAMC @F" + std::to_string(1 + random() % families) + "@\n";
        body += "1 CHAN\n2 DATE 1 JAN 2000\n";
        const bool deleted = chance(3);
        text += "0 @I" + std::to_string(i) + "@ INDI" + (deleted ? "-" : "") + body;
        previous = body;
    }
    // One-parent families and a family whose child is its own father.
    for (int f = 1; f <= families; ++f) {
        text += "0 @F" + std::to_string(f) + "@ FAM\n";
        if (chance(70))
            text += "1 HUSB @I" + std::to_string(1 + random() % count) + "@\n";
        if (chance(50))
            text += "1 WIFE @I" + std::to_string(1 + random() % count) + "@\n";
        text += "1 CHIL @I" + std::to_string(1 + random() % count) + "@\n";
        if (f == 1)
            text += "1 CHIL @I1@\n";
        text += "1 MARR\n2 DATE " + date() + "\n";
    }
    text += "0 @S1@ SOUR\n1 TITL Kirchenbuch\n0 TRLR\n";
    return text;
}

} // namespace tavlo::testing
