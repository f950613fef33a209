// The family-tree window's HTML family book on an imported data space with
// sources and media, written by the real person sheet: which persons get
// pages, how they link, the start page, the root family, the source pages and
// copies, and every way the book can fail.
#include "views/tree/tests/tree_html_book_support.h"

#include "core/tests/html_links.h"

#include <gtest/gtest.h>

namespace tavlo::testing {
namespace {

TEST_F(TreeHtmlBook, TheDescendantTreeBookLinksExactlyItsOwnPersons)
{
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    TTreeTab& tab = *form->Model().Tabs[0];
    TTreeNode* kimNode = NodeOf(tab.Tree, kim);
    ASSERT_NE(kimNode, nullptr);
    tab.Tree.SetSelected(kimNode);
    int urkundeWrites = 0;
    SetWriteFaultHook([&](const std::string& temp) {
        urkundeWrites += temp.find("Urkunde.html") != std::string::npos;
        return true;
    });

    // The command as the user reaches it: the copy of the button on the tab.
    TBitBtn* button = TabButton(*form, "btnExportHTML");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();

    EXPECT_EQ(Boxes("Fehler bei der Erstellung"), 0) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes(QuestionStart), 1);
    EXPECT_EQ(PersonPages(), (std::set<int32_t>{hans, anna, karl, eva, paul, kim}));
    // The root's partners came from its family and went back.
    const TPersIDFamIDRec* root = tab.Tree.GetFirstNode()->Data();
    EXPECT_EQ(root->SecondPartnerID, 0);
    EXPECT_EQ(root->FirstPartnerID, 0);
    EXPECT_EQ(root->FamID, meierAdler);
    EXPECT_EQ(root->NodeMark, -1);

    // Hans's page links his children inside the book; his wife's parents
    // and his second wife are not in it, so their names stay plain.
    const std::string hansPage = Page(hans);
    EXPECT_NE(hansPage.find("<title>Stammtafel Hans Meier</title>"), std::string::npos) << hansPage;
    EXPECT_NE(hansPage.find("<a href=\"" + PersonPageFileName(kim) + "\">Kim Meier</a>"), std::string::npos)
        << hansPage;
    EXPECT_NE(hansPage.find("<a href=\"" + PersonPageFileName(karl) + "\">Karl Meier</a>"), std::string::npos);
    EXPECT_NE(hansPage.find("Eltern : Otto Adler / Ida Roth</p>"), std::string::npos);
    EXPECT_NE(hansPage.find("Berta Stein"), std::string::npos);
    // Every local link of the book leads to one of its files.
    int links = 0;
    EXPECT_EQ(BrokenLocalLinks(out, &links), std::vector<std::string>{});
    EXPECT_GT(links, 10);
    EXPECT_NE(hansPage.find("href=\"Taufbuch.html\""), std::string::npos);
    EXPECT_EQ(Read(out + "Start.html"), Page(kim));
    for (const std::string& file : FilesIn(out))
        if (file.ends_with(".html")) {
            EXPECT_EQ(Read(out + file).find("[#"), std::string::npos) << file;
        }

    // The media: ".\sub\bild.jpg" from the program folder, Karl's
    // "bild.jpg" of another folder beside it under a name of its own, each
    // page linking its own picture, the family's "..\..\x.jpg" under its
    // last element inside the book, the source's web link asked about (Yes)
    // and never fetched.
    EXPECT_EQ(Read(out + "bild.jpg"), "PROGRAM");
    EXPECT_EQ(Read(out + "bild_2.jpg"), "OTHER");
    EXPECT_NE(hansPage.find("href=\"bild.jpg\""), std::string::npos);
    EXPECT_NE(Page(karl).find("href=\"bild_2.jpg\""), std::string::npos) << Page(karl);
    EXPECT_EQ(Read(out + "x.jpg"), "X");
    EXPECT_EQ(Boxes("Fehler beim Kopieren der Datei \"https://example.org/netz.jpg\""), 1);
    EXPECT_FALSE(FileExists(out + "netz.jpg"));

    // The sources: Hans shows Taufbuch, which cites Urkunde; Karl shows
    // Urkunde, which cites itself: written at depth 0 first, then at depth 1
    // with its list, and there it stops.
    const std::string taufbuch = Read(out + "Taufbuch.html");
    EXPECT_NE(taufbuch.find("Taufbuch / Kirchenbuch St. Marien"), std::string::npos) << taufbuch;
    EXPECT_NE(taufbuch.find("erste Zeile<br>zweite Zeile"), std::string::npos) << taufbuch;
    EXPECT_NE(taufbuch.find("href=\"Urkunde.html\""), std::string::npos);
    // The web picture is linked where it lies.
    EXPECT_NE(taufbuch.find("href=\"https://example.org/netz.jpg\""), std::string::npos);
    EXPECT_EQ(urkundeWrites, 2);
    const std::string urkunde = Read(out + "Urkunde.html");
    EXPECT_NE(urkunde.find("Zitierte Quellen"), std::string::npos) << urkunde;
    EXPECT_NE(urkunde.find("href=\"Urkunde.html\""), std::string::npos);
}

// Hand-made tab trees: empty nodes, filler nodes, the ID limit and a person
// standing twice.
struct TNodeCase {
    const char* name;
    // Per node: second, first partner; a node of {-1, -1} has no data.
    std::vector<std::pair<int32_t, int32_t>> nodes;
    int32_t selected;
    bool refused;
    std::vector<const char*> persons; // who gets a page
    const char* start;                // whose page the start page is (null: none)
    int32_t hansWrites;               // writes of Hans's page file, both passes
};

class TreeHtmlBookNodes : public TreeHtmlBook, public ::testing::WithParamInterface<TNodeCase> {};

TEST_P(TreeHtmlBookNodes, WritesWhatTheNodesHold)
{
    const TNodeCase& c = GetParam();
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    TTreeNodes& tree = form->Model().Tabs[0]->Tree;
    tree.Clear();
    const std::map<std::string, int32_t> ids{{"hans", hans}, {"anna", anna}, {"karl", karl}};
    const auto id = [&](int32_t code) { return code == 1 ? hans : code == 2 ? anna : code; };
    for (const auto& [second, first] : c.nodes) {
        TTreeNode* node = second == -1 ? tree.AddChild(nullptr, "leer")
                                       : tree.AddChildObject(nullptr, "Knoten", {id(second), id(first), 0, 0});
        (void)node;
    }
    tree.SetSelected(tree.Item(c.selected));
    int hansWrites = 0;
    SetWriteFaultHook([&](const std::string& temp) {
        hansWrites += temp.find(PersonPageFileName(hans)) != std::string::npos;
        return true;
    });
    form->btnExportHTMLClick(nullptr);

    EXPECT_EQ(Boxes("Der gewählte Eintrag in der Liste ist keine auswertbare Person"), c.refused ? 1 : 0);
    EXPECT_EQ(requests.size(), c.refused ? 0u : 1u);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung"), 0);
    std::set<int32_t> expected;
    for (const char* who : c.persons)
        expected.insert(ids.at(who));
    EXPECT_EQ(PersonPages(), expected);
    if (c.start)
        EXPECT_EQ(Read(out + "Start.html"), Page(ids.at(c.start)));
    else
        EXPECT_FALSE(FileExists(out + "Start.html"));
    EXPECT_EQ(hansWrites, c.hansWrites);
    if (c.refused) {
        EXPECT_TRUE(FilesIn(out).empty());
    }
}

constexpr int32_t Filler = 2147483647 - 3;
constexpr int32_t AtLimit = 1073741823;

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeHtmlBookNodes,
    ::testing::Values(
        TNodeCase{"OneNodeWithoutData", {{-1, -1}}, 0, false, {}, nullptr, 0},
        // 1 stands for Hans, 2 for Anna.
        TNodeCase{"FillerSelected", {{0, 1}, {Filler, Filler}}, 1, true, {}, nullptr, 0},
        TNodeCase{"FieldAtTheLimitPassesWithoutPage", {{AtLimit, 2}, {0, 1}}, 0, false, {"anna", "hans"}, "anna", 2},
        // One page however many nodes show the person: the placeholder
        // once, the page once; the second node, the start, writes only the
        // start page.
        TNodeCase{"APersonInTwoNodes", {{0, 1}, {2, 1}}, 1, false, {"hans", "anna"}, "hans", 2},
        // The start page shows the first partner when there is one.
        TNodeCase{"SelectedCoupleShowsTheFirstPartner", {{2, 1}}, 0, false, {"hans", "anna"}, "hans", 2}),
    [](const ::testing::TestParamInfo<TNodeCase>& info) { return std::string(info.param.name); });

TEST_F(TreeHtmlBook, NoToAFailedCopyEndsTheBookAndLeavesTheFolderAsItWas)
{
    fs::remove(program + "sub/bild.jpg");
    copyAnswer = mrNo;
    copyAnswerFor = "bild.jpg";
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    form->btnExportHTMLClick(nullptr);
    EXPECT_EQ(Boxes("Fehler beim Kopieren der Datei \".\\sub\\bild.jpg\""), 1);
    // The user ended the export: no message of a failure follows.
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 0);
    // No page, no placeholder: the folder is as it was.
    EXPECT_TRUE(fs::is_empty(out)) << ::testing::PrintToString(FilesIn(out));
    EXPECT_TRUE(IsRootRestored(*form));
}

TEST_F(TreeHtmlBook, TheFirstFileThatCannotBeWrittenEndsTheBookWithOneMessage)
{
    int faults = 0;
    SetWriteFaultHook([&](const std::string& temp) {
        if (temp.find(PersonPageFileName(karl)) == std::string::npos)
            return true;
        ++faults;
        return false;
    });
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    form->btnExportHTMLClick(nullptr);
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(Boxes("konnte nicht geschrieben werden"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_FALSE(FileExists(out + "Start.html"));
    EXPECT_TRUE(IsRootRestored(*form));
}

TEST_F(TreeHtmlBook, AnUnreadableSourceSectionIsToldOnceAndTheBookGoesOn)
{
    TempFolder templates;
    for (const std::string& file : FilesIn(TAVLO_SOURCE_DIR "/assets/HTML"))
        if (file != "Standard_SOR_Body.html")
            fs::copy_file(TAVLO_SOURCE_DIR "/assets/HTML/" + file, templates.File(file));
    ASSERT_TRUE(WriteFileAtomically(templates.File("Standard_SOR_Body.html"), ""));
    HTMLDir = templates.Path();
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    form->btnExportHTMLClick(nullptr);
    EXPECT_EQ(Boxes("Standard_SOR_Body.html"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung"), 0);
    EXPECT_EQ(PersonPages(), (std::set<int32_t>{hans, anna, karl, eva, paul, kim}));
    for (const int32_t id : PersonPages())
        EXPECT_NE(Page(id), "TempHTML") << id;
    EXPECT_FALSE(FileExists(out + "Taufbuch.html"));
    EXPECT_TRUE(FileExists(out + "Start.html"));
}

TEST_F(TreeHtmlBook, TheProgramFolderIsRefusedAndTheNextFilterStartsOff)
{
    HTMLExportFilterData = true;
    frmGetExportFilterForm = new TfrmGetExportFilterForm;
    frmGetExportFilterForm->cbxOnlyDeadOnes->setChecked(true);
    frmGetExportFilterForm->rbtNoFilter->setChecked(true);
    ExportFilterWasOn = true;
    std::vector<bool> offered;
    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        offered.push_back(d.rbtFilter->isChecked());
        return mrOk;
    });
    fs::create_directory_symlink(program, dir.File("link"));
    chosen = QString::fromStdString(dir.File("link") + "/Start.html");
    TfrmStammBaumForm* form = OpenTree(meierAdler);
    form->btnExportHTMLClick(nullptr);
    EXPECT_EQ(Boxes("Sie können nicht den gleichen Ordner wählen"), 1);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(FilesIn(program), (std::set<std::string>{"sub"}));

    chosen = QString::fromStdString(out + "Start.html");
    form->btnExportHTMLClick(nullptr);
    EXPECT_EQ(offered, std::vector<bool>{false});
    EXPECT_TRUE(FileExists(out + "Start.html"));
}

// The source pages' rules on sources the sheet does not show here.
TEST_F(TreeHtmlBook, SourcePagesTakeTheirValuesEscaped)
{
    THtmlExportRun run(out);
    run.SourceTemplateErrorsGoOn = true;
    // Without a short name the title stands after a blank.
    ASSERT_TRUE(WriteSourcePage(run, 1, "Nur Titel"));
    EXPECT_NE(Read(out + "Nur_Titel.html").find("<title> Nur Titel</title>"), std::string::npos)
        << Read(out + "Nur_Titel.html");
    // A name that is markup comes out as text.
    ASSERT_TRUE(WriteSourcePage(run, 1, "<script>\"x\"</script>"));
    const std::string script = Read(out + "scriptxscript.html");
    EXPECT_EQ(script.find("<script>"), std::string::npos) << script;
    EXPECT_NE(script.find("&lt;script&gt;"), std::string::npos) << script;
    // "A.B" and "A B" both escape to "A_B": each keeps a page of its own.
    ASSERT_TRUE(WriteSourcePage(run, 1, "A.B"));
    ASSERT_TRUE(WriteSourcePage(run, 1, "A B"));
    EXPECT_NE(Read(out + "A_B.html").find("Punkt"), std::string::npos);
    EXPECT_NE(Read(out + "A_B_2.html").find("Blank"), std::string::npos);
    EXPECT_EQ(run.Files().SourcePageFile("A B"), "A_B_2.html");
}

} // namespace
} // namespace tavlo::testing
