// The file names of an HTML book: sources and pictures whose names meet get
// numbers, a file of someone else is never taken, the list of written files
// lets the next export replace its own files and makes it ask for others.
#include "core/html_book_files.h"

#include "core/file_io.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

TEST(HtmlBookFiles, SourcesWhoseNamesEscapeAlikeGetPagesOfTheirOwn)
{
    TempFolder folder;
    THtmlBookFiles files(folder.Path());
    files.Allow("Start.html");
    const struct {
        const char* Source;
        const char* Page;
    } cases[] = {
        {"Taufbuch (1)", "Taufbuch_1.html"},
        {"Taufbuch 1", "Taufbuch_1_2.html"},
        {"Taufbuch 1 2", "Taufbuch_1_2_2.html"},
        {"Метрическая книга", "_.html"}, // the blank is kept
        {"Ревизская сказка", "__2.html"},
        {"Перепись", "Quelle.html"}, // nothing left: no hidden ".html"
        {"Опись", "Quelle_2.html"},
        {"Müller", "M_ue_ller.html"},
        {"müller", "m_ue_ller_2.html"}, // one file on a disk that ignores case
        {"Start", "Start_2.html"},      // the start page keeps its name
        {"PGR12", "_PGR12.html"},        // so do person pages
        {"NAMES LIST Meier", "_NAMES_LIST_Meier.html"}, // and index pages
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.SourcePageFile(c.Source), c.Page) << c.Source;
    // The same source keeps its page wherever it is asked for again, also
    // named as the lists name it.
    for (const auto& c : cases) {
        EXPECT_EQ(files.SourcePageFile(c.Source), c.Page) << c.Source;
        EXPECT_EQ(files.SourcePageFile("[" + std::string(c.Source) + "]"), c.Page) << c.Source;
    }
}

TEST(HtmlBookFiles, PicturesOfOneNameFromTwoFoldersAreTwoCopies)
{
    TempFolder folder;
    // A picture of the user's own is already in the folder.
    ASSERT_TRUE(WriteFileAtomically(folder.File("Foto.jpg"), "mine"));
    THtmlBookFiles files(folder.Path());
    EXPECT_EQ(files.MediaCopyFile("C:\\Bilder\\2019\\IMG_0001.JPG"), "IMG_0001.JPG");
    EXPECT_EQ(files.MediaCopyFile("/home/anna/fotos/IMG_0001.JPG"), "IMG_0001_2.JPG");
    EXPECT_EQ(files.MediaCopyFile(".\\scans\\img_0001.jpg"), "img_0001_3.jpg");
    EXPECT_EQ(files.MediaCopyFile("C:\\Bilder\\2019\\IMG_0001.JPG"), "IMG_0001.JPG");
    EXPECT_EQ(files.MediaCopyFile("/tmp/Foto.jpg"), "Foto_2.jpg");
    // A picture named like a page of the book does not replace it.
    EXPECT_EQ(files.MediaCopyFile("/x/PGR1.html"), "_PGR1.html");
    EXPECT_EQ(files.MediaCopyFile("/x/" + std::string(THtmlBookFiles::ListFileName)), "_.TavloHTMLFiles.txt");
    for (const std::string bad : {"", "/x/", "a/..", "."})
        EXPECT_EQ(files.MediaCopyFile(bad), "") << bad;
    // A source page and a picture share one folder.
    EXPECT_EQ(files.SourcePageFile("Bild"), "Bild.html");
    EXPECT_EQ(files.MediaCopyFile("/x/Bild.html"), "Bild_2.html");
}

TEST(HtmlBookFiles, ANewExportReplacesItsOwnFilesAndAsksOnceForOthers)
{
    TempFolder folder;
    {
        THtmlBookFiles first(folder.Path());
        for (const std::string name : {"Start.html", "PGR1.html", "Taufbuch.html", "IMG_0001.JPG"}) {
            ASSERT_TRUE(first.MayReplace(name));
            ASSERT_TRUE(WriteFileAtomically(folder.File(name), "alt"));
            first.Wrote(name);
        }
        ASSERT_TRUE(first.SaveList());
    }
    // Files of someone else appear beside them; one of the first export's
    // files is gone.
    ASSERT_TRUE(WriteFileAtomically(folder.File("PGR2.html"), "fremd"));
    ASSERT_TRUE(WriteFileAtomically(folder.File("PGR3.html"), "fremd"));
    ASSERT_TRUE(WriteFileAtomically(folder.File("Urkunde.html"), "fremd"));
    RemoveFile(folder.File("Taufbuch.html"));

    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        THtmlBookFiles second(folder.Path());
        std::vector<std::string> asked;
        second.AskOverwrite = [&](const std::string& name) {
            asked.push_back(name);
            return answer;
        };
        // Its own files and new ones go without a question.
        EXPECT_TRUE(second.MayReplace("Start.html"));
        EXPECT_TRUE(second.MayReplace("PGR1.html"));
        EXPECT_TRUE(second.MayReplace("PGR9.html"));
        EXPECT_TRUE(asked.empty());
        // The first file of someone else asks, once for the export.
        EXPECT_EQ(second.MayReplace("PGR2.html"), answer);
        EXPECT_EQ(second.MayReplace("PGR3.html"), answer);
        EXPECT_EQ(asked, std::vector<std::string>{"PGR2.html"});
        EXPECT_EQ(second.Refused(), !answer);
        // Copies and source pages take the names of the earlier export and
        // go round the files of others.
        EXPECT_EQ(second.MediaCopyFile("/a/IMG_0001.JPG"), "IMG_0001.JPG");
        EXPECT_EQ(second.SourcePageFile("Taufbuch"), "Taufbuch.html");
        EXPECT_EQ(second.SourcePageFile("Urkunde"), "Urkunde_2.html");
    }

    // The list keeps the first export's files that are still there and adds
    // the new ones; the files of others never join it.
    {
        THtmlBookFiles third(folder.Path());
        third.Wrote("PGR9.html");
        ASSERT_TRUE(WriteFileAtomically(folder.File("PGR9.html"), "neu"));
        ASSERT_TRUE(third.SaveList());
    }
    std::string list;
    ASSERT_TRUE(ReadWholeFile(folder.File(THtmlBookFiles::ListFileName), list));
    // Then each file once more with the book that wrote it (here the book
    // without a start file).
    EXPECT_EQ(list, "IMG_0001.JPG\nPGR1.html\nPGR9.html\nStart.html\n//IMG_0001.JPG\n//PGR1.html\n//PGR9.html\n"
                    "//Start.html\n");
}

TEST(HtmlBookFiles, AListThatPointsOutOfTheFolderIsNotBelieved)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder.File("PGR1.html"), "fremd"));
    ASSERT_TRUE(WriteFileAtomically(folder.File(THtmlBookFiles::ListFileName),
                                    "../PGR1.html\r\n/etc/passwd\r\nsub/PGR1.html\r\n..\r\n"));
    THtmlBookFiles files(folder.Path());
    int questions = 0;
    files.AskOverwrite = [&](const std::string&) {
        ++questions;
        return false;
    };
    EXPECT_FALSE(files.MayReplace("PGR1.html"));
    EXPECT_EQ(questions, 1);
}

TEST(HtmlBookFiles, PersonPagesAreTheBooksOnceReservedOrWritten)
{
    TempFolder folder;
    THtmlBookFiles files(folder.Path());
    EXPECT_FALSE(files.HasPersonPage(4));
    files.ReservePersonPage(4);
    EXPECT_TRUE(files.HasPersonPage(4));
    EXPECT_FALSE(files.PersonPageWrittenAlready(4));
    files.PersonPageWritten(4);
    EXPECT_TRUE(files.PersonPageWrittenAlready(4));
    EXPECT_FALSE(files.HasPersonPage(5));
}

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// One export of a book: the files it writes, staged; complete or not.
void ExportBook(const std::string& folder, const std::string& book, const std::vector<std::string>& names,
                bool complete = true)
{
    THtmlBookFiles files(folder);
    files.SetBook(book);
    files.Allow(book);
    files.StageWrites();
    for (const std::string& name : names) {
        ASSERT_TRUE(files.MayReplace(name)) << name;
        const std::string path = files.WritePathOf(name);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(WriteFileAtomically(path, book + ":" + name));
        files.Wrote(name);
    }
    ASSERT_TRUE(files.Commit(complete));
}

TEST(HtmlBookFiles, StagedFilesReachTheFolderOnlyWithTheCommit)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFileAtomically(folder.File("mine.txt"), "mine"));
    {
        THtmlBookFiles files(folder.Path());
        files.StageWrites();
        const std::string path = files.WritePathOf("PGR1.html");
        ASSERT_TRUE(WriteFileAtomically(path, "page"));
        files.Wrote("PGR1.html");
        EXPECT_FALSE(FileExists(folder.File("PGR1.html")));
        // Stopped: the hidden folder goes, and the folder is as it was.
        files.Discard();
        EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"mine.txt"});
    }
    ExportBook(folder.Path(), "Start.html", {"Start.html", "PGR1.html"});
    EXPECT_EQ(Entries(folder.Path()),
              (std::set<std::string>{"mine.txt", "Start.html", "PGR1.html", THtmlBookFiles::ListFileName}));
    std::string page;
    ASSERT_TRUE(ReadWholeFile(folder.File("PGR1.html"), page));
    EXPECT_EQ(page, "Start.html:PGR1.html");
}

TEST(HtmlBookFiles, TheHiddenFolderOfAnEndedProgramGoesThatOfARunningOneStays)
{
    TempFolder folder;
    // No process has a number this high (Linux ends below 2^22).
    const std::string ended = folder.File(".TavloHTMLExport-999999999-1");
    std::string running = folder.File(".TavloHTMLExport-");
    running += std::to_string(::getpid());
    running += "-7";
    for (const std::string& stage : {ended, running}) {
        std::filesystem::create_directory(stage);
        ASSERT_TRUE(WriteFileAtomically(stage + "/PGR1.html", "page"));
    }
    THtmlBookFiles files(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(FileExists(running + "/PGR1.html"));
}

TEST(HtmlBookFiles, AWholeExportRemovesWhatItsOwnBookNoLongerWrites)
{
    TempFolder folder;
    // An older version's list names files without their book: they are
    // replaced without a question but never removed.
    ASSERT_TRUE(WriteFileAtomically(folder.File("PGR7.html"), "alt"));
    ASSERT_TRUE(WriteFileAtomically(folder.File(THtmlBookFiles::ListFileName), "PGR7.html\n"));
    ASSERT_TRUE(WriteFileAtomically(folder.File("mine.txt"), "mine"));
    ExportBook(folder.Path(), "Start.html", {"Start.html", "PGR1.html", "PGR2.html", "Quelle.html", "a.jpg"});
    ExportBook(folder.Path(), "Ahnen.html", {"Ahnen.html", "PGR2.html", "a.jpg", "PGR9.html"});

    // An export stopped half-way removes nothing.
    ExportBook(folder.Path(), "Start.html", {"Start.html"}, false);
    EXPECT_TRUE(FileExists(folder.File("Quelle.html")));

    // The first book again, without person 2, the source and the picture:
    // what the other book also wrote stays for it.
    ExportBook(folder.Path(), "Start.html", {"Start.html", "PGR1.html"});
    EXPECT_EQ(Entries(folder.Path()),
              (std::set<std::string>{"mine.txt", "Start.html", "PGR1.html", "PGR7.html", "Ahnen.html", "PGR2.html",
                                     "a.jpg", "PGR9.html", THtmlBookFiles::ListFileName}));
    // The other book again, without person 2 and the picture: now they go.
    ExportBook(folder.Path(), "Ahnen.html", {"Ahnen.html", "PGR9.html"});
    EXPECT_EQ(Entries(folder.Path()),
              (std::set<std::string>{"mine.txt", "Start.html", "PGR1.html", "PGR7.html", "Ahnen.html", "PGR9.html",
                                     THtmlBookFiles::ListFileName}));
    // Once a book has written the old entry, it is that book's.
    ExportBook(folder.Path(), "Start.html", {"Start.html", "PGR1.html", "PGR7.html"});
    ExportBook(folder.Path(), "Start.html", {"Start.html", "PGR1.html"});
    EXPECT_FALSE(FileExists(folder.File("PGR7.html")));
    std::string mine;
    ASSERT_TRUE(ReadWholeFile(folder.File("mine.txt"), mine));
    EXPECT_EQ(mine, "mine");
}

TEST(HtmlBookFiles, APictureWhoseNameBreaksALineGetsAnUnderscore)
{
    TempFolder folder;
    THtmlBookFiles files(folder.Path());
    EXPECT_EQ(files.MediaCopyFile("/x/a\nb.jpg"), "a_b.jpg");
    EXPECT_EQ(files.MediaCopyFile("/x/c\td.jpg"), "c_d.jpg");
}

} // namespace
