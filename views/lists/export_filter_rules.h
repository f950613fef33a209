// The export filter's test of one person, apart from the dialog that holds
// the choice: the dialog reads its controls into TExportFilterSettings and
// hands them here, so the rules run and are tested without a window.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// How a typed name or place is compared: 0 "Ähnlich", 1 "Genau passend".
enum TExportFilterMatch : uint8_t { efmSimilar = 0, efmExact = 1 };

struct TExportFilterSettings {
    bool FilterOn = true;         // rbtFilter (else rbtNoFilter)
    bool OnlyDeadOnes = false;    // cbxOnlyDeadOnes
    bool TimeSpan = false;        // cbxTimeSpan
    std::string TimeSpanFrom;     // edtTimeSpanFrom, display date
    std::string TimeSpanTo;       // edtTimeSpanTo
    bool LivingPlace = false;     // chbLivingPlace
    std::string Place;            // edtLivingPlace
    TExportFilterMatch PlaceMatch = efmSimilar;
    bool PersonsName = false;     // cbxPersonsName
    std::string GivenName;        // edtVorName
    TExportFilterMatch GivenNameMatch = efmSimilar;
    std::string Surname;          // edtNachName
    TExportFilterMatch SurnameMatch = efmSimilar;
    bool OneIsEnough = false;     // rbtClientBottomOneIsEnough (else all must prove)
    bool Invert = false;          // cbxClientBottomInvert

    // The filter is on but asks nothing: the dialog does not take that.
    bool MissesValues() const { return FilterOn && !OnlyDeadOnes && !TimeSpan && !LivingPlace && !PersonsName; }
};

// The dates (internal form) of a person's parents, partners and children:
// their birth, baptism, death and burial dates. Asked only for a person
// whose own dates leave open whether the person is dead.
using TRelativesDates = std::function<std::vector<std::string>()>;

// The person passes the ticked criteria, combined and inverted as chosen.
// Apart from the switch and from the blanked record, which the caller
// handles (PersonPassesExportFilter).
//
// "Only dead persons": a person is dead with a death or burial date or
// place, or with a birth date (the baptism date when there is none) more
// than 125 years back; dates compare by their date part, whatever stands in
// front (a qualifier, a phrase's text). A person without a readable birth,
// baptism or death date counts as living unless a relative has a date more
// than 100 years back; without relatives given, as living.
bool MeetsExportFilterCriteria(const TExportFilterSettings& settings, const TPersRec& person,
                               const TRelativesDates& relatives = {});

// The date part of a stored or internal date as yyyymmdd (a missing month or
// day as 00): the first year in the text with the month and day behind it;
// for a range its first date. -1 when the text holds no year (3 or more
// digits in a row).
long long DatePartOf(std::string_view date);

// The whole test: true with the filter off; a record already blanked by the
// filter ("Filtrated", "Person") never passes; else the criteria.
bool PassesExportFilterSettings(const TExportFilterSettings& settings, const TPersRec& person,
                                const TRelativesDates& relatives = {});

} // namespace tavlo
