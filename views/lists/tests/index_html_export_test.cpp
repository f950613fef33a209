// The HTML export of the extended surname and place indexes on a data space
// of the real library: the index page, the entry pages written by a persons
// list, the person pages, the page names, and the ways an export ends.
#include "core/ui/window_bar.h"
#include "views/lists/tests/list_test_support.h"

#include "core/file_io.h"
#include "core/utf8.h"
#include "core/ui/file_dialogs.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/index_list_forms.h"

#include <QDir>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace tavlo;
using namespace tavlo::testing;
namespace fs = std::filesystem;

namespace {

// The surnames give groups A, B, M, Ö and Ü, and Berlin appears as both a birth and a death place.
// "Berlin/Potsdam" is one place. Hans has a picture object at .\hans.jpg, Anna and Karl are
// partners in F1, and one source is abbreviated Taufbuch.
const char* const Space =
    "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Abel/\n1 SEX F\n1 BIRT\n2 PLAC Berlin\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Otto /Adler/\n1 SEX M\n1 BIRT\n2 PLAC Berlin/Potsdam\n"
    "0 @I3@ INDI\n1 NAME Paul /Bauer/\n1 SEX M\n1 DEAT\n2 PLAC Berlin\n"
    "0 @I4@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 PLAC Berlin\n1 OBJE @O1@\n"
    "0 @I5@ INDI\n1 NAME Grete /Müller/\n1 SEX F\n"
    "0 @I6@ INDI\n1 NAME Eva /Öhler/\n1 SEX F\n"
    "0 @I7@ INDI\n1 NAME Karl /Ürgen/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I7@\n1 WIFE @I1@\n"
    "0 @S1@ SOUR\n1 ABBR Taufbuch\n"
    "0 @O1@ OBJE\n1 FILE .\\hans.jpg\n1 TITL Hans\n"
    "0 TRLR\n";

// The read's result is not checked; callers compare the contents.
std::string Read(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

// Only the top level is read. The error_code form of directory_iterator gives an empty map for a
// missing folder instead of throwing.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        files[entry.path().filename().string()] = Read(entry.path().string());
    return files;
}

class IndexHtmlExport : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        Import(Space);
        // Given names are unique in Space, so they can serve as keys.
        for (const auto& [surname, given] : std::vector<std::pair<std::string, std::string>>{
                 {"Abel", "Anna"}, {"Adler", "Otto"}, {"Bauer", "Paul"}, {"Müller", "Hans"}, {"Müller", "Grete"},
                 {"Öhler", "Eva"}, {"Ürgen", "Karl"}})
            ids[given] = IdOf(surname, given);
        out = dir.File("out") + "/";
        program = dir.File("prog") + "/";
        fs::create_directories(out);
        fs::create_directories(program);
        // The first test expects this file copied to out as hans.jpg; removing it makes the copy
        // fail.
        ASSERT_TRUE(WriteFileAtomically(program + "hans.jpg", "JPEG"));
        savedHtmlDir = HTMLDir;
        savedProgramDir = ProgramDir;
        HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        ProgramDir = program;
        platform::SetProgramFolderOverride(program);
        UsePersonSheetClass<TStandInSheet>();
        // Anna and Hans show the same source, so its page must be written once for both.
        TStandInSheet::SourcesShown = {{ids["Anna"], {"[Taufbuch]"}}, {ids["Hans"], {"[Taufbuch]"}}};
        chosen = QString::fromStdString(out + "Start.html");
        SetFileDialogHook([this](const TFileDialogRequest&) { return chosen; });
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            if (r.Kind != mtConfirmation)
                return mrOk;
            // Only the copy-failure confirmation takes copyAnswer; every other confirmation gets
            // Yes.
            return r.Text.find("Fehler beim Kopieren") != std::string::npos ? copyAnswer : mrYes;
        });
    }
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        platform::SetProgramFolderOverride({});
        HTMLDir = savedHtmlDir;
        ProgramDir = savedProgramDir;
        TStandInSheet::SourcesShown.clear();
        TStandInSheet::OnPageBuild = nullptr;
        // These are reset because Names and Places set them for the window they open.
        CurrentKindOfNamesToView = CurrentKindOfPlacesToView = 0;
        ListSpace::TearDown();
    }

    // The kind is set before the window opens; tests pass 2 here, or 1 to Places, to get a
    // filtered list.
    TfrmNamesListFormEX* Names(int32_t kind = 0)
    {
        CurrentKindOfNamesToView = kind;
        TfrmNamesListFormEX* form = OpenNamesListFormEX(true);
        EXPECT_NE(form, nullptr);
        return form;
    }
    TfrmPlacesListFormEX* Places(int32_t kind = 0)
    {
        CurrentKindOfPlacesToView = kind;
        TfrmPlacesListFormEX* form = OpenPlacesListFormEX(true);
        EXPECT_NE(form, nullptr);
        return form;
    }
    int Boxes(const std::string& piece) const
    {
        int n = 0;
        for (const std::string& b : boxes)
            n += b.find(piece) != std::string::npos;
        return n;
    }
    // True when any persons list window is visible; the export fills such a window and must not
    // leave one behind.
    bool ListWindowOpen() const
    {
        for (QWidget* w : ApplicationWindows().Windows())
            if (qobject_cast<TfrmSingleNamesPlacesListForm*>(w) && w->isVisible())
                return true;
        return false;
    }
    std::string PersonPage(const char* given) { return out + PersonPageFileName(ids[given]); }

    std::map<std::string, int32_t> ids;
    std::string out, program, savedHtmlDir, savedProgramDir;
    QString chosen;
    std::vector<std::string> boxes;
    int copyAnswer = mrYes;
};

} // namespace

// "ü" becomes "_ue_" and the slash is dropped. A surname in another script gets a name as long as
// one with an eight-character code, still different for Иванов and Петров. A letter that is not
// kept must not make "Çelik" collide with "elik".
TEST(IndexEntryPageName, KeepsUmlautsAndTellsOtherScriptsApart)
{
    EXPECT_EQ(IndexEntryPageName(false, "Müller"), "NAMES_LIST_M_ue_ller.html");
    EXPECT_EQ(IndexEntryPageName(true, "Berlin/Potsdam"), "PLACES_LIST_BerlinPotsdam.html");
    const std::string ivanov = IndexEntryPageName(false, "Иванов");
    const std::string petrov = IndexEntryPageName(false, "Петров");
    EXPECT_NE(ivanov, petrov);
    EXPECT_EQ(ivanov.size(), std::string("NAMES_LIST__12345678.html").size()) << ivanov;
    EXPECT_NE(IndexEntryPageName(false, "Çelik"), IndexEntryPageName(false, "elik"));
}

TEST_F(IndexHtmlExport, TheWindowsExportWritesIndexEntryAndPersonPages)
{
    bool partnerPageThere = false;
    // This is called as each person page is built. For Anna it records whether Karl's page is
    // already known, so a link to the partner can point at a page.
    TStandInSheet::OnPageBuild = [&](int32_t persId, const THtmlBookFiles* files) {
        if (persId == ids["Anna"])
            partnerPageThere = files && files->HasPersonPage(ids["Karl"]);
    };
    int sourceWrites = 0;
    // Every write succeeds, and those whose temp path names the Taufbuch source are counted. The
    // count must be one, though two persons show the source.
    SetWriteFaultHook([&](const std::string& temp) {
        sourceWrites += temp.find("Taufbuch") != std::string::npos;
        return true;
    });
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);

    const std::string index = Read(out + "Start.html");
    // at only moves forward, so the groups and names must appear in this order, with Ö and Ü after
    // M.
    std::size_t at = 0;
    for (const char* letter : {"<h2>A</h2>", "Abel", "Adler", "<h2>B</h2>", "<h2>M</h2>", "<h2>Ö</h2>", "<h2>Ü</h2>"}) {
        at = index.find(letter, at);
        ASSERT_NE(at, std::string::npos) << letter << "\n" << index;
    }
    EXPECT_NE(index.find("<a href=\"NAMES_LIST_M_ue_ller.html\">Müller</a>"), std::string::npos);
    const std::string mueller = Read(out + "NAMES_LIST_M_ue_ller.html");
    EXPECT_NE(mueller.find(">Müller, Hans<"), std::string::npos);
    EXPECT_NE(mueller.find(">Müller, Grete<"), std::string::npos);
    // The window's export writes no separate list page; LIST_OF_NAMES appears only in the main
    // window's sequence.
    EXPECT_FALSE(FileExists(out + "LIST_OF_NAMES.html"));
    for (const auto& [given, id] : ids)
        EXPECT_NE(Read(out + PersonPageFileName(id)).find(TStandInSheet::Title(id)), std::string::npos) << given;
    EXPECT_TRUE(partnerPageThere);
    EXPECT_EQ(sourceWrites, 1);
    EXPECT_EQ(Read(out + "hans.jpg"), "JPEG");
    EXPECT_FALSE(ListWindowOpen());
    // No template placeholder may remain in any written file.
    for (const auto& [file, text] : Contents(out))
        EXPECT_EQ(text.find("[#"), std::string::npos) << file;
}

// The export fills one persons list after another in one window; a Shift key
// held meanwhile (which opens a new list window on a click) must not leave a
// window per entry behind.
TEST_F(IndexHtmlExport, AShiftKeyHeldDuringTheExportLeavesNoListWindowOpen)
{
    // The query answers that Shift is held for the whole export, then is reset.
    SetShiftKeyQuery([] { return true; });
    Names()->btnExportHTMLClick();
    SetShiftKeyQuery({});
    EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(FileExists(out + "NAMES_LIST_M_ue_ller.html"));
    EXPECT_FALSE(ListWindowOpen());
}

// Names of kind 2 leave out Adler and Bauer, but Müller's page still lists both Müllers. For
// places of kind 1, Berlin's page lists Bauer by his death place and Abel by her birth place.
// "Berlin/Potsdam" is one entry with its own page and is not split at the slash.
TEST_F(IndexHtmlExport, FiltersChooseTheEntriesNotThePersons)
{
    ASSERT_TRUE(Names(2)->ExportNamesHTML(true, out + "Start.html"));
    const std::string index = Read(out + "Start.html");
    EXPECT_NE(index.find(">Abel<"), std::string::npos);
    EXPECT_EQ(index.find(">Adler<"), std::string::npos);
    EXPECT_FALSE(FileExists(out + "NAMES_LIST_Bauer.html"));
    const std::string mueller = Read(out + "NAMES_LIST_M_ue_ller.html");
    EXPECT_NE(mueller.find(">Müller, Hans<"), std::string::npos);
    EXPECT_NE(mueller.find(">Müller, Grete<"), std::string::npos);

    TempFolder places;
    ASSERT_TRUE(Places(1)->ExportPlacesHTML(true, places.File("Start.html")));
    const std::string berlin = Read(places.File("PLACES_LIST_Berlin.html"));
    EXPECT_NE(berlin.find("<title>Ortsliste Berlin</title>"), std::string::npos);
    EXPECT_NE(berlin.find(">Bauer, Paul<"), std::string::npos) << "died there";
    EXPECT_NE(berlin.find(">Abel, Anna<"), std::string::npos);
    EXPECT_TRUE(FileExists(places.File("PLACES_LIST_BerlinPotsdam.html")));
    EXPECT_EQ(Contents(places.Path()).count("Potsdam.html"), 0u);
}

TEST_F(IndexHtmlExport, AnEntryWithoutPersonsStillGetsItsPage)
{
    TfrmNamesListFormEX* form = Names();
    // Paul is deleted after the window listed Bauer, so the entry stays with no person behind it,
    // and its page holds an empty table.
    binding.DeletePerson(ids["Paul"]);
    ASSERT_TRUE(form->ExportNamesHTML(true, out + "Start.html"));
    const std::string bauer = Read(out + "NAMES_LIST_Bauer.html");
    EXPECT_NE(bauer.find("</table>"), std::string::npos);
    EXPECT_EQ(bauer.find("<tr"), std::string::npos);
}

TEST_F(IndexHtmlExport, ASecondExportReplacesEveryPageItWrote)
{
    TfrmNamesListFormEX* form = Names();
    ASSERT_TRUE(form->ExportNamesHTML(true, out + "Start.html"));
    std::map<std::string, std::string> first = Contents(out);
    ASSERT_TRUE(WriteFileAtomically(out + "Start.html", "old"));
    ASSERT_TRUE(WriteFileAtomically(out + "NAMES_LIST_Abel.html", std::string(3000, 'a')));
    TStandInSheet::PageSize = 3000;
    ASSERT_TRUE(form->ExportNamesHTML(true, out + "Start.html"));
    // Set back to 2000 so later tests see the usual size.
    TStandInSheet::PageSize = 2000;
    const std::map<std::string, std::string> second = Contents(out);
    EXPECT_EQ(second.at("Start.html"), first.at("Start.html"));
    EXPECT_EQ(second.at("NAMES_LIST_Abel.html"), first.at("NAMES_LIST_Abel.html"));
    // The person pages are built again (at their new size); the same files.
    EXPECT_GE(Read(PersonPage("Karl")).size(), 3000u);
    ASSERT_EQ(second.size(), first.size());
    for (auto a = first.cbegin(), b = second.cbegin(); a != first.cend(); ++a, ++b)
        EXPECT_EQ(a->first, b->first);
    EXPECT_EQ(Boxes("überschrieben"), 0);
}

TEST_F(IndexHtmlExport, TheMainWindowsSequenceLeavesBothIndexes)
{
    TfrmNamesListFormEX* names = Names();
    TfrmPlacesListFormEX* places = Places();
    const std::string file = out + "Start.html";
    // With false, no entry pages are written and the person pages stay temporary, beginning with
    // "TempHTML". The two calls with true then write the list pages and link the places from the
    // start file.
    ASSERT_TRUE(names->ExportNamesHTML(false, file));
    EXPECT_EQ(Read(PersonPage("Karl")).substr(0, 8), "TempHTML");
    EXPECT_FALSE(FileExists(out + "NAMES_LIST_Abel.html"));
    ASSERT_TRUE(places->ExportPlacesHTML(false, file));
    ASSERT_TRUE(names->ExportNamesHTML(true, file));
    ASSERT_TRUE(places->ExportPlacesHTML(true, file));
    EXPECT_NE(Read(out + "LIST_OF_NAMES.html").find("NAMES_LIST_Abel.html"), std::string::npos);
    EXPECT_NE(Read(out + "LIST_OF_PLACES.html").find("PLACES_LIST_Berlin.html"), std::string::npos);
    EXPECT_NE(Read(file).find("PLACES_LIST_Berlin.html"), std::string::npos);
    EXPECT_TRUE(FileExists(out + "NAMES_LIST_Abel.html"));
}

TEST_F(IndexHtmlExport, EntriesAreEscapedAndNamedApart)
{
    // Three persons are inserted before the trailer: one whose surname is markup and two in
    // Cyrillic.
    Import(std::string(Space).replace(std::string(Space).find("0 TRLR"), 6,
                                      "0 @I8@ INDI\n1 NAME Max /<i>X/\n"
                                      "0 @I9@ INDI\n1 NAME Иван /Иванов/\n"
                                      "0 @I10@ INDI\n1 NAME Пётр /Петров/\n0 TRLR"));
    ASSERT_TRUE(Names()->ExportNamesHTML(true, out + "Start.html"));
    const std::string index = Read(out + "Start.html");
    EXPECT_NE(index.find(">&lt;i&gt;X<"), std::string::npos);
    EXPECT_EQ(index.find("<i>X"), std::string::npos);
    const std::string ivanov = Read(out + IndexEntryPageName(false, "Иванов"));
    const std::string petrov = Read(out + IndexEntryPageName(false, "Петров"));
    EXPECT_NE(ivanov.find("Иван"), std::string::npos);
    EXPECT_NE(petrov.find("Пётр"), std::string::npos);
    EXPECT_EQ(petrov.find("Иван"), std::string::npos);
}

// The head and group-start templates are replaced. The head's [#seitentitel] is filled with
// "Namensliste", while [#firstletterbez] in the group start is expected to stay as written.
TEST_F(IndexHtmlExport, HeadAndEndTakeAnyCaseGroupsAndEntriesExactOnly)
{
    TempFolder templates;
    for (const auto& entry : fs::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
        fs::copy_file(entry.path(), templates.File(entry.path().filename().string()));
    ASSERT_TRUE(WriteFileAtomically(templates.File("Standard_LIST_OF_NAMES_Head.html"), "<h1>[#seitentitel]</h1>\n"));
    ASSERT_TRUE(WriteFileAtomically(templates.File("Standard_LIST_OF_NAMES_ObjectStart.html"),
                                    "<h2>[#firstletterbez]</h2>\n"));
    HTMLDir = templates.Path();
    ASSERT_TRUE(Names()->ExportNamesHTML(false, out + "Start.html"));
    const std::string index = Read(out + "LIST_OF_NAMES.html");
    EXPECT_NE(index.find("<h1>Namensliste</h1>"), std::string::npos) << index;
    EXPECT_NE(index.find("<h2>[#firstletterbez]</h2>"), std::string::npos) << index;
}

TEST_F(IndexHtmlExport, AnUnreadableSectionEndsTheExportAndLeavesTheFolderAsItWas)
{
    TempFolder templates;
    // Standard_LIST_Person.html is left out of the copied templates.
    for (const auto& entry : fs::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
        if (entry.path().filename() != "Standard_LIST_Person.html")
            fs::copy_file(entry.path(), templates.File(entry.path().filename().string()));
    HTMLDir = templates.Path();
    Names()->btnExportHTMLClick();
    // The template error and the book error each come once, the folder stays empty and no list
    // window remains.
    EXPECT_EQ(Boxes("Process terminated, please check file!"), 1);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_FALSE(ListWindowOpen());
}

TEST_F(IndexHtmlExport, AFailedWriteOrANoEndsTheExportOnce)
{
    // Writes fail only for temp paths of Bauer's entry page. The failure box and the book error
    // each come once, and Müller's page, which comes after Bauer, is never written.
    SetWriteFaultHook([](const std::string& temp) { return temp.find("NAMES_LIST_Bauer") == std::string::npos; });
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("konnte nicht geschrieben werden"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_FALSE(FileExists(out + "NAMES_LIST_M_ue_ller.html"));
    SetWriteFaultHook(nullptr);

    TempFolder second;
    chosen = QString::fromStdString(second.File("Start.html"));
    // The picture's source is removed, and the copy question will be answered No.
    fs::remove(program + "hans.jpg");
    copyAnswer = mrNo;
    boxes.clear();
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler beim Kopieren"), 1);
    // The user's No ends the export; nothing failed that a message would
    // have to explain.
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 0);
    EXPECT_FALSE(FileExists(second.File("NAMES_LIST_M_ue_ller.html")));
    EXPECT_FALSE(FileExists(second.File("NAMES_LIST__Oe_hler.html")));
}

// Hans and Grete Müller show one picture, and its file is gone: the question
// comes once for the file. Yes writes the book without the copy; No ends the
// export as Abbruch does: no message of a failure, the folder as it was and
// no list window left open.
TEST_F(IndexHtmlExport, APictureThatCannotBeCopiedIsAskedAboutOnceAndANoEndsQuietly)
{
    std::string shared = Space;
    const std::string grete = "1 NAME Grete /Müller/\n1 SEX F\n";
    // Grete gets Hans's picture object, inserted after her sex line, so the two persons share it.
    shared.insert(shared.find(grete) + grete.size(), "1 OBJE @O1@\n");
    Import(shared);
    fs::remove(program + "hans.jpg");

    copyAnswer = mrYes;
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler beim Kopieren der Datei \".\\hans.jpg\""), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung"), 0);
    EXPECT_TRUE(FileExists(out + "NAMES_LIST_M_ue_ller.html"));
    EXPECT_TRUE(FileExists(out + "Start.html"));

    TempFolder second;
    chosen = QString::fromStdString(second.File("Start.html"));
    copyAnswer = mrNo;
    boxes.clear();
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler beim Kopieren der Datei \".\\hans.jpg\""), 1) << ::testing::PrintToString(boxes);
    // Only the copy question itself contains "Fehler"; no failure message follows it.
    EXPECT_EQ(Boxes("Fehler"), 1) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(fs::is_empty(second.Path()));
    EXPECT_FALSE(ListWindowOpen());
}

// One persons list after another writes its family book: the progress
// window stands from the start of the export to its end, so its Abbruch can
// be clicked at any time, and a click stops the export with the folder as
// it was.
TEST_F(IndexHtmlExport, OneProgressWindowStandsForTheWholeExportAndItsAbbruchStopsIt)
{
    // The fixture has no progress window, so this test creates the global one and deletes it at
    // the end.
    ASSERT_EQ(frmStammbaumProgressForm, nullptr);
    frmStammbaumProgressForm = new TfrmStammbaumProgressForm;
    int writes = 0, withoutWindow = 0;
    // Every write checks that the progress window still lets the export go on and shows its
    // Abbruch button; withoutWindow counts the writes where it did not.
    SetWriteFaultHook([&](const std::string&) {
        ++writes;
        if (!frmStammbaumProgressForm->ProgressMayGoOn() ||
            !frmStammbaumProgressForm->btnCancel->isVisibleTo(frmStammbaumProgressForm))
            ++withoutWindow;
        return true;
    });
    Names()->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);
    // More than ten writes were made, so the window was checked across the whole export.
    EXPECT_GT(writes, 10);
    EXPECT_EQ(withoutWindow, 0);
    EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn());

    // Abbruch while the second entry's persons list is written, and again
    // while the first entry's person pages are.
    const std::map<std::string, std::string> before = Contents(out);
    // The first cut is at the second entry's list (Adler after Abel), the second at Anna's person
    // page.
    for (const std::string& at : {std::string("NAMES_LIST_Adler"), PersonPageFileName(ids["Anna"])}) {
        int clickedAt = 0;
        writes = 0;
        SetWriteFaultHook([&](const std::string& temp) {
            ++writes;
            // The click happens only at the first matching write.
            if (!clickedAt && temp.find(at) != std::string::npos) {
                clickedAt = writes;
                frmStammbaumProgressForm->btnCancel->click();
            }
            return true;
        });
        boxes.clear();
        Names()->btnExportHTMLClick();
        EXPECT_GT(clickedAt, 0) << at;
        // The export stops at the next look at the window.
        EXPECT_LE(writes - clickedAt, 1) << at;
        EXPECT_EQ(Contents(out), before) << at;
        EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);
        EXPECT_FALSE(ListWindowOpen());
        EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn());
    }
    SetWriteFaultHook(nullptr);
    delete frmStammbaumProgressForm;
    frmStammbaumProgressForm = nullptr;
}

// The same three spellings of the program folder are refused, and afterwards the folder holds only
// hans.jpg.
TEST_F(IndexHtmlExport, TheProgramFolderIsRefused)
{
    fs::create_directory_symlink(program, dir.File("link"));
    std::string upper = program;
    upper.replace(upper.rfind("prog/"), 4, "PROG");
    for (const std::string& folder : {program, dir.File("link") + "/", upper}) {
        boxes.clear();
        chosen = QString::fromStdString(folder + "Start.html");
        Names()->btnExportHTMLClick();
        EXPECT_EQ(Boxes("Sie können nicht den gleichen Ordner wählen"), 1) << folder;
    }
    EXPECT_EQ(Contents(program).size(), 1u);
}

// This runs on a real file from the test corpus and is skipped when the file is absent. It saves
// pictures of the index, the Kennedy page and the window to the current folder so they can be
// looked at.
TEST_F(IndexHtmlExport, KennedyIndexPictures)
{
    const std::string kennedy = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!fs::exists(kennedy))
        GTEST_SKIP() << "corpus absent";
    ImportFile(kennedy);
    TStandInSheet::SourcesShown.clear();
    TfrmNamesListFormEX* form = Names();
    ASSERT_TRUE(form->ExportNamesHTML(true, out + "Start.html"));
    // This renders a page in a QTextBrowser and saves a screenshot; the result says whether the
    // save worked.
    const auto picture = [](const std::string& page, const char* png) {
        QTextBrowser view;
        view.setHtml(QString::fromStdString(page));
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        return view.grab().toImage().save(QDir::current().filePath(QString::fromLatin1(png)));
    };
    // The comparison is in upper case, so the entry is found however the file spells the surname.
    const auto entry = std::find_if(form->Entries().begin(), form->Entries().end(),
                                    [](const std::string& e) { return UpperCase(e) == "KENNEDY"; });
    ASSERT_NE(entry, form->Entries().end());
    const std::string kennedyPage = Read(out + IndexEntryPageName(false, *entry));
    EXPECT_NE(UpperCase(kennedyPage).find("KENNEDY, JOHN"), std::string::npos);
    EXPECT_TRUE(picture(Read(out + "Start.html"), "index_html_names.png"));
    EXPECT_TRUE(picture(kennedyPage, "index_html_kennedy.png"));
    form->resize(900, 600);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->grab().toImage().save(QDir::current().filePath(QStringLiteral("index_html_window.png"))));
}
