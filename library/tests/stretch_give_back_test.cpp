// The stretch reply gives back the line file's pages it read once it is
// done; the reply and every record stay as they were.
#include "library/tests/library_fixture.h"

#include "core/parallel_slices.h"
#include "core/record_memory.h"
#include "core/tests/mapping_rss.h"
#include "library/record_replies.h"
#include "store/tests/long_note_persons.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo::testing {
namespace {

class StretchGiveBack : public TLibraryTest {
protected:
    void TearDown() override
    {
        SetSlicesForced(false);
        TRecordMemory::SetGiveBackRefused(false);
        TLibraryTest::TearDown();
    }

    std::string Lines() const
    {
        const TFieldIndex& f = DB()->FieldIndex;
        return std::string(reinterpret_cast<const char*>(f.data()), f.size() * sizeof(TFieldRef));
    }
};

TEST_F(StretchGiveBack, RepliesAndRecordsStayTheSame)
{
    LoadSpace("Gross", LongNotePersonsGedcom(300));
    TDBDefaults& db = *DB();
    ASSERT_EQ(db.FieldIndex.MappedRecords(), db.FieldIndex.size());
    // A line changed in a person of the stretch, one at its border.
    db.FieldIndex[static_cast<std::size_t>(db.BlockIndex[40].FieldID + 2)].DataStr.assign("Geändert");
    db.FieldIndex[static_cast<std::size_t>(db.BlockIndex[101].FieldID) - 1].DataStr.assign("Rand");
    const std::string lines = Lines();
    struct TCase {
        int32_t from, to;
        bool withFamilies;
    } const cases[] = {{1, 100, true}, {1, 100, false}, {0, 1000, true}, {250, 299, true}};
    for (const TCase& c : cases) {
        for (bool sliced : {false, true}) {
            SetSlicesForced(sliced);
            TRecordMemory::SetGiveBackRefused(true);
            const std::string without = PersonsOfStretchReply(db, c.from, c.to, c.withFamilies);
            const std::size_t resident = MappingRss(db.FieldIndex.data());
            TRecordMemory::SetGiveBackRefused(false);
            EXPECT_EQ(PersonsOfStretchReply(db, c.from, c.to, c.withFamilies), without)
                << c.from << "-" << c.to << (sliced ? " sliced" : "");
            // The stretch's pages went (persons of 99 records fill far more
            // than the pages kept at its borders and the two written ones).
            EXPECT_LT(MappingRss(db.FieldIndex.data()), resident - 40 * 4096) << c.from << "-" << c.to;
            EXPECT_EQ(PersonsOfStretchReply(db, c.from, c.to, c.withFamilies), without);
        }
    }
    EXPECT_EQ(Lines(), lines);
    EXPECT_NE(PersonsOfStretchReply(db, 40, 40, false).find("Geändert"), std::string::npos);
}

} // namespace
} // namespace tavlo::testing
