// The persons list's HTML export on a data space of the real library: the
// pages it writes, the source pages and multimedia copies, its refusals and
// its failures.
#include "views/lists/tests/list_test_support.h"

#include "core/file_io.h"
#include "core/ui/file_dialogs.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/html_export_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace tavlo;
using namespace tavlo::testing;
namespace fs = std::filesystem;

namespace {

// Hans has two wives and a picture stored as the Windows-style path .\sub\pic.jpg. Source S1 cites
// S2, which cites S3, and S1's title holds HTML characters that must be escaped.
const char* const Space =
    "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n"
    "1 FAMS @F1@\n1 FAMS @F2@\n1 OBJE @O1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Eva /Kurz/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 DEAT\n2 PLAC Husum\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 5 MAY 1870\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"
    "0 @S1@ SOUR\n1 ABBR Müller\n1 TITL <b>A & B</b>\n1 TEXT Zeile 1\n2 CONT Zeile 2\n1 SOUR @S2@\n"
    "0 @S2@ SOUR\n1 ABBR Taufbuch\n1 SOUR @S3@\n"
    "0 @S3@ SOUR\n1 ABBR Urkunde\n"
    "0 @O1@ OBJE\n1 FILE .\\sub\\pic.jpg\n1 TITL Bild\n"
    "0 TRLR\n";

std::string Read(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

// The error_code overload turns a missing folder into an empty set instead of an exception, which
// the cancel test relies on.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

class ListHtmlExport : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        Import(Space);
        hans = IdOf("Meier", "Hans");
        karl = IdOf("Meier", "Karl");
        anna = IdOf("Schulz", "Anna");
        eva = IdOf("Kurz", "Eva");
        // Both folder strings end in "/", so file names are joined by plain concatenation.
        out = dir.File("out") + "/";
        program = dir.File("prog") + "/";
        fs::create_directories(out);
        // The picture's relative path is resolved against ProgramDir, so pic.jpg is placed under
        // the program folder's sub directory.
        fs::create_directories(program + "sub");
        ASSERT_TRUE(WriteFileAtomically(program + "sub/pic.jpg", "JPEG"));
        savedHtmlDir = HTMLDir;
        savedProgramDir = ProgramDir;
        HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        ProgramDir = program;
        // The refusal test compares the chosen folder with this program folder.
        platform::SetProgramFolderOverride(program);
        UsePersonSheetClass<TStandInSheet>();
        // Only Hans's sheet shows a source, so [Müller] is the one source that gets a page on its
        // own account.
        TStandInSheet::SourcesShown = {{hans, {"[Müller]"}}};
        TStandInSheet::PageSize = 2000;
        // Each file dialog request is recorded and answered with chosen, which tests may change
        // before an export.
        SetFileDialogHook([this](const TFileDialogRequest& r) {
            requests.push_back(r);
            return chosen;
        });
        // Message boxes other than confirmations are answered with OK. A copy failure gets
        // copyAnswer, and any other question gets goAhead.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            if (r.Kind != mtConfirmation)
                return mrOk;
            if (r.Text.find("Fehler beim Kopieren") != std::string::npos)
                return copyAnswer;
            return goAhead;
        });
        chosen = QString::fromStdString(out + "Start.html");
        // Recorded so TearDown can check that the export, and tests that change the working
        // directory, leave it as they found it.
        cwd = fs::current_path();
        // Only Hans and Karl are found. Anna and Eva still reach the list as Hans's partners.
        FoundPersons.clear();
        for (const int32_t id : {hans, karl}) {
            TPersRec rec = Person(id);
            FoundPersons.push_back(rec);
        }
        form = OpenPersonList(false, QStringLiteral("Meier"), plmSurname, 0, 0);
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(fs::current_path(), cwd);
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetExportFilterDialogHook(nullptr);
        delete frmGetExportFilterForm.data();
        HTMLExportFilterData = false;
        ExportFilterWasOn = false;
        platform::SetProgramFolderOverride({});
        HTMLDir = savedHtmlDir;
        ProgramDir = savedProgramDir;
        TStandInSheet::SourcesShown.clear();
        ListSpace::TearDown();
    }

    // The box texts that hold the piece.
    int Boxes(const std::string& piece) const
    {
        // Counts the boxes that contain the piece, not how often it occurs.
        int n = 0;
        for (const std::string& b : boxes)
            n += b.find(piece) != std::string::npos;
        return n;
    }
    std::string Page(int32_t id) const { return Read(out + "PGR" + std::to_string(id) + ".html"); }

    TfrmSingleNamesPlacesListForm* form = nullptr;
    int32_t hans = 0, karl = 0, anna = 0, eva = 0;
    std::string out, program, savedHtmlDir, savedProgramDir;
    QString chosen;
    fs::path cwd;
    std::vector<TFileDialogRequest> requests;
    std::vector<std::string> boxes;
    int copyAnswer = mrYes;
    int goAhead = mrYes;
};

} // namespace

TEST_F(ListHtmlExport, WritesTheListPersonPagesSourcePagesAndCopies)
{
    form->btnExportHTMLClick();
    ASSERT_EQ(requests.size(), 1u);
    // The dialog proposes a path ending in Start.html.
    EXPECT_TRUE(requests[0].Folder.endsWith(QStringLiteral("Start.html")));
    const auto name = [](int32_t id) { return "PGR" + std::to_string(id) + ".html"; };
    // Every listed person gets a page, partners included. The ü in Müller becomes _ue_ in the
    // source page's file name. Taufbuch gets a page only because Müller cites it.
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Start.html", name(hans), name(karl), name(anna), name(eva),
                                                   "M_ue_ller.html", "Taufbuch.html", "pic.jpg",
                                                   THtmlBookFiles::ListFileName}));
    EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);
    // No file may keep a "[#" placeholder from the templates.
    for (const std::string& file : FilesIn(out))
        EXPECT_EQ(Read(out + file).find("[#"), std::string::npos) << file;

    // The person pages come from the sheet, built with the template set
    // and the export folder, every one written once.
    EXPECT_NE(Page(hans).find(TStandInSheet::Title(hans)), std::string::npos);
    EXPECT_NE(Page(eva).find(TStandInSheet::Title(eva)), std::string::npos);
    EXPECT_EQ(Read(out + "pic.jpg"), "JPEG");

    const std::string list = Read(out + "Start.html");
    EXPECT_NE(list.find("<title>Namensliste Meier</title>"), std::string::npos);
    EXPECT_NE(list.find("class=\"w\"><a href=\"" + name(hans) + "\" target=\"_blank\">Meier, Hans</a>"),
              std::string::npos);
    EXPECT_NE(list.find("class=\"w\"><a href=\"" + name(anna) + "\" target=\"_blank\">Schulz, Anna</a>"),
              std::string::npos);
    // Eva's row names her as a further partner, in its own section.
    EXPECT_NE(list.find("<tr class=\"pp\">\r\n<td class=\"v\"></td>"), std::string::npos) << list;
    EXPECT_NE(list.find(">Kurz, Eva</a>"), std::string::npos);
    // Karl has no partner: his partner cell stays plain and empty.
    const std::size_t karlRow = list.find(">Meier, Karl</a>");
    ASSERT_NE(karlRow, std::string::npos);
    // The search starts at Karl's row, so it finds his own empty partner cell rather than one
    // earlier in the page.
    EXPECT_NE(list.find("class=\"v\"></td>", karlRow), std::string::npos);

    // The source the sheet shows, with its title escaped and its text's
    // line break, lists the source it cites; that one's page lists none.
    const std::string source = Read(out + "M_ue_ller.html");
    EXPECT_NE(source.find("Müller / &lt;b&gt;A &amp; B&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(source.find("Zeile 1<br>Zeile 2"), std::string::npos);
    // The opening bracket is written as &#91;, so it cannot be read as the start of a placeholder.
    EXPECT_NE(source.find("<a href=\"Taufbuch.html\">&#91;Taufbuch]</a>"), std::string::npos) << source;
    EXPECT_NE(source.find("Zitierte Quellen"), std::string::npos);
    // Only a source the sheet shows lists the sources it cites. Taufbuch is reached only through
    // Müller, so its page lists none, and Urkunde gets no page.
    EXPECT_EQ(Read(out + "Taufbuch.html").find("Zitierte Quellen"), std::string::npos);

    // The filter is off again and its choice kept; the folder is the same.
    EXPECT_FALSE(ExportFilterWasOn);
}

TEST_F(ListHtmlExport, AReExportReplacesItsPagesAndAsksBeforeReplacingOthers)
{
    form->btnExportHTMLClick();
    // Hans's page went stale; a page of someone else's stands for Karl.
    const std::string stale(5000, 'y'), foreign(3000, 'f');
    ASSERT_TRUE(WriteFileAtomically(out + "PGR" + std::to_string(hans) + ".html", stale));
    ASSERT_TRUE(WriteFileAtomically(out + "PGR" + std::to_string(karl) + ".html", foreign));
    // Without the list file, the export cannot tell its own pages from foreign ones.
    RemoveFile(out + THtmlBookFiles::ListFileName);
    {
        // Without the list every page is someone else's: No keeps them all
        // and ends the export without a word of failure.
        goAhead = mrYes;
        boxes.clear();
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            // No is given only to the question about overwriting. Every other question is answered
            // Yes.
            return r.Text.find("überschrieben") != std::string::npos ? mrNo : mrYes;
        });
        form->btnExportHTMLClick();
        EXPECT_EQ(Boxes("die kein HTML-Export des Programms geschrieben hat"), 1);
        EXPECT_EQ(Boxes("Fehler bei der Erstellung"), 0);
        EXPECT_EQ(Page(hans), stale);
        EXPECT_EQ(Page(karl), foreign);
    }
    // With the list back, the export's own pages are replaced without a
    // question; Yes lets it replace Karl's foreign page as well.
    {
        // The rebuilt list names Hans's, Anna's and Eva's pages and Start.html but not Karl's, so
        // Karl's page counts as foreign.
        THtmlBookFiles files(out);
        for (const int32_t id : {hans, anna, eva})
            files.Wrote("PGR" + std::to_string(id) + ".html");
        files.Wrote("Start.html");
        ASSERT_TRUE(files.SaveList());
    }
    boxes.clear();
    SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
        boxes.push_back(r.Text);
        return mrYes;
    });
    form->btnExportHTMLClick();
    EXPECT_EQ(Boxes("die kein HTML-Export des Programms geschrieben hat"), 1);
    EXPECT_NE(Boxes("PGR" + std::to_string(karl) + ".html"), 0);
    EXPECT_NE(Page(hans).find(TStandInSheet::Title(hans)), std::string::npos);
    EXPECT_NE(Page(karl).find(TStandInSheet::Title(karl)), std::string::npos);
    // The source page that the list no longer names is left alone: the
    // source gets a page of its own beside it.
    EXPECT_NE(Read(out + "PGR" + std::to_string(hans) + ".html").size(), 0u);
    // The list no longer names M_ue_ller.html, so the old file is kept and the source is written
    // under the numbered name.
    EXPECT_TRUE(FileExists(out + "M_ue_ller_2.html"));
    // A third run asks nothing: every file is the book's now.
    boxes.clear();
    form->btnExportHTMLClick();
    EXPECT_EQ(Boxes("überschrieben"), 0);
}

TEST_F(ListHtmlExport, RowsWithoutPagesArePlainAndNoPlaceholderIsLeft)
{
    // Hans's page lies in the folder from an earlier export, Karl's is in
    // this book: only Karl is linked.
    ASSERT_TRUE(WriteFileAtomically(out + "PGR" + std::to_string(hans) + ".html", std::string(2000, 'h')));
    THtmlExportRun run(out);
    run.Files().ReservePersonPage(karl);
    ASSERT_TRUE(form->ExportListHTML(run, true, out + "Liste.html"));
    const std::string list = Read(out + "Liste.html");
    EXPECT_NE(list.find("class=\"v\">Meier, Hans</td>"), std::string::npos) << list;
    EXPECT_NE(list.find("class=\"v\">Schulz, Anna</td>"), std::string::npos);
    EXPECT_NE(list.find("<a href=\"PGR" + std::to_string(karl) + ".html\""), std::string::npos);
    EXPECT_EQ(list.find("[#"), std::string::npos);
    EXPECT_EQ(list.find("<a href=\"PGR" + std::to_string(hans)), std::string::npos);
}

TEST_F(ListHtmlExport, ACitedSourceKeepsItsOwnListWhicheverWayItComes)
{
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"[Müller]", "[Taufbuch]"}, std::vector<std::string>{"[Taufbuch]", "[Müller]"}}) {
        // A fresh folder for each order, so the second run cannot find pages left by the first.
        TempFolder folder;
        THtmlExportRun run(folder.Path());
        ASSERT_TRUE(WriteShownSourcePages(run, order));
        const std::string cited = Read(folder.File("Taufbuch.html"));
        // In either order, Taufbuch is also shown, so it lists Urkunde and Urkunde gets its own
        // page.
        EXPECT_NE(cited.find("Zitierte Quellen"), std::string::npos) << order[0];
        EXPECT_NE(cited.find("href=\"Urkunde.html\""), std::string::npos);
        EXPECT_TRUE(FileExists(folder.File("Urkunde.html")));
        EXPECT_NE(Read(folder.File("M_ue_ller.html")).find("href=\"Taufbuch.html\""), std::string::npos);
    }
}

TEST_F(ListHtmlExport, CopiesTakeTheLastElementAndAskWhenTheyFail)
{
    THtmlExportRun run(out);
    // A picture already in the folder stays whole.
    ASSERT_TRUE(WriteFileAtomically(out + "here.jpg", "HERE"));
    // When source and target are the same file, the copy succeeds and leaves the content as it
    // was.
    EXPECT_TRUE(CopyExportMediaFile(run, out + "here.jpg", "here.jpg"));
    EXPECT_EQ(Read(out + "here.jpg"), "HERE");
    // ".." names are paths of the folder the program runs in.
    fs::create_directories(dir.File("a/b"));
    ASSERT_TRUE(WriteFileAtomically(dir.File("x.jpg"), "X"));
    // From a/b, ..\..\x.jpg reaches dir/x.jpg, so backslashes are taken as separators. Only the
    // last element, x.jpg, is used in the export folder.
    fs::current_path(dir.File("a/b"));
    EXPECT_TRUE(CopyExportMediaFile(run, "..\\..\\x.jpg", "..\\..\\x.jpg"));
    // Restored right away, because TearDown expects the original working directory.
    fs::current_path(cwd);
    EXPECT_EQ(Read(out + "x.jpg"), "X");
    EXPECT_TRUE(boxes.empty());

    // Each of these asks, once in a run however often it is shown; Yes goes
    // on, No ends the run as Abbruch does.
    for (const std::string& stored : {program + "sub/..", program + "missing.jpg", std::string("http://example.org/a.jpg"),
                                     std::string("www.example.org/a.jpg")}) {
        THtmlExportRun asked(out);
        boxes.clear();
        copyAnswer = mrYes;
        EXPECT_TRUE(CopyExportMediaFile(asked, stored, stored)) << stored;
        // A second failure of the same file in the same run does not ask again, so exactly one box
        // is expected.
        EXPECT_TRUE(CopyExportMediaFile(asked, stored, stored)) << stored;
        ASSERT_EQ(boxes.size(), 1u) << stored;
        EXPECT_EQ(boxes[0], "Fehler beim Kopieren der Datei \"" + stored + "\"! Wollen Sie dennoch Fortfahren?");
        EXPECT_FALSE(asked.Stopped());
        // A fresh run, so the question is asked again. No makes the copy return false and marks
        // the run stopped.
        THtmlExportRun refused(out);
        copyAnswer = mrNo;
        EXPECT_FALSE(CopyExportMediaFile(refused, stored, stored)) << stored;
        EXPECT_TRUE(refused.Stopped()) << stored;
    }
    EXPECT_FALSE(FileExists(out + "a.jpg"));
    // Without asking (the main window's book) a failure is passed over.
    THtmlExportRun quiet(out, false);
    boxes.clear();
    EXPECT_TRUE(CopyExportMediaFile(quiet, "http://example.org/a.jpg", "x"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ListHtmlExport, NoToAFailedCopyEndsWithoutAListPage)
{
    // With the picture gone, its copy fails, and copyAnswer No makes the export stop.
    fs::remove(program + "sub/pic.jpg");
    copyAnswer = mrNo;
    form->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Fehler beim Kopieren der Datei \".\\sub\\pic.jpg\""), 1);
    // The user ended the export: no message of a failure follows.
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 0);
    EXPECT_FALSE(FileExists(out + "Start.html"));
}

TEST_F(ListHtmlExport, TheProgramFolderIsRefusedHoweverItIsNamed)
{
    fs::create_directory_symlink(program, dir.File("link"));
    std::string upper = program;
    // Runs at most once: the four letters before the first "prog/" become "PROG". That spelling is
    // refused too, even where the file system tells case apart.
    for (std::size_t at = upper.find("prog/"); at != std::string::npos; at = std::string::npos)
        upper.replace(at, 4, "PROG");
    for (const std::string& folder : {program, dir.File("link") + "/", upper}) {
        boxes.clear();
        chosen = QString::fromStdString(folder + "Start.html");
        form->btnExportHTMLClick();
        EXPECT_EQ(Boxes("Sie können nicht den gleichen Ordner wählen"), 1) << folder;
        // The refusal comes before the question that starts the export, so that question is never
        // asked.
        EXPECT_EQ(Boxes("Das Programm beginnt"), 0);
    }
    // Nothing may have been written into the program folder, so only sub is left.
    EXPECT_EQ(FilesIn(program), (std::set<std::string>{"sub"}));
}

TEST_F(ListHtmlExport, ACancelWritesNothingAndTheFilterGoesOff)
{
    HTMLExportFilterData = true;
    frmGetExportFilterForm = new TfrmGetExportFilterForm;
    ExportFilterWasOn = true;
    bool offered = false;
    // The dialog opens with the filter option checked. Answering 2 writes nothing, leaves
    // rbtNoFilter checked and keeps ExportFilterWasOn true.
    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        offered = d.rbtFilter->isChecked();
        return 2;
    });
    form->btnExportHTMLClick();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(frmGetExportFilterForm->rbtNoFilter->isChecked());
    EXPECT_TRUE(ExportFilterWasOn);

    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        d.rbtNoFilter->setChecked(true);
        return 1;
    });
    // Accepting with no filter and then cancelling the start question switches ExportFilterWasOn
    // off and leaves the folder empty.
    goAhead = mrCancel;
    form->btnExportHTMLClick();
    EXPECT_FALSE(ExportFilterWasOn);
    EXPECT_EQ(Boxes("Das Programm beginnt"), 1);
    EXPECT_TRUE(FilesIn(out).empty());
}

TEST_F(ListHtmlExport, APageThatCannotBeWrittenIsSaidOnce)
{
    int faults = 0;
    // Only writes whose temporary file name holds Karl's page name fail. A single fault shows that
    // the page is not tried again.
    SetWriteFaultHook([&](const std::string& temp) {
        if (temp.find("PGR" + std::to_string(karl)) == std::string::npos)
            return true;
        ++faults;
        return false;
    });
    form->btnExportHTMLClick();
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(Boxes("konnte nicht geschrieben werden"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_FALSE(FileExists(out + "Start.html"));
}

TEST_F(ListHtmlExport, AnUnreadableSectionEndsTheExport)
{
    TempFolder templates;
    // Every template is copied except the SOR_Body section, so reading that section fails during
    // the export.
    for (const std::string& file : FilesIn(TAVLO_SOURCE_DIR "/assets/HTML"))
        if (file != "Standard_SOR_Body.html")
            fs::copy_file(TAVLO_SOURCE_DIR "/assets/HTML/" + file, templates.File(file));
    HTMLDir = templates.Path();
    form->btnExportHTMLClick();
    EXPECT_EQ(Boxes("Process terminated, please check file!"), 1);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_FALSE(FileExists(out + "Start.html"));
    // The person pages come without a sheet window, so none is left behind.
    int sheets = 0;
    // Counts open TStandInSheet windows, which must be zero after the failed export.
    for (QWidget* w : ApplicationWindows().Windows())
        sheets += qobject_cast<TStandInSheet*>(w) != nullptr;
    EXPECT_EQ(sheets, 0);
}

TEST(ShippedListSections, HoldEveryPlaceholderAndBothFragments)
{
    const std::string folder = TAVLO_SOURCE_DIR "/assets/HTML/Standard_";
    // The link fragments the name and partner cells must contain, each with its placeholders.
    const std::string name = "class=\"w\"><a href=\"[#NameBEZ.html]\" target=\"_blank\">[#Name]</a>";
    const std::string partner = "class=\"w\"><a href=\"[#PartnerBEZ.html]\" target=\"_blank\">[#Partner]</a>";
    const struct {
        const char* section;
        std::vector<std::string> pieces;
    } sections[] = {
        {"LIST_Head", {"[#Seitentitel]", "bgcolor=\"#FFFFE0\""}},
        {"LIST_FirstPerson", {name, partner, "[#GeburtsDatum]", "[#GeburtsOrt]", "[#SterbeDatum]", "[#SterbeOrt]"}},
        {"LIST_Person", {name, partner, "[#GeburtsDatum]", "[#GeburtsOrt]", "[#SterbeDatum]", "[#SterbeOrt]"}},
        {"LIST_PersonPartner", {name, partner, "[#GeburtsDatum]", "[#GeburtsOrt]", "[#SterbeDatum]", "[#SterbeOrt]"}},
        {"LIST_End", {"[#NachObenTXT]"}},
        {"SOR_Head", {"[#Seitentitel]", "bgcolor=\"#FFFFE0\""}},
        {"SOR_Body",
         {"[#KurzbezeichnungTXT]", "[#Kurzbezeichnung]", "[#TitelTXT]", "[#Titel]", "[#AutorTXT]", "[#Autor]",
          "[#PublTXT]", "[#Publ]", "[#TextTXT]", "[#Text]", "[#StandortTXT]", "[#Standort]"}},
        {"SOR_LinkedStuff", {"[#LinkedStuff.File]", "[#LinkedStuff]"}},
        {"SOR_SourceHead", {"<h2>"}},
        {"SOR_Source", {"[#Source.html]", "[#Source]"}},
        {"SOR_End", {"[#NachObenTXT]"}},
    };
    // Each section file must be readable and non-empty and must contain every piece listed for it.
    for (const auto& s : sections) {
        const std::string text = Read(folder + s.section + ".html");
        ASSERT_FALSE(text.empty()) << s.section;
        for (const std::string& piece : s.pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << s.section << ": " << piece;
    }
}

TEST_F(ListHtmlExport, APersonTheFilterKeepsOutIsNotListedWithItsData)
{
    HTMLExportFilterData = true;
    frmGetExportFilterForm = new TfrmGetExportFilterForm;
    // Filters on the given name Hans, inverted, so Hans is kept out. His row then shows
    // "Filtrated, Person" without his data, such as Hamburg.
    SetExportFilterDialogHook([](TfrmGetExportFilterForm& d) {
        d.rbtFilter->setChecked(true);
        d.cbxPersonsName->setChecked(true);
        d.edtVorName->setText(QStringLiteral("Hans"));
        d.cbxVorName->setCurrentIndex(1);
        d.cbxClientBottomInvert->setChecked(true);
        return 1;
    });
    form->btnExportHTMLClick();
    const std::string list = Read(out + "Start.html");
    EXPECT_EQ(list.find("Meier, Hans"), std::string::npos) << list;
    EXPECT_EQ(list.find("Hamburg"), std::string::npos);
    EXPECT_NE(list.find(">Filtrated, Person</a>"), std::string::npos);
    EXPECT_NE(list.find(">Meier, Karl</a>"), std::string::npos);
    EXPECT_TRUE(frmGetExportFilterForm->rbtNoFilter->isChecked());
    EXPECT_TRUE(ExportFilterWasOn);
}

// A place longer than a written line, as the person editor stores it (the
// line, the rest in CONC lines): the full-text search finds a text that
// spans the cut, the complete listing shows the place whole, and so do the
// persons list and its HTML page.
TEST_F(ListHtmlExport, APlaceTheEditorWroteInConcLinesIsFoundAndShownWhole)
{
    const std::string place =
        "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
    const TPersRec p = Person(hans);
    // Stores Hans again with the long birth place. The editor writes it in a line plus CONC lines,
    // and reading it back must join them.
    ASSERT_TRUE(binding.ChangePerson(std::to_string(hans), p.Surname, p.GivenNames, "03.04.1850", place, "", "",
                                     p.Religion, p.Occupation, "", "", "", "", "M", p.Title, p.NamePrefix,
                                     p.Nickname, p.SurnamePrefix, p.NameSuffix, p.CallName));
    EXPECT_EQ(Person(hans).BirthPlace, place);

    int32_t next = 0, seen = 0;
    std::vector<int32_t> found;
    // The search text crosses the point where the place is cut, so it is found only if the pieces
    // are joined.
    ASSERT_TRUE(binding.FindPersonsWithText("Cotswold District, Gloucestershire", true, 0, INT32_MAX, INT32_MAX,
                                            false, next, seen, found));
    // Ends the search begun by the call above.
    binding.EndFindPersonsWithText();
    EXPECT_EQ(found, (std::vector<int32_t>{hans}));
    TStringObjectList complete;
    ASSERT_TRUE(binding.GetPersComplete(hans, complete));
    const std::vector<std::string> lines = complete.Texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 PLAC " + place), lines.end())
        << ::testing::PrintToString(lines);
    // The complete listing must show the place whole, with no CONC line.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("CONC"), std::string::npos) << line;

    // Hans's record is read again, so the list is built with the changed birth place.
    FoundPersons.clear();
    for (const int32_t id : {hans, karl})
        FoundPersons.push_back(Person(id));
    form = OpenPersonList(false, QStringLiteral("Meier"), plmSurname, 0, 0);
    ASSERT_NE(form, nullptr);
    form->btnExportHTMLClick();
    const std::string list = Read(out + "Start.html");
    EXPECT_NE(list.find(place), std::string::npos) << list;
}
