// The replies of the surname list and of the persons by place against the
// way they were made before (every person's texts gathered, then sorted and
// each kept once), on generated data spaces and on the corpus.
#include "library/tests/library_fixture.h"
#include "store/tests/persons_by_place_reference.h"
#include "store/tests/random_gedcom_fixture.h"

#include "core/core_settings.h"
#include "core/parallel_slices.h"
#include "core/sort_keys.h"
#include "store/name_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

std::string ReplyText(const std::function<int32_t(char*, int32_t)>& call)
{
    std::vector<char> buffer(1 << 22);
    const int32_t result = call(buffer.data(), static_cast<int32_t>(buffer.size()));
    return std::to_string(result) + ":" + std::string(buffer.data());
}

// The surname list as it was made: a key for every person, each text once
// in any letter case, the German sort.
int32_t NamesTheOldWay(int32_t sexCode, char* buffer, int32_t size)
{
    TDBDefaults& db = *DB();
    TStringList list;
    GetNames(list, db.BlockIndex, db.FieldIndex, db.FirstPersBlock, sexCode);
    list = OncePerText(list);
    SortStringListGerman(list);
    return ReplyMeasured(list, '\t', buffer, size);
}

// The persons of a place as they were found before, in the reply's order.
int32_t PlaceTheOldWay(const char* place, int32_t kind, char* buffer, int32_t size)
{
    TDBDefaults& db = *DB();
    TStringList list;
    old_place_search::PersIdsByPlaceTheOldWay(list, db.BlockIndex, db.FieldIndex, db.FirstPersBlock,
                                              db.FirstFamBlock, db.LastPersBlock, db.BlockIDX, place, kind);
    return ReplyMeasured(SortedOnce(list), '\t', buffer, size);
}

class ListRepliesReference : public TLibraryTest {
protected:
    void ExpectSamePlaces(const std::string& space)
    {
        // Also with the search and the reply's sort cut into many slices, as
        // a large data space is.
        for (bool sliced : {false, true}) {
            SetSlicesForced(sliced);
            for (const char* place : {"", "Berlin", "berlin", "Hamburg", "München", "Köln, Rhein", "Paris", "London"})
                for (int32_t kind : {0, 1, 5, 6}) {
                    SCOPED_TRACE(std::string("place '") + place + "', kind " + std::to_string(kind) +
                                 (sliced ? ", sliced" : ""));
                    EXPECT_EQ(ReplyText([&](char* b, int32_t n) {
                                  return GGetPersIdsByPlace(space.c_str(), place, b, n, kind);
                              }),
                              ReplyText([&](char* b, int32_t n) { return PlaceTheOldWay(place, kind, b, n); }));
                }
            SetSlicesForced(false);
        }
    }

    // Every sex filter and sort schema of the surname list.
    void ExpectSameNames(const std::string& space)
    {
        const int32_t kept = CoreSettings().SortSchema;
        for (int32_t schema = 0; schema <= 2; ++schema) {
            CoreSettings().SortSchema = schema;
            for (int32_t sexCode = 0; sexCode <= 4; ++sexCode) {
                SCOPED_TRACE("schema " + std::to_string(schema) + ", sex " + std::to_string(sexCode));
                EXPECT_EQ(ReplyText([&](char* b, int32_t n) { return GGetNames(space.c_str(), b, n, sexCode); }),
                          ReplyText([&](char* b, int32_t n) { return NamesTheOldWay(sexCode, b, n); }));
            }
        }
        CoreSettings().SortSchema = kept;
    }
};

TEST_F(ListRepliesReference, GeneratedSpaces)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        LoadSpace("Zufall", RandomGedcomText(seed, 400));
        ExpectSameNames("Zufall");
        ExpectSamePlaces("Zufall");
    }
}

TEST_F(ListRepliesReference, Corpus)
{
    const bool corpus = ForEachImportedCorpusFile("Korpus", [&](const std::string&) {
        ASSERT_EQ(GDsSelect("Korpus"), 1);
        ExpectSameNames("Korpus");
        ExpectSamePlaces("Korpus");
    });
    if (!corpus)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
