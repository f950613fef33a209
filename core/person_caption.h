// The display text of a person, the person caption, as every window shows it:
// "Meier, Hans 1850 - 1901", "#12 Hans Meier *1850".
//
// So far the builder makes the ordinary caption: the name in either order
// (title, name prefix, given names, nickname, surname prefix, surname and, in
// the given-names-first order, the name suffix), the call name framed by the
// marks of CaptionSettings(), the life dates (by the setting
// MakeAlwasyLongDate), age, occupation and the "#" ID prefix. The switches
// ShortGivenNames, GivenPartOnly, SurnamePartOnly and WithRelationText are
// taken but not applied yet.
#pragma once

#include "core/shared_records.h"

#include <string>

namespace tavlo {

// Settings of the caption that the windows set at start-up.
struct TCaptionSettings {
    // Put around the call name inside the given names: Karl 'Otto' Müller.
    std::string CallNameStart = "'";
    std::string CallNameEnd = "'";
    // The data space the windows work on; the relationship texts are kept per
    // data space. The binding keeps it equal to its current data space.
    std::string DataSpaceName;
};

TCaptionSettings& CaptionSettings();

// The thirteen texts of a person that a caption is made of. Dates are in the
// internal form; an empty text means not recorded.
struct TCaptionTexts {
    std::string PersID;
    std::string GivenNames;
    std::string Surname;
    std::string Title;
    std::string NamePrefix;
    std::string Nickname;
    std::string SurnamePrefix;
    std::string NameSuffix;
    std::string CallName;
    std::string BirthDate;
    std::string DeathDate;
    std::string Occupation;
    std::string Age;
};

struct TCaptionSwitches {
    bool WithLifeDates = false;    // append the life dates
    bool SurnameFirst = false;     // "Meier, Hans"; the name suffix is not shown then
    bool ShortGivenNames = false;  // not applied yet
    bool GivenPartOnly = false;    // not applied yet
    bool SurnamePartOnly = false;  // not applied yet
    bool WithAge = false;          // append " (age)"
    bool WithOccupation = false;   // append ": occupation"
    bool WithPersID = false;       // "#12 " in front of a caption that is not blank
    bool WithRelationText = false; // not applied yet
};

std::string BuildPersonCaptionEx(const TCaptionTexts& person, const TCaptionSwitches& switches);

// The caption of a person record; GivenPartOnly and SurnamePartOnly stay off.
std::string BuildPersonCaption(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                               bool withAge, bool withOccupation, bool withPersID, bool withRelationText);

} // namespace tavlo
