// The source, repository, multimedia, link and edit wrappers with fakes
// behind single exports: what they send and how they read the replies.
#include "services/link_to_tavlo_dll.h"
#include "services/tests/binding_fakes.h"
#include "services/wrapper_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::CopyCut;
using tavlo::testing::TBindingFakesTest;

namespace {

// What the fakes saw, one line per call ("export arg arg ..."), and what they
// answer: the reply text and the results in turn (the last one repeats).
struct TEditLog {
    // One line per fake call: the export's label followed by its arguments, separated by blanks.
    std::vector<std::string> Calls;
    // The buffer size passed with each call that copies a reply.
    std::vector<int32_t> Sizes;
    std::string Reply;
    // The answers the fakes give in turn. The list must never be empty, because Answer indexes it
    // at size minus one.
    std::vector<int32_t> Results{0};
    std::size_t Next = 0;
};

// The fakes are lambdas without captures, so they reach the log through this global.
TEditLog Log;

int32_t Answer()
{
    // The index is clamped to the last entry, so the final answer repeats. For example, with {0,
    // 0, -1} the first two calls get 0 and every later call gets -1.
    const int32_t r = Log.Results[std::min(Log.Next, Log.Results.size() - 1)];
    ++Log.Next;
    return r;
}

// Records a call and answers; a reply is copied only with a result of 0 or
// more, as the library does.
template <typename... Texts>
int32_t Record(const std::string& name, const Texts&... args)
{
    // Arguments are joined unchanged, so blanks and TABs inside them stay visible. For example,
    // Record("remove", "2", "1") logs "remove 2 1".
    std::string line = name;
    ((line += ' ', line += args), ...);
    Log.Calls.push_back(line);
    return Answer();
}

std::string Id(int32_t id)
{
    return std::to_string(id);
}

// Logs the size and the call, then copies the reply only when the answer is 0 or more. On refusal
// the buffer keeps whatever the binding put there.
int32_t Reply(const std::string& name, const std::string& arg, char* buffer, int32_t size)
{
    Log.Sizes.push_back(size);
    const int32_t r = Record(name, arg);
    if (r >= 0) {
        CopyCut(Log.Reply, buffer, size);
    }
    return r;
}

class BindingEditFakes : public TBindingFakesTest {
protected:
    void SetUp() override
    {
        // Cleared before every test, so each one starts with no calls, no reply and the single
        // answer 0.
        Log = TEditLog{};
        TBindingFakesTest::SetUp();
    }
};

// A source reply as the library builds it: the record section with its
// pieces, the pictures, the cited sources, the change stamp.
std::string SourceReply(const std::string& record, const std::string& pictures, const std::string& cited)
{
    // The sections are joined by the 0x04 byte, and a change stamp closes the reply as the final
    // section.
    return record + '\x04' + pictures + '\x04' + cited + '\x04' + "20240131143005";
}

} // namespace

TEST_F(BindingEditFakes, SourceReplyFillsTheRecordAndTheFourLists)
{
    // In the record section, pieces are separated by TABs. Picture items are TAB-separated, and
    // the parts inside an item (file, title, note) are separated by 0x0b. The empty item between
    // two TABs adds nothing, in the picture list and in the cited list alike.
    Log.Reply = SourceReply("Kurz\tTitel\tAutor\tVerlag\tZeile 1\nZeile 2\r\nZeile 3\t\tArchiv\t@S7@\tbild.jpg\x0b"
                            "Bild\x0bNotiz\t",
                            "a.jpg\x0b" "Erstes\x0b" "Notiz A\t\tb.jpg\t", "[Taufbuch]\t\t[Zweite]\t");
    binding.Exports().GGetSourceByName = [](const char* space, const char* name, char* b, int32_t s) {
        return Reply(std::string("source ") + space, name, b, s);
    };
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    notes.Add("alt");
    ASSERT_TRUE(binding.GetSourceByName("[Kurz]", rec, notes, files, titles, cited));
    // The current space of the fakes fixture, "Test", is sent first, and the name goes out with
    // its brackets.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"source Test [Kurz]"}));
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>{RecordBufferSize}));
    // The fourth piece is the publication, the fifth the text.
    EXPECT_EQ(rec.Name, "Kurz");
    EXPECT_EQ(rec.Title, "Titel");
    EXPECT_EQ(rec.Author, "Autor");
    EXPECT_EQ(rec.Publication, "Verlag");
    // A bare LF becomes CR LF, and an existing CR LF is kept rather than doubled.
    EXPECT_EQ(rec.Text, "Zeile 1\r\nZeile 2\r\nZeile 3");
    // The sixth piece is empty, so CitedSource is empty. The seventh and eighth pieces fill
    // Repository and RequestName.
    EXPECT_EQ(rec.CitedSource, "");
    EXPECT_EQ(rec.Repository, "Archiv");
    EXPECT_EQ(rec.RequestName, "@S7@");
    // One entry per picture in each list; a picture item with one part gives
    // empty title and note. The lists are added to.
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{"alt", "Notiz A", ""}));
    EXPECT_EQ(files.Texts(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(titles.Texts(), (std::vector<std::string>{"Erstes", ""}));
    EXPECT_EQ(cited.Texts(), (std::vector<std::string>{"[Taufbuch]", "[Zweite]"}));
}

TEST_F(BindingEditFakes, SourceRecordIsNotEmptiedAndAFailureTouchesNothing)
{
    binding.Exports().GGetSourceByName = [](const char*, const char* name, char* b, int32_t s) {
        return Reply("source", name, b, s);
    };
    // The values go to Name, Title, Author, Text, Publication, CitedSource, Repository and
    // RequestName, as the checks below show.
    const TSourceRec old{"N", "T", "A", "Text", "P", "C", "R", "Q"};
    TSourceRec rec = old;
    TStringObjectList notes, files, titles, cited;

    // Refused: record and lists as they were.
    Log.Results = {-1};
    Log.Reply = SourceReply("Neu\t", "a.jpg\t", "[X]\t");
    EXPECT_FALSE(binding.GetSourceByName("x", rec, notes, files, titles, cited));
    EXPECT_EQ(rec.Name, "N");
    EXPECT_EQ(notes.Count() + files.Count() + titles.Count() + cited.Count(), 0);

    // Two pieces: the fields after the third keep their values; an empty
    // picture section adds nothing.
    Log.Results = {11};
    Log.Reply = SourceReply("Neu\tTitel\n2\t", "", "");
    ASSERT_TRUE(binding.GetSourceByName("x", rec, notes, files, titles, cited));
    EXPECT_EQ(rec.Name, "Neu");
    EXPECT_EQ(rec.Title, "Titel\r\n2");
    EXPECT_EQ(rec.Author, "");
    EXPECT_EQ(rec.Publication, "P");
    EXPECT_EQ(rec.Text, "Text");
    EXPECT_EQ(rec.RequestName, "Q");
    EXPECT_EQ(notes.Count() + files.Count() + titles.Count() + cited.Count(), 0);
}

TEST_F(BindingEditFakes, RepositoryAndObjectRepliesFillTheirRecords)
{
    // The repository reply has two sections: name, address and note first, then the TAB-separated
    // picture titles.
    Log.Reply = std::string("Archiv\tWeg 1\nOrt\tNotiz\t") + '\x04' + "Bild 1\t\tBild\r\n2";
    binding.Exports().GGetRepoByName = [](const char* space, const char* name, char* b, int32_t s) {
        return Reply(std::string("repo ") + space, name, b, s);
    };
    TRepoRec repo;
    TStringObjectList titles;
    ASSERT_TRUE(binding.GetRepoByName("Archiv", repo, titles));
    EXPECT_EQ(repo.Name, "Archiv");
    // The address gets CR LF for its LF, but the titles below keep their CR LF exactly as sent.
    EXPECT_EQ(repo.Address, "Weg 1\r\nOrt");
    EXPECT_EQ(repo.Note, "Notiz");
    // Picture titles come as they are.
    EXPECT_EQ(titles.Texts(), (std::vector<std::string>{"Bild 1", "Bild\r\n2"}));

    // The log is reset so the call check below sees only the object call.
    Log = TEditLog{};
    // The object reply is a single section: title, note and file name.
    Log.Reply = "Titel\tZeile\nZweite\tbilder/a.jpg";
    binding.Exports().GGetObjectByName = [](const char*, const char* name, char* b, int32_t s) {
        return Reply("object", name, b, s);
    };
    TObjectRec object;
    ASSERT_TRUE(binding.GetObjectByName("[Titel]", object));
    // Unlike MapSourceName, the object name is sent with its brackets.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"object [Titel]"}));
    EXPECT_EQ(object.Title, "Titel");
    EXPECT_EQ(object.Note, "Zeile\r\nZweite");
    EXPECT_EQ(object.FileName, "bilder/a.jpg");
}

TEST_F(BindingEditFakes, NameListsSkipEmptyItemsAndKeepTheLaterNames)
{
    // Each list reply is one TAB-separated string. The empty item is skipped, the LF inside a name
    // becomes CR LF, and the last name counts even without a closing TAB.
    Log.Reply = "[A]\t\t[B\nC]\t[D]";
    Log.Results = {2};
    binding.Exports().GGetSourceNames = [](const char*, char* b, int32_t s) { return Reply("names", "", b, s); };
    // All three exports share one fake, so each reader is checked against the same reply.
    binding.Exports().GGetRepoNames = binding.Exports().GGetSourceNames;
    binding.Exports().GGetObjectNames = binding.Exports().GGetSourceNames;
    const std::vector<std::function<bool(TStringObjectList&)>> readers{
        [&](TStringObjectList& l) { return binding.GetSourceNames(l); },
        [&](TStringObjectList& l) { return binding.GetRepoNames(l); },
        [&](TStringObjectList& l) { return binding.GetObjectNames(l); }};
    for (const auto& read : readers) {
        TStringObjectList list;
        list.Add("vorher");
        ASSERT_TRUE(read(list));
        EXPECT_EQ(list.Texts(), (std::vector<std::string>{"vorher", "[A]", "[B\r\nC]", "[D]"}));
    }
    // Each list call passes ListBufferSize, once for each of the three readers.
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>(3, ListBufferSize)));
}

TEST_F(BindingEditFakes, TextsAndNotesArriveWithBlanksForTabs)
{
    TTavloExports& e = binding.Exports();
    e.GChangeSourceText = [](const char* space, const char* s, const char* t) {
        return Record("text", space, s, t);
    };
    e.GChangeRepoAdress = [](const char*, const char* r, const char* t) { return Record("address", r, t); };
    e.GChangeRepoNote = [](const char*, const char* r, const char* t) { return Record("repo-note", r, t); };
    e.GChangeObjectTitelNoteFile = [](const char*, const char* t, const char* n, const char* note, const char* f) {
        return Record("object", t, n, note, f);
    };
    e.GChangePersNote = [](const char*, int32_t id, const char* t) { return Record("pers-note", Id(id), t); };
    e.GChangeFamNote = [](const char*, int32_t id, const char* t) { return Record("fam-note", Id(id), t); };
    const std::string text = "a\t\tb\tc";
    // Each TAB becomes exactly eight blanks, with no alignment to tab stops. So "a\t\tb\tc"
    // becomes a, sixteen blanks, b, eight blanks, c.
    const std::string sent = "a" + std::string(16, ' ') + "b" + std::string(8, ' ') + "c";
    EXPECT_TRUE(binding.ChangeSourceText("[Q]", text));
    EXPECT_TRUE(binding.ChangeRepoAdress("R", text));
    EXPECT_TRUE(binding.ChangeRepoNote("R", text));
    // Only the note is expanded. The title "T\t1" and the file name "f\t.jpg" are sent with their
    // TABs intact.
    EXPECT_TRUE(binding.ChangeObjectTitelNoteFile("T\t1", "N", text, "f\t.jpg"));
    EXPECT_TRUE(binding.ChangePersNote(4, text));
    EXPECT_TRUE(binding.ChangeFamNote(5, "x\ty"));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"text Test [Q] " + sent, "address R " + sent, "repo-note R " + sent,
                                                   "object T\t1 N " + sent + " f\t.jpg", "pers-note 4 " + sent,
                                                   "fam-note 5 x" + std::string(8, ' ') + "y"}));
    // Refused: false.
    Log.Results = {-1};
    EXPECT_FALSE(binding.ChangeFamNote(5, "x"));
}

TEST_F(BindingEditFakes, CreateWrappersReturnTheReplyOrNothing)
{
    TTavloExports& e = binding.Exports();
    e.GCreateSource = [](const char*, const char* n, char* b, int32_t s) { return Reply("source", n, b, s); };
    e.GCreateRepo = [](const char*, const char* n, char* b, int32_t s) { return Reply("repo", n, b, s); };
    e.GCreateObject = [](const char*, const char* n, char* b, int32_t s) { return Reply("object", n, b, s); };
    e.GCreatePerson = [](const char*, const char* g, const char* n, const char* sex, char* b, int32_t s) {
        return Reply("person", std::string(g) + " " + n + " " + sex, b, s);
    };
    const std::vector<std::function<std::string()>> creates{
        [&] { return binding.CreateSource("[Neu]"); }, [&] { return binding.CreateRepo("Neu"); },
        [&] { return binding.CreateObject("Neu"); }, [&] { return binding.CreatePerson("Anna", "Berg", "F"); }};
    for (const auto& create : creates) {
        Log.Reply = "@X3@";
        // With a positive answer the reply text is returned. With -1 the wrapper returns an empty
        // string, even though a reply is set.
        Log.Results = {3};
        EXPECT_EQ(create(), "@X3@");
        Log.Results = {-1};
        EXPECT_EQ(create(), "");
    }
    // Each create runs twice, so index 6 is the first CreatePerson call. It sends the given name,
    // surname and sex joined by blanks.
    EXPECT_EQ(Log.Calls[0], "source [Neu]");
    EXPECT_EQ(Log.Calls[6], "person Anna Berg F");
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>(8, RecordBufferSize)));
}

TEST_F(BindingEditFakes, SourceNameIsMappedWithoutItsBrackets)
{
    // This export receives no size, so the fake writes the most it ever can. The result shows all
    // 64 bytes arrive.
    binding.Exports().GMapSourceName = [](const char* space, const char* name, char* buffer) -> int32_t {
        Log.Calls.push_back(std::string(space) + " " + name);
        // The most the export writes: 64 bytes and the zero byte.
        std::memset(buffer, '@', 64);
        buffer[64] = '\0';
        return 64;
    };
    // Every bracket is removed, not only the outer pair, so "[Tauf[buch]]" is sent as "Taufbuch".
    EXPECT_EQ(binding.MapSourceName("[Tauf[buch]]"), std::string(64, '@'));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Test Taufbuch"}));
    binding.Exports().GMapSourceName = [](const char*, const char*, char*) -> int32_t { return -1; };
    EXPECT_EQ(binding.MapSourceName("Taufbuch"), "");
}

TEST_F(BindingEditFakes, LinksSendTheSexLetterOfTheCode)
{
    binding.Exports().GAssignParentToPerson = [](const char*, int32_t c, int32_t p, int32_t f, const char* sex) {
        return Record("parent", Id(c), Id(p), Id(f), sex);
    };
    binding.Exports().GAssignSpouseToPerson = [](const char*, int32_t a, int32_t b, const char* sex) {
        return Record("spouse", Id(a), Id(b), sex);
    };
    // Code 1 sends M, 2 sends F and 3 sends X. Every other code, including 0, 4 and -1, sends U.
    for (const auto& [code, letter] : std::vector<std::pair<int32_t, std::string>>{
             {1, "M"}, {2, "F"}, {3, "X"}, {0, "U"}, {4, "U"}, {-1, "U"}}) {
        Log.Calls.clear();
        EXPECT_TRUE(binding.AssignParentToPerson(2, 1, 5, code));
        EXPECT_TRUE(binding.AssignSpouseToPerson(1, 3, code));
        EXPECT_EQ(Log.Calls, (std::vector<std::string>{"parent 2 1 5 " + letter, "spouse 1 3 " + letter}));
    }
    Log.Results = {-1};
    EXPECT_FALSE(binding.AssignSpouseToPerson(1, 3, 2));
}

TEST_F(BindingEditFakes, ChangePersonNeverSendsAChangeDateOrTime)
{
    // The change date and time are wrapped in brackets in the log, so an empty value shows up as
    // "[]".
    binding.Exports().GChangePerson =
        [](const char* space, const char* id, const char* a, const char* b, const char* c, const char* d,
           const char* e, const char* f, const char* g, const char* h, const char* i, const char* j, const char* k,
           const char* l, const char* sex, const char* changeDate, const char* changeTime, const char* m,
           const char* n, const char* o, const char* p, const char* q, const char* r) {
            return Record(space, id, a, b, c, d, e, f, g, h, i, j, k, l, sex, "[" + std::string(changeDate) + "]",
                          "[" + std::string(changeTime) + "]", m, n, o, p, q, r);
        };
    // Places 15 and 16 stay empty: the person editor's record holds the
    // stored stamp, which must not be written back over the library's own.
    EXPECT_TRUE(binding.ChangePerson("12", "Berg", "Anna", "1.2.1900", "Ulm", "", "", "rk", "Magd", "3.2.1900", "Ulm",
                                     "", "", "F", "Dr.", "von", "Anni", "zu", "jr.", "Ann"));
    // The wrapper takes the ID and 19 values. The first twelve come before the sex, then two empty
    // stamps are inserted, then the last six follow. Empty values appear as runs of blanks in the
    // logged line.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Test 12 Berg Anna 1.2.1900 Ulm   rk Magd 3.2.1900 Ulm   F [] [] "
                                                   "Dr. von Anni zu jr. Ann"}));
    Log.Results = {-1};
    EXPECT_FALSE(binding.ChangePerson("x", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""));
}

TEST_F(BindingEditFakes, RemovingBothParentsStopsAfterAFailure)
{
    // For child 2 with parents 1 and 3, the wrapper sends "remove 2 1" and then "remove 2 3".
    binding.Exports().GRemoveParentFromPerson = [](const char*, int32_t c, int32_t p) {
        return Record("remove", Id(c), Id(p));
    };
    struct TCase {
        std::vector<int32_t> results;
        bool ok;
        std::size_t calls;
    };
    // If the first removal fails, the second is never sent. If only the second fails, both calls
    // are made but the result is false.
    for (const TCase& c : {TCase{{0, 0}, true, 2}, TCase{{-1, 0}, false, 1}, TCase{{0, -1}, false, 2}}) {
        Log = TEditLog{};
        Log.Results = c.results;
        EXPECT_EQ(binding.RemoveParentsFromPerson(1, 3, 2), c.ok);
        const std::vector<std::string> both{"remove 2 1", "remove 2 3"};
        EXPECT_EQ(Log.Calls, std::vector<std::string>(both.begin(), both.begin() + static_cast<long>(c.calls)));
    }
}

TEST_F(BindingEditFakes, DeletesSendTheNameAndOnlyTheObjectDeleteAnswers)
{
    TTavloExports& e = binding.Exports();
    e.GDeletePerson = [](const char* space, int32_t id) { return Record("person", space, Id(id)); };
    e.GDeleteSource = [](const char*, const char* n) { return Record("source", n); };
    e.GDeleteRepo = [](const char*, const char* n) { return Record("repo", n); };
    e.GDeleteObject = [](const char*, const char* n) { return Record("object", n); };
    e.GChangeFamMarriedData = [](const char*, int32_t id, const char* d1, const char* p1, const char* d2,
                                 const char* p2, const char* dd, const char* pd, int32_t order) {
        return Record("married", Id(id), d1, p1, d2, p2, dd, pd, Id(order));
    };
    // The answers of the first three deletes are not checked here. DeleteObject returns true for
    // the answer 1 and false for -1.
    Log.Results = {1, 1, 1, 1, -1};
    binding.DeletePerson(4);
    binding.DeleteSource("[Q]");
    binding.DeleteRepo("R");
    EXPECT_TRUE(binding.DeleteObject("Bild"));
    EXPECT_FALSE(binding.DeleteObject("Fehlt"));
    Log.Results = {0};
    // Dates and places go out unchanged: the leading blank and the TAB are kept, with no expansion
    // as in notes. The order number is sent last.
    EXPECT_TRUE(binding.ChangeFamMarriedData(5, " 1.2.1900", "Ulm\t", "", "", "ca 1910", "Bonn", 2));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"person Test 4", "source [Q]", "repo R", "object Bild",
                                                   "object Fehlt", "married 5  1.2.1900 Ulm\t   ca 1910 Bonn 2"}));
}

namespace {

// The fakes of a child with the parents 1 and 2, a readable family 7,
// persons 1 and 4 male, 2 and 6 female, 5 of undetermined sex.
void InstallParentFakes(TTavloExports& e)
{
    // Whatever the child, the old parents are always 1 and 2. The last argument is ignored.
    e.GGetParentIdsByPersId = [](const char*, int32_t id, char* b, int32_t s, int32_t) {
        Log.Reply = "1\t2\t";
        return Reply("parents", Id(id), b, s);
    };
    e.GGetPersByID = [](const char*, int32_t id, char* b, int32_t s) -> int32_t {
        Log.Calls.push_back("read " + Id(id));
        const char* sex = id == 1 || id == 4 ? "M" : id == 2 || id == 6 ? "F" : "U";
        // The sex is the thirteenth field.
        std::string reply = "Kern\tName";
        // Twelve TABs in all, so the sex lands in the thirteenth field. The copy is capped at the
        // buffer size minus one for the closing zero.
        reply.append(11, '\t');
        reply += sex;
        reply += '\t';
        const std::size_t n = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(s) - 1);
        std::memcpy(b, reply.data(), n);
        b[n] = '\0';
        return id == 9 ? -1 : 21;
    };
    // Only family 7 can be read; every other ID answers -1.
    e.GGetFamData = [](const char*, int32_t id, char* b, int32_t, int32_t) -> int32_t {
        Log.Calls.push_back("family " + Id(id));
        b[0] = '\0';
        return id == 7 ? 11 : -1;
    };
    e.GRemoveParentFromPerson = [](const char*, int32_t c, int32_t p) { return Record("remove", Id(c), Id(p)); };
    e.GAssignChildToFamily = [](const char*, int32_t c, int32_t f) { return Record("child", Id(c), Id(f)); };
    e.GAssignParentToPerson = [](const char*, int32_t c, int32_t p, int32_t f, const char* sex) {
        return Record("parent", Id(c), Id(p), Id(f), sex);
    };
}

} // namespace

TEST_F(BindingEditFakes, AssigningParentsRemovesTheOldOnesThenLinksTheNew)
{
    InstallParentFakes(binding.Exports());
    // A family: the child joins it alone, the father and mother are ignored.
    EXPECT_TRUE(binding.AssignParentsToPerson(7, 4, 6, 3));
    EXPECT_EQ(Log.Calls,
              (std::vector<std::string>{"family 7", "parents 3", "remove 3 1", "remove 3 2", "child 3 7"}));

    // No family: father and mother each with their own sex letter, the child
    // first and the family 0.
    Log.Calls.clear();
    // Without a family, both new parents are read for their sex before anything is removed. Only
    // then are the old links removed and the new ones made with family 0.
    EXPECT_TRUE(binding.AssignParentsToPerson(0, 4, 6, 3));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"read 4", "read 6", "parents 3", "remove 3 1", "remove 3 2",
                                                   "parent 3 4 0 M", "parent 3 6 0 F"}));

    // Only a mother: her answer is the result.
    for (const int32_t answer : {0, -1}) {
        Log = TEditLog{};
        // The parent lookup and the first removal get 0; the second removal and the link both get
        // the answer. The link is still sent last, and the result follows its answer.
        Log.Results = {0, 0, answer};
        EXPECT_EQ(binding.AssignParentsToPerson(0, 0, 6, 3), answer == 0);
        EXPECT_EQ(Log.Calls.back(), "parent 3 6 0 F");
    }

    // Neither: the old parents go, and that is all.
    Log = TEditLog{};
    EXPECT_TRUE(binding.AssignParentsToPerson(0, 0, 0, 3));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"parents 3", "remove 3 1", "remove 3 2"}));
}

TEST_F(BindingEditFakes, AssigningParentsThatCannotBeLinkedKeepsTheOldOnes)
{
    // In each case the call list stops before "parents 3", so no old parent is ever removed.
    InstallParentFakes(binding.Exports());
    struct TCase {
        int32_t fam, father, mother;
        std::vector<std::string> calls;
    };
    const std::vector<TCase> cases{
        {8, 4, 6, {"family 8"}},              // no family
        {0, 5, 6, {"read 5"}},                // a father of undetermined sex
        {0, 4, 9, {"read 4", "read 9"}},      // a mother who cannot be read
    };
    for (const TCase& c : cases) {
        Log = TEditLog{};
        EXPECT_FALSE(binding.AssignParentsToPerson(c.fam, c.father, c.mother, 3));
        EXPECT_EQ(Log.Calls, c.calls);
    }
}
