#include "store/complete_replies.h"

#include "core/full_text_match.h"
#include "core/parallel_slices.h"
#include "store/family_views.h"
#include "store/media_objects.h"
#include "store/tests/fixed_clock.h"
#include "store/tests/random_gedcom_fixture.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Items = std::vector<std::string>;

std::string Entry(const std::string& file, const std::string& title, const std::string& note)
{
    return file + '\x0B' + title + '\x0B' + note;
}

// Records: 0 HEAD, 1 Karl, 2 Anna, 3 Paul (child), 4 F1, 5 @O1@ Grab,
// 6 @O2@ without title, 7 @S1@, 8 @S2@, 9 a note record.
const char* const kSpace = "0 HEAD\n"
                           "0 @I1@ INDI\n"
                           "1 NAME Karl /Meier/\n"
                           "1 BIRT\n2 DATE 3 MAR 1850\n2 SOUR @S1@\n"
                           "1 FAMS @F1@\n"
                           "1 FAMS @F9@\n"
                           "1 OBJE @O1@\n"
                           "1 OBJE @O2@\n"
                           "1 SOUR @S2@\n"
                           "0 @I2@ INDI\n"
                           "1 NAME Anna /Schulz/\n"
                           "1 BIRT\n2 DATE 1855\n1 DEAT\n2 DATE 12 DEC 1920\n"
                           "1 FAMS @F1@\n"
                           "0 @I3@ INDI\n"
                           "1 NAME Paul /Meier/\n"
                           "1 DEAT\n2 DATE 1901\n"
                           "1 FAMC @F1@\n"
                           "0 @F1@ FAM\n"
                           "1 HUSB @I1@\n"
                           "1 WIFE @I2@\n"
                           "1 CHIL @I3@\n"
                           "1 OBJE @O1@\n"
                           "1 NOTE @N1@\n"
                           "0 @O1@ OBJE\n1 FILE C:\\Bilder\\Grab.jpg\n2 TITL Grab\n1 NOTE am Friedhof\n"
                           "0 @O2@ OBJE\n1 FILE ohne.jpg\n"
                           "0 @S1@ SOUR\n1 ABBR KB\n1 TITL Kirchenbuch\n"
                           "0 @S2@ SOUR\n1 TITL Standesamt\n"
                           "0 @N1@ NOTE\n1 CONT Text\n";

} // namespace

TEST(MultiMedia, OneEntryPerObjectLinkInLinkOrder)
{
    TSpace s = BuildSpace(kSpace);
    Items l;
    EXPECT_EQ(GetPersMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{Entry("C:\\Bilder\\Grab.jpg", "Grab", "am Friedhof\n"), Entry("ohne.jpg", "", "")}));
    l.clear();
    EXPECT_EQ(GetFamMultiMedia(4, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{Entry("C:\\Bilder\\Grab.jpg", "Grab", "am Friedhof\n")}));
    l.clear();
    EXPECT_EQ(GetBlockMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, "INDI", true), 0);
    EXPECT_EQ(l, (Items{"Grab", ""}));

    // Records of the wrong kind add nothing.
    l.clear();
    EXPECT_EQ(GetPersMultiMedia(4, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(GetFamMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(GetBlockMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, "SOUR", false), 0);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(GetPersMultiMedia(99, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), -1);
}

TEST(MultiMedia, LinkToAMissingObjectGivesAnEmptyEntry)
{
    TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 OBJE @O1@\n1 OBJE @O9@\n"
                          "0 @O1@ OBJE\n1 FILE a.jpg\n1 TITL A\n");
    Items l;
    EXPECT_EQ(GetPersMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{Entry("a.jpg", "A", ""), Entry("", "", "")}));
}

// Pictures as another program's test generator writes them: inline objects
// with a web link, a form and a title of two lines, and links whose pointer a
// raw line break put, whole or in part, into a CONT line (as the import keeps
// such a rest).
const char* const kInlinePictures = "0 HEAD\n"
                                    "0 @I1@ INDI\n"
                                    "1 NAME Udikonano /Ulimamasuda/\n"
                                    "1 OBJE\n"
                                    "2 FILE http://www.example.com/bilder/hof.jpg\n"
                                    "2 FORM jpg\n"
                                    "2 TITL Der Hof der Familie \n"
                                    "3 CONC am Bach\n"
                                    "1 OBJE\n"
                                    "2 FILE http://example.org/b.png\n"
                                    "3 FORM png\n"
                                    "2 TITL Zweites Bild\n"
                                    "3 CONT zweite Zeile\n"
                                    "1 OBJE\n"
                                    "2 CONT @O1@\n"
                                    "1 OBJE @\n"
                                    "2 CONT O1@\n"
                                    "1 OBJE @O1@\n"
                                    "1 BIRT\n2 DATE 1900\n"
                                    "0 @F1@ FAM\n"
                                    "1 HUSB @I1@\n"
                                    "1 OBJE\n"
                                    "2 FILE C:\\Bilder\\Grab.jpg\n"
                                    "2 NOTE am Friedhof\n"
                                    "0 @O1@ OBJE\n1 FILE a.jpg\n1 TITL Echt\n";

TEST(MultiMedia, InlinePicturesAreReadWhereTheyStand)
{
    TSpace s = BuildSpace(kInlinePictures);
    const std::string before = SpaceText(s);
    const std::size_t lines = s.FieldIndex.size();
    Items l;
    EXPECT_EQ(GetPersMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    const Items person{Entry("http://www.example.com/bilder/hof.jpg", "Der Hof der Familie ", ""),
                       Entry("http://example.org/b.png", "Zweites Bild", ""), Entry("a.jpg", "Echt", ""),
                       Entry("a.jpg", "Echt", ""), Entry("a.jpg", "Echt", "")};
    EXPECT_EQ(l, person);
    l.clear();
    EXPECT_EQ(GetFamMultiMedia(2, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, Items{Entry("C:\\Bilder\\Grab.jpg", "", "am Friedhof\n")});
    l.clear();
    EXPECT_EQ(GetBlockMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX, "INDI", true), 0);
    EXPECT_EQ(l, (Items{"Der Hof der Familie ", "Zweites Bild", "Echt", "Echt", "Echt"}));
    // The complete lines show the object lines as they stand.
    l.clear();
    EXPECT_EQ(GetPersComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l[1], "1 OBJE ");
    EXPECT_EQ(l[4], "2 TITL Der Hof der Familie am Bach");

    EXPECT_EQ(SpaceText(s), before);
    EXPECT_EQ(s.FieldIndex.size(), lines);
    EXPECT_EQ(s.BlockIndex.size(), 4u);
}

TEST(MultiMedia, ConvertingKeepsEveryLineOfTheInlinePictureAndEveryLink)
{
    FixedClock clock;
    TSpace s = BuildSpace(kInlinePictures);
    EXPECT_EQ(ConvertInlineObjects(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 2);
    EXPECT_EQ(RecordText(s, 1), (Items{"1 NAME Udikonano /Ulimamasuda/", "1 OBJE @O2@", "1 OBJE @O3@", "1 OBJE",
                                       "2 CONT @O1@", "1 OBJE @", "2 CONT O1@", "1 OBJE @O1@", "1 BIRT",
                                       "2 DATE 1900"}));
    ASSERT_EQ(s.BlockIndex.size(), 6u);
    EXPECT_EQ(RecordText(s, 4), (Items{"1 FILE http://www.example.com/bilder/hof.jpg", "1 FORM jpg",
                                       "1 TITL Der Hof der Familie ", "2 CONC am Bach", "1 CHAN",
                                       "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    EXPECT_EQ(RecordText(s, 5), (Items{"1 FILE http://example.org/b.png", "2 FORM png", "1 TITL Zweites Bild",
                                       "2 CONT zweite Zeile", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // Read the same as before, now from the records; nothing is left to turn.
    Items l;
    EXPECT_EQ(GetPersMultiMedia(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l[0], Entry("http://www.example.com/bilder/hof.jpg", "Der Hof der Familie ", ""));
    EXPECT_EQ(l[1], Entry("http://example.org/b.png", "Zweites Bild", ""));
    const std::string after = SpaceText(s);
    EXPECT_EQ(ConvertInlineObjects(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1), 0);
    EXPECT_EQ(SpaceText(s), after);
    EXPECT_EQ(ConvertInlineObjects(s.BlockIndex, s.FieldIndex, s.BlockIDX, 99), -1);
}

TEST(CompleteReplies, PersonLinesWithReadableLinks)
{
    const TSpace s = BuildSpace(kSpace);
    Items l;
    EXPECT_EQ(GetPersComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 NAME Karl /Meier/", "1 BIRT ", "2 DATE 3 MAR 1850",
                        "2 SOUR KB", // a citation under an event as well
                        "1 FAMS Karl Meier *1850 / Anna Schulz 1855 - 1920",
                        "1 FAMS -/-", // a missing family
                        "1 OBJE Grab",
                        "1 OBJE @O2@", // an object without title shows its link
                        "1 SOUR Standesamt"}));
    l.clear();
    EXPECT_EQ(GetPersComplete(3, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 NAME Paul /Meier/", "1 DEAT ", "2 DATE 1901",
                        "1 FAMC Karl Meier *1850 / Anna Schulz 1855 - 1920"}));
    for (int32_t id : {0, 4, 5, 99}) {
        l.clear();
        EXPECT_EQ(GetPersComplete(id, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), -1) << id;
        EXPECT_TRUE(l.empty());
    }
}

TEST(CompleteReplies, FamilyLinesWithMemberCaptions)
{
    const TSpace s = BuildSpace(kSpace);
    Items l;
    EXPECT_EQ(GetFamComplete(4, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 HUSB Karl Meier *1850", "1 WIFE Anna Schulz 1855 - 1920", "1 CHIL Paul Meier +1901",
                        "1 OBJE Grab", "1 NOTE @N1@"}));
    l.clear();
    EXPECT_EQ(GetFamComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), -1);
    EXPECT_TRUE(l.empty());
}

TEST(CompleteReplies, FamilyCaptionsOfIncompleteFamilies)
{
    const TSpace s = BuildSpace("0 HEAD\n"
                                "0 @I1@ INDI\n1 NAME Eva /Roth/\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMC @F3@\n"
                                "0 @F1@ FAM\n1 WIFE @I1@\n"
                                "0 @F2@ FAM\n1 NOTE keine Partner\n"
                                "0 @F3@ FAM\n1 HUSB @S1@\n1 CHIL @I1@\n"
                                "0 @S1@ SOUR\n1 TITL x\n"
                                "0 @F4@ FAM\n1 HUSB @I9@\n");
    Items l;
    EXPECT_EQ(GetPersComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    // Wife only; no partners at all; a "husband" that is no person.
    EXPECT_EQ(l, (Items{"1 NAME Eva /Roth/", "1 FAMS Eva Roth", "1 FAMS -/-", "1 FAMC NN NN"}));
    // A member link that names no record fails the family reply.
    l.clear();
    EXPECT_EQ(GetFamComplete(6, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), -1);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(GetFamComplete(4, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 HUSB NN NN", "1 CHIL Eva Roth"}));
}

TEST(CompleteReplies, ReplacementsAreCutToTheRoomOfALine)
{
    const std::string name(150, 'n');
    const TSpace s = BuildSpace("0 HEAD\n0 @I1@ INDI\n1 GIVN " + name + "\n1 SURN " + name + "\n1 FAMS @F1@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n");
    Items l;
    EXPECT_EQ(GetPersComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2], "1 FAMS " + std::string(name + " " + name).substr(0, 192));
}

// The full-text walk reads the records on several threads through one cache
// of captions, titles and short names: it finds the persons a walk on one
// thread finds, in stretches as in one call, and every listing read through
// the cache the threads filled is the listing read without one.
TEST(CompleteReplies, FullTextWalkOnThreadsFindsWhatOnePassFinds)
{
    for (const uint32_t seed : {4u, 19u}) {
        const TSpace s = BuildSpace(RandomGedcomText(seed, 400));
        const int32_t last = static_cast<int32_t>(s.BlockIndex.size()) - 1;
        const auto walk = [&](const char* text, bool matchCase, int32_t from, int32_t to,
                              TCompleteLinesCache& cache) {
            return FindPersonsWithText(text, matchCase, from, to, INT32_MAX, s.BlockIndex, s.FieldIndex, s.BlockIDX,
                                       cache);
        };
        TCompleteLinesCache shared;
        for (const char* text : {"e", "MÜLLER", "berlin", "1850", " / ", "-/-", "NN NN", "Xylophon"})
            for (const bool matchCase : {false, true}) {
                const std::string what = "seed " + std::to_string(seed) + ", \"" + text + "\"" +
                                         (matchCase ? " Groß/klein" : "");
                SetSlicesForced(false);
                TCompleteLinesCache own;
                const TFullTextWalk onePass = walk(text, matchCase, 0, last, own);
                if (std::string(text) == "e") {
                    EXPECT_GT(onePass.Found.size(), 100u) << what;
                }
                SetSlicesForced(true);
                const TFullTextWalk threaded = walk(text, matchCase, 0, last, shared);
                EXPECT_EQ(threaded.Found, onePass.Found) << what;
                EXPECT_EQ(threaded.Seen, onePass.Seen) << what;
                EXPECT_EQ(threaded.Next, last + 1) << what;
                std::vector<int32_t> found;
                int32_t seen = 0;
                for (int32_t from = 0; from <= last; from += 7) {
                    const TFullTextWalk part = walk(text, matchCase, from, from + 6, shared);
                    EXPECT_EQ(part.Next, std::min(from + 7, last + 1)) << what;
                    found.insert(found.end(), part.Found.begin(), part.Found.end());
                    seen += part.Seen;
                }
                EXPECT_EQ(found, onePass.Found) << what;
                EXPECT_EQ(seen, onePass.Seen) << what;
            }
        SetSlicesForced(false);
        for (int32_t p = 0; p <= last; ++p) {
            Items cached, uncached;
            EXPECT_EQ(GetPersComplete(p, cached, s.BlockIndex, s.FieldIndex, s.BlockIDX, shared),
                      GetPersComplete(p, uncached, s.BlockIndex, s.FieldIndex, s.BlockIDX));
            EXPECT_EQ(cached, uncached) << "seed " << seed << ", record " << p;
        }
    }
}

namespace {

enum class EListing { NotSeen, Seen, Found };

// What a reader of the person's complete listing finds: the entries joined
// by TABs up to the first zero byte, each piece between TABs (empty ones
// left out) with its level and tag cut off, and where none holds the text
// but one names a NOTE record, the person's note lines joined by TABs.
EListing ListingHolds(const TSpace& s, int32_t id, const std::string& text, bool matchCase)
{
    Items entries;
    if (GetPersComplete(id, entries, s.BlockIndex, s.FieldIndex, s.BlockIDX) < 0)
        return EListing::NotSeen;
    std::string joined;
    for (const std::string& entry : entries)
        joined += entry + '\t';
    joined.resize(std::min(joined.find('\0'), joined.size()));
    Items pieces;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t tab = std::min(joined.find('\t', at), joined.size());
        if (tab > at)
            pieces.push_back(joined.substr(at, tab - at));
        at = tab + 1;
    }
    if (pieces.empty())
        return EListing::NotSeen;
    const TFullTextMatcher matcher(text, matchCase);
    if (matcher.Empty())
        return EListing::Seen;
    bool noteRecord = false;
    for (const std::string& piece : pieces) {
        if (matcher.Contains(ReducedPersonLine(piece)))
            return EListing::Found;
        noteRecord = noteRecord || PointsToNoteRecord(piece);
    }
    Items note;
    if (noteRecord && GetPersText(id, note, s.BlockIndex, s.FieldIndex, s.BlockIDX, 0) >= 0) {
        std::string lines;
        for (std::size_t i = 0; i < note.size(); ++i)
            lines += (i > 0 ? "\t" : "") + note[i];
        lines.resize(std::min(lines.find('\0'), lines.size()));
        if (matcher.Contains(lines))
            return EListing::Found;
    }
    return EListing::Seen;
}

} // namespace

// The walk stops reading a person at the first hit: it finds and counts
// what the whole listing shows, also past a TAB in a value, behind a link's
// readable text, in a NOTE record only, and not behind a zero byte, where a
// reader of the listing stops; an empty text finds nobody and sees everyone.
TEST(CompleteReplies, FullTextWalkFindsWhatTheListingShows)
{
    std::string text = kSpace;
    text.insert(text.find("0 @F1@ FAM"), "0 @I4@ INDI\n1 NAME Eva /Ro\tth/\n1 NOTE @N1@\n1 OCCU Weber\n"
                                         "0 @I5@ INDI\n1 NAME Otto /Lang/\n1 OCCU Schmied\n1 RESI\n2 PLAC Ulm\n"
                                         "1 FAMS @F1@\n"
                                         "0 @I6@ INDI\n1 NAME Ida /Mühle/\n1 NOTE @N1@\n");
    TSpace s = BuildSpace(text);
    bool zeroPut = false;
    for (std::size_t i = 0; i < s.FieldIndex.size(); ++i)
        if (s.FieldIndex[i].DataStr.view() == "Schmied") {
            s.FieldIndex[i].DataStr.assign(std::string_view("Schm\0ied", 8));
            zeroPut = true;
        }
    ASSERT_TRUE(zeroPut);
    const int32_t last = static_cast<int32_t>(s.BlockIndex.size()) - 1;
    for (const bool forced : {false, true}) {
        SetSlicesForced(forced);
        for (const char* searched : {"", "Schm", "ied", "Ulm", "th", "Ro", "Weber", "Text", "mühle", "MÜHLE", "NOTE", "@N1@", "KB", "Grab", "Meier", "Schulz / ", "e"})
            for (const bool matchCase : {false, true}) {
                SCOPED_TRACE(std::string("\"") + searched + "\"" + (matchCase ? " Groß/klein" : "") +
                             (forced ? ", threads" : ""));
                std::vector<int32_t> expected;
                int32_t seen = 0;
                for (int32_t id = 0; id <= last; ++id) {
                    const EListing listing = ListingHolds(s, id, searched, matchCase);
                    seen += listing != EListing::NotSeen ? 1 : 0;
                    if (listing == EListing::Found)
                        expected.push_back(id);
                }
                TCompleteLinesCache cache;
                const TFullTextWalk walk = FindPersonsWithText(searched, matchCase, 0, last, INT32_MAX, s.BlockIndex,
                                                               s.FieldIndex, s.BlockIDX, cache);
                EXPECT_EQ(walk.Found, expected);
                EXPECT_EQ(walk.Seen, seen);
                EXPECT_EQ(walk.Seen, 6);
            }
    }
    SetSlicesForced(false);
    // The cases above reach what they are meant to.
    TCompleteLinesCache cache;
    const auto found = [&](const char* searched) {
        return FindPersonsWithText(searched, true, 0, last, INT32_MAX, s.BlockIndex, s.FieldIndex, s.BlockIDX, cache)
            .Found;
    };
    EXPECT_TRUE(found("ied").empty());
    EXPECT_TRUE(found("Ulm").empty());
    EXPECT_EQ(found("Schm").size(), 1u);
    EXPECT_EQ(found("Text").size(), 2u);
    EXPECT_TRUE(found("").empty());
}

// Many persons name one NOTE record. The walk looks at the record once per
// search and still finds what each listing shows: through one cache over a
// row of searches for other texts, with a text over two lines of the note,
// a TAB in a person's own note, a link to no record and another kind of
// record named as a note.
TEST(CompleteReplies, FullTextWalkOverANoteManyPersonsName)
{
    std::string text = "0 HEAD\n";
    for (int p = 1; p <= 30; ++p)
        text += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME Person" + std::to_string(p) + " /Lang/\n1 NOTE @N1@\n";
    text += "0 @I31@ INDI\n1 NAME Eva /Roth/\n1 NOTE Ulm\tDonau\n2 CONT bäcker\n1 NOTE @N2@\n"
            "0 @I32@ INDI\n1 NAME Otto /Kurz/\n1 NOTE @N9@\n"
            "0 @I33@ INDI\n1 NAME Ida /Mühle/\n1 NOTE @S1@\n1 NOTE @N2@\n"
            "0 @N1@ NOTE\n1 CONC Auswanderung nach Amerika\n1 CONT zweite Zeile\n1 CONC  und mehr\n"
            "0 @N2@ NOTE\n1 CONC Westfalen\n"
            "0 @S1@ SOUR\n1 TITL Kirchenbuch Amerika\n"
            "0 TRLR\n";
    const TSpace s = BuildSpace(text);
    const int32_t last = static_cast<int32_t>(s.BlockIndex.size()) - 1;
    TCompleteLinesCache cache;
    const std::vector<std::pair<std::string, bool>> searches = {
        {"amerika", false}, {"zweite Zeile und", true}, {"Donau", true},    {"westfalen", false}, {"Xylophon", false},
        {"Amerika\r\nzweite", true}, {"N9", false},        {"Kirchenbuch", false}, {"amerika", false}};
    for (const bool forced : {false, true}) {
        SetSlicesForced(forced);
        for (const auto& [searched, matchCase] : searches) {
            SCOPED_TRACE("\"" + searched + "\"" + (matchCase ? " Groß/klein" : "") + (forced ? ", threads" : ""));
            std::vector<int32_t> expected;
            for (int32_t id = 0; id <= last; ++id)
                if (ListingHolds(s, id, searched, matchCase) == EListing::Found)
                    expected.push_back(id);
            const TFullTextWalk walk = FindPersonsWithText(searched, matchCase, 0, last, INT32_MAX, s.BlockIndex,
                                                           s.FieldIndex, s.BlockIDX, cache);
            EXPECT_EQ(walk.Found, expected);
            EXPECT_EQ(walk.Seen, 33);
        }
    }
    SetSlicesForced(false);
    // The cases above reach what they are meant to: every person naming
    // the note, twice over, and the lines of the note joined.
    const auto found = [&](const char* searched, bool matchCase) {
        return FindPersonsWithText(searched, matchCase, 0, last, INT32_MAX, s.BlockIndex, s.FieldIndex, s.BlockIDX,
                                   cache)
            .Found.size();
    };
    EXPECT_EQ(found("amerika", false), 30u);
    EXPECT_EQ(found("Xylophon", false), 0u);
    EXPECT_EQ(found("amerika", false), 30u);
    EXPECT_EQ(found("Amerika\r\nzweite", true), 30u);
    EXPECT_EQ(found("Donau", true), 1u);
    EXPECT_EQ(found("westfalen", false), 2u);
    EXPECT_EQ(found("Kirchenbuch", false), 0u);
}

// The families' walk finds what each family's note holds as the program
// reads it through GetFamData (a CR dropped, each LF ending a line, the
// marks of the cited sources after the lines), looking at a NOTE record that
// many families name once per search.
TEST(CompleteReplies, FullTextWalkOverFamilyNotes)
{
    std::string text = "0 HEAD\n0 @I1@ INDI\n1 NAME Karl /Meier/\n";
    for (int f = 1; f <= 20; ++f)
        text += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I1@\n1 NOTE @N1@\n";
    text += "0 @F21@ FAM\n1 NOTE Aus\rwanderung\n2 CONT Ulm\tDonau\n1 SOUR @S1@\n"
            "0 @F22@ FAM\n1 NOTE @N9@\n1 NOTE @S1@\n1 MARR\n2 PLAC Hamburg\n"
            "0 @F23@ FAM\n1 NOTE Kirchenbuch Amerika\n1 SOUR @S1@\n1 NOTE @N2@\n"
            "0 @N1@ NOTE\n1 CONC Auswanderung nach Amerika\n1 CONT zweite Zeile\n"
            "0 @N2@ NOTE\n1 CONC West\rfalen\n"
            "0 @S1@ SOUR\n1 TITL Kirchenbuch Amerika\n"
            "0 TRLR\n";
    const TSpace s = BuildSpace(text);
    const int32_t last = static_cast<int32_t>(s.BlockIndex.size()) - 1;
    // The note as the program's reader of GetFamData takes it.
    const auto readNote = [&](int32_t id, std::string& note) {
        Items data;
        if (GetFamData(id, data, s.BlockIndex, s.FieldIndex, s.BlockIDX, 1) < 0)
            return false;
        for (const char c : data[7]) {
            if (c == '\n')
                note += '\r';
            if (c != '\r')
                note += c;
        }
        return true;
    };
    TCompleteLinesCache cache;
    for (const bool forced : {false, true}) {
        SetSlicesForced(forced);
        for (const auto& [searched, matchCase] : std::vector<std::pair<std::string, bool>>{
                 {"amerika", false}, {"Auswanderung", true}, {"zweite", false}, {"Donau", true}, {"westfalen", false},
                 {"[Kirchenbuch Amerika]", false}, {"Hamburg", false}, {"N9", false}, {"Xylophon", false},
                 {"amerika", false}}) {
            SCOPED_TRACE("\"" + searched + "\"" + (matchCase ? " Groß/klein" : "") + (forced ? ", threads" : ""));
            const TFullTextMatcher matcher(searched, matchCase);
            std::vector<int32_t> expected;
            int32_t seen = 0;
            for (int32_t id = 0; id <= last; ++id) {
                std::string note;
                if (!readNote(id, note))
                    continue;
                ++seen;
                if (matcher.Contains(note))
                    expected.push_back(id);
            }
            const TFullTextWalk walk = FindFamiliesWithText(searched, matchCase, 0, last, INT32_MAX, s.BlockIndex,
                                                            s.FieldIndex, s.BlockIDX, cache);
            EXPECT_EQ(walk.Found, expected);
            EXPECT_EQ(walk.Seen, seen);
            EXPECT_EQ(walk.Seen, 23);
        }
    }
    SetSlicesForced(false);
    const auto found = [&](const char* searched) {
        return FindFamiliesWithText(searched, false, 0, last, INT32_MAX, s.BlockIndex, s.FieldIndex, s.BlockIDX,
                                    cache)
            .Found.size();
    };
    EXPECT_EQ(found("amerika"), 22u);
    EXPECT_EQ(found("auswanderung"), 21u);
    EXPECT_EQ(found("westfalen"), 1u);
    EXPECT_EQ(found("[kirchenbuch amerika]"), 2u);
    EXPECT_EQ(found("amerika\r\nzweite"), 0u);
}

// A value longer than a written line goes on in CONC lines: the editor
// writes long places so, other programs long notes. The listing shows each
// value whole (joined as a GEDCOM reader joins it, the CONC lines without an
// entry of their own), and the full-text search finds a text across a cut.
TEST(CompleteReplies, ValuesContinuedInConcLinesAreListedWhole)
{
    const std::string place =
        "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
    TSpace s = BuildSpace("0 HEAD\n"
                          "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 PLAC " + place.substr(0, 78) +
                          "\n3 CONC " + place.substr(78) +
                          "\n2 DATE 1850\n1 NOTE Erste Zeile\n2 CONT zweite Ze\n2 CONC ile\n2 CONC  und mehr\n"
                          "1 OCCU Bauer\n"
                          "0 @I2@ INDI\n1 NAME Anna /Kurz/\n1 BIRT\n2 PLAC Cotswold District\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 PLAC Hamb\n3 CONC urg\n");
    // A blanked line among the CONC lines (an earlier edit) is passed over.
    for (std::size_t i = 0; i < s.FieldIndex.size(); ++i) {
        if (s.FieldIndex[i].FieldName == "PLAC" && s.FieldIndex[i].BlockID == 2) {
            TFieldRef blank = s.FieldIndex[i];
            blank.FieldName.clear();
            blank.DataStr.clear();
            blank.Level = 3;
            s.FieldIndex[i].NextID = static_cast<int32_t>(s.FieldIndex.size());
            s.FieldIndex.push_back(blank);
            break;
        }
    }
    Items l;
    ASSERT_EQ(GetPersComplete(1, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 NAME Jan /Smit/", "1 BIRT ", "2 PLAC " + place, "2 DATE 1850", "1 NOTE Erste Zeile",
                        "2 CONT zweite Zeile und mehr", "1 OCCU Bauer"}));
    l.clear();
    ASSERT_EQ(GetFamComplete(3, l, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(l, (Items{"1 HUSB Jan Smit *1850", "1 MARR ", "2 PLAC Hamburg"}));

    TCompleteLinesCache cache;
    for (const char* text : {"Cotswold District, Gloucestershire", "zweite Zeile und"}) {
        const TFullTextWalk walk =
            FindPersonsWithText(text, true, 0, 2, INT32_MAX, s.BlockIndex, s.FieldIndex, s.BlockIDX, cache);
        EXPECT_EQ(walk.Found, (std::vector<int32_t>{1})) << text;
    }
}
