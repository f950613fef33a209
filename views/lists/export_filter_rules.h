// The export filter's test of one person, apart from the dialog that holds
// the choice: the dialog reads its controls into TExportFilterSettings and
// hands them here, so the rules run and are tested without a window.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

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

// The person passes the ticked criteria, combined and inverted as chosen.
// Apart from the switch and from the blanked record, which the caller
// handles (PersonPassesExportFilter).
bool MeetsExportFilterCriteria(const TExportFilterSettings& settings, const TPersRec& person);

// The whole test: true with the filter off; a record already blanked by the
// filter ("Filtrated", "Person") never passes; else the criteria.
bool PassesExportFilterSettings(const TExportFilterSettings& settings, const TPersRec& person);

} // namespace tavlo
