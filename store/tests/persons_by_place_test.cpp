// The persons of a place against the search as it was first written, on
// generated data spaces, for every kind of place and places that are blank,
// differ in case or hold tabs; on one thread and cut into slices.
#include "store/name_lists.h"
#include "store/tests/persons_by_place_reference.h"
#include "store/tests/random_gedcom_fixture.h"
#include "store/tests/store_fixture.h"

#include "core/parallel_slices.h"

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

class PersonsByPlace : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetSlicesForced(GetParam()); }
    void TearDown() override { SetSlicesForced(false); }
};

TEST_P(PersonsByPlace, SameEntriesAsThePersonByPersonSearch)
{
    const char* const places[] = {"", "Berlin", "BERLIN", "Berlin\tMitte", "BerlinMitte", " Hamburg ", "Hamburg",
                                  "Köln, Rhein", "KÖLN, RHEIN", "München", "Nirgendwo"};
    int found = 0;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const TSpace s = BuildSpace(RandomGedcomText(seed, 300));
        for (const char* place : places) {
            for (int32_t kind = 0; kind <= 6; ++kind) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", place '" + place + "', kind " + std::to_string(kind));
                std::vector<std::string> now, before;
                ASSERT_EQ(GetPersIdsByPlace(now, s.BlockIndex, s.FieldIndex, s.FirstPersBlock, s.FirstFamBlock,
                                            s.LastPersBlock, s.BlockIDX, place, kind),
                          0);
                old_place_search::PersIdsByPlaceTheOldWay(before, s.BlockIndex, s.FieldIndex, s.FirstPersBlock,
                                                          s.FirstFamBlock, s.LastPersBlock, s.BlockIDX, place, kind);
                EXPECT_EQ(now, before);
                found += static_cast<int>(now.size());
            }
        }
    }
    EXPECT_GT(found, 1000); // the places were there to be found
}

INSTANTIATE_TEST_SUITE_P(OneThreadAndSlices, PersonsByPlace, ::testing::Bool());

} // namespace
} // namespace tavlo::testing
