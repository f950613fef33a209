// The display text of a person, the person caption, as every window shows it:
// "Meier, Hans 1850 - 1901", "#12 Hans Meier *1850".
//
// One builder serves the library, the binding and every window: the name in
// either order (title, name prefix, given names, nickname, surname prefix,
// surname and, in the given-names-first order, the name suffix), shortened
// given names, the call name framed by the marks of CaptionSettings(), the
// life dates (by the setting MakeAlwasyLongDate), age, occupation, the
// relationship text of the data space's relationship file and the "#" ID
// prefix; or the given-name part or the surname part alone.
#pragma once

#include "core/shared_records.h"

#include <string>
#include <string_view>

namespace tavlo {

// Settings of the caption that the windows set at start-up.
struct TCaptionSettings {
    // Put around the call name inside the given names: Karl 'Otto' Müller.
    std::string CallNameStart = "'";
    std::string CallNameEnd = "'";
    // The data space the windows work on; its relationship file
    // (<SysdataDir><DataSpace>_ANCESTOR.INI) gives the relationship texts.
    // The binding keeps it equal to its current data space.
    std::string DataSpace;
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
    // The call name, else the first given name and the initials of the
    // others ("Karl O. W."), in place of the given names; no call-name marks.
    bool ShortGivenNames = false;
    bool GivenPartOnly = false;    // the result is the given-name part alone
    bool SurnamePartOnly = false;  // the result is the surname part alone
    bool WithAge = false;          // append " (age)"
    bool WithOccupation = false;   // append ": occupation"
    bool WithPersID = false;       // "#12 " in front of a caption that is not blank
    bool WithRelationText = false; // append " (relationship text)" when there is one
};

std::string BuildPersonCaptionEx(const TCaptionTexts& person, const TCaptionSwitches& switches);

// The caption of a person record; GivenPartOnly and SurnamePartOnly stay off.
std::string BuildPersonCaption(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                               bool withAge, bool withOccupation, bool withPersID, bool withRelationText);

// The caption of a person record for callers that want the given-name part
// or the surname part alone (the decorated chart); WithAge stays off.
std::string BuildPersonCaptionAlt(const TPersRec& person, bool withLifeDates, bool surnameFirst, bool shortGivenNames,
                                  bool givenPartOnly, bool surnamePartOnly, bool withOccupation, bool withPersID,
                                  bool withRelationText);

// "Karl O. W." for "Karl Otto Wilhelm": the first given name whole, of every
// further name its first character (a whole UTF-8 character) and a dot, or a
// name with dots up to its last dot ("Otto F.W. K."). Leading blanks are
// skipped.
std::string ShortenGivenNames(std::string_view givenNames);

// The relationship text of a person: the value under the person number in
// section [Anchestors] of <SysdataDir><DataSpace>_ANCESTOR.INI; empty when
// the file, the section or the key is missing. The parsed section is kept
// while the file stays as it was; whoever writes the file calls
// ForgetRelationTexts afterwards.
std::string RelationTextOf(std::string_view persID);
void ForgetRelationTexts();

// While one lives, RelationTextOf looks at the file once and then answers
// from what it read: a run of thousands of captions (a tree being built)
// would otherwise ask the file system about the file for every caption.
// ForgetRelationTexts still makes the next call look again. Once the file
// was looked at (LookNow, or a first RelationTextOf) and while neither the
// settings nor the cache change, RelationTextOf only reads: captions may
// then be made on several threads at once.
class TRelationTextsHeld {
public:
    TRelationTextsHeld();
    ~TRelationTextsHeld();
    // Looks at the file now, on the calling thread, unless that was done
    // under this hold for the current file name already.
    void LookNow() const;
    TRelationTextsHeld(const TRelationTextsHeld&) = delete;
    TRelationTextsHeld& operator=(const TRelationTextsHeld&) = delete;
};

} // namespace tavlo
