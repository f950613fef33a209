// The HTML books of the ancestor list and of the descendant list: the start
// pages from the "KEK_" and "DESCLIST_" pieces, the person pages of both
// passes made by the real person sheet, and the commands' failures.
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/descending_form.h"

#include "core/file_io.h"
#include "core/html_placeholders.h"
#include "core/tests/html_links.h"
#include "core/tests/temp_folder.h"
#include "core/tree_nodes.h"
#include "core/ui/file_dialogs.h"
#include "services/export_filter.h"
#include "services/stammbaum_progress_form.h"
#include "views/lineage/desclist_pieces.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "views/lists/family_book_from_list.h"
#include "views/lists/html_export_files.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The table row of the page that holds a number cell: from its "<tr" to its
// "</tr>".
std::string PageRowOf(const std::string& page, const std::string& number)
{
    const std::size_t cell = page.find("<td class=\"nr\">" + number + "</td>");
    if (cell == std::string::npos)
        return std::string();
    const std::size_t start = page.rfind("<tr", cell);
    return page.substr(start, page.find("</tr>", cell) - start);
}

TPersIDFamIDRec Couple(int32_t first, int32_t second, int32_t fam)
{
    TPersIDFamIDRec r;
    r.FirstPartnerID = first;
    r.SecondPartnerID = second;
    r.FamID = fam;
    return r;
}

class LineageHtml : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        savedHtml = HTMLDir;
        // The program's HTML folder: the pieces of the sources and the
        // generated ones.
        for (const auto& entry : std::filesystem::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
            std::filesystem::copy_file(entry.path(), html.File(entry.path().filename().string()));
        ASSERT_TRUE(WriteFileAtomically(html.File("Standard_DESCLIST_FirstPerson.html"), DescListFirstPersonPiece()));
        ASSERT_TRUE(WriteFileAtomically(html.File("Standard_DESCLIST_Person.html"), DescListPersonPiece()));
        HTMLDir = html.Path();
        if (!frmStammbaumProgressForm) {
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
            ownProgress = true;
        }
        UsePersonSheetClass<TfrmSingleNameForm>();
        windowBar = std::make_unique<QToolBar>();
        PersonListLinks().WindowBar = windowBar.get();
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return r.Text.find("Möchten Sie nun fortfahren?") != std::string::npos ? question : mrOk;
        });
        SetFileDialogHook([this](const TFileDialogRequest&) { return QString::fromStdString(out.File("Start.html")); });
    }
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        PersonListLinks() = TPersonListLinks();
        // Closed sheets may wait for their deletion; one deletion can take
        // others with it.
        QList<QPointer<QWidget>> sheets;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSingleNameForm*>(w))
                sheets.append(w);
        for (const QPointer<QWidget>& w : sheets)
            delete w.data();
        windowBar.reset();
        if (ownProgress) {
            delete frmStammbaumProgressForm;
            frmStammbaumProgressForm = nullptr;
        }
        HTMLDir = savedHtml;
        SettleEvents();
        AncestorListTest::TearDown();
    }
    std::string Page(const std::string& name) const { return ReadText(out.File(name)); }
    bool Has(const std::string& name) const { return std::filesystem::exists(out.File(name)); }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(text) != std::string::npos;
        }));
    }

    TempFolder out, html;
    std::unique_ptr<QToolBar> windowBar;
    std::string savedHtml;
    bool ownProgress = false;
    int question = mrYes;
};

// ---- the ancestor list ---------------------------------------------------------------------

class KekuleHtml : public LineageHtml {
protected:
    void SetUp() override
    {
        LineageHtml::SetUp();
        Use(KekuleSpace);
        form = new TfrmAhnenListeForm();
        form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
        messages.clear();
    }
    void TearDown() override
    {
        delete form.data();
        LineageHtml::TearDown();
    }
    TAncestorRow& RowOf(const std::string& number)
    {
        for (TAncestorRow& row : form->Model().Rows)
            if (row.Tag == RowTagPerson && !row.Labels.empty() && row.Labels[0].Text == number)
                return row;
        throw std::runtime_error("no row " + number);
    }
    QPointer<TfrmAhnenListeForm> form;
};

TEST_F(KekuleHtml, RowsBecomeTheirPiecesAsTheWindowShowsThem)
{
    // The marks the list made: 12 repeats 20, 20 counts the occurrences.
    ASSERT_EQ(PanelLabelText(RowOf("12"), 6), "Wie Nr. 20");
    ASSERT_NE(PanelLabelText(RowOf("20"), 6).find("- fach"), std::string::npos);
    // Fritz had no wife: her label carries his ID as its partner's.
    ASSERT_TRUE(RowOf("11").Labels[1].PartnerReference);
    ASSERT_EQ(PanelLabelTag(RowOf("11"), 2), 8);
    THtmlExportRun run(out.Path());
    // The book has a page of every person but Anna's father.
    for (const std::string& e : KekuleBookEntries(form->Model()))
        if (e.substr(0, e.find(';')) != "6")
            run.Files().ReservePersonPage(std::stoi(e.substr(0, e.find(';'))));
    const std::string page = form->KekuleListPage(run);

    EXPECT_NE(PageRowOf(page, "12").find("<tr class=\"d\">"), std::string::npos);
    EXPECT_NE(PageRowOf(page, "20").find("<tr class=\"l\">"), std::string::npos);
    EXPECT_NE(PageRowOf(page, "2").find("<tr class=\"l\">"), std::string::npos); // no remark
    // A missing person: the name stands plain, without a link.
    const std::string missing = PageRowOf(page, "11");
    EXPECT_EQ(missing.find("<a href"), std::string::npos) << missing;
    EXPECT_NE(missing.find("<td class=\"v\">"), std::string::npos) << missing;
    // A person: the link to the page; a person without a page in the book
    // stands plain.
    EXPECT_NE(PageRowOf(page, "2").find("<a href=\"PGR" + std::to_string(Karl) + ".html\""), std::string::npos);
    EXPECT_EQ(PageRowOf(page, "6").find("<a href"), std::string::npos) << PageRowOf(page, "6");
    // The parents of 2 as the window shows them ("4 && 5" in the label).
    ASSERT_EQ(PanelLabelText(RowOf("2"), 5), "4 && 5");
    EXPECT_NE(PageRowOf(page, "2").find("<td>4 &amp; 5</td>"), std::string::npos) << PageRowOf(page, "2");
    // Head, family headline, generations, separators, end; nothing unfilled.
    EXPECT_EQ(Occurrences(page, "<title>Liste der Vorfahren nach Kekulé</title>"), 1);
    EXPECT_NE(page.find("<tr class=\"f\">"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"g\">"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"s\">"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"m\">"), std::string::npos); // Karl and Anna's marriage
    EXPECT_NE(page.find(">Nach oben</a>"), std::string::npos);
    EXPECT_EQ(page.find("[#"), std::string::npos);
}

TEST_F(KekuleHtml, AmpersandsAndMarkupInTheLabels)
{
    TAncestorRow& row = RowOf("2");
    row.Labels[1].Text = "<b>Karl</b> && Co";
    row.Labels[2].Text = "1880 && Potsdam";
    row.Labels[5].Text = "Notiz && mehr";
    // A row whose name stands for nobody (Tag 0): plain.
    RowOf("3").Labels[1].Tag = 0;
    THtmlExportRun run(out.Path());
    const std::string page = form->KekuleListPage(run);
    EXPECT_NE(PageRowOf(page, "3").find("<td class=\"v\">Anna Schulz</td>"), std::string::npos) << PageRowOf(page, "3");
    const std::string line = PageRowOf(page, "2");
    EXPECT_NE(line.find("&lt;b&gt;Karl&lt;/b&gt; &amp; Co"), std::string::npos) << line;
    EXPECT_NE(line.find("<td>1880 &amp; Potsdam</td>"), std::string::npos) << line;
    EXPECT_NE(line.find("<td>Notiz &amp;&amp; mehr</td>"), std::string::npos) << line;
    EXPECT_NE(line.find("<tr class=\"d\">"), std::string::npos); // a remark of words
}

TEST_F(KekuleHtml, TheBookHasAPageForEveryPersonOnce)
{
    const std::vector<std::string> entries = KekuleBookEntries(form->Model());
    // Xaver stands at 12 and 20 with one caption: one entry.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return e.substr(0, 2) == std::to_string(Xaver) + ";"; }),
              1);
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0);
    const std::string start = Page("Start.html");
    EXPECT_NE(start.find("<tr class=\"f\">"), std::string::npos);
    for (const std::string& e : entries) {
        const std::string file = "PGR" + e.substr(0, e.find(';')) + ".html";
        ASSERT_TRUE(Has(file)) << file;
        EXPECT_GT(Page(file).size(), 1024u) << file; // a real page, no placeholder
        EXPECT_NE(start.find("href=\"" + file + "\""), std::string::npos) << file;
    }
    // Karl's page links his son Paul, whose page is in the book.
    EXPECT_NE(Page("PGR2.html").find("PGR1.html"), std::string::npos);
    EXPECT_EQ(Count("Möchten Sie nun fortfahren?"), 1);
    EXPECT_NE(messages.back().find("Die Startseite ist die aktuelle Liste nach Kekulé!"), std::string::npos);
}

TEST_F(KekuleHtml, AbbruchInTheSecondPassStopsTheExport)
{
    // The progress window is closed (Abbruch) while the second pass writes
    // its first person page: the export stops there (the command's staged
    // run then leaves the folder as it was).
    TPersonListLinks& l = PersonListLinks();
    const auto build = l.BuildHTMLPage;
    l.BuildHTMLPage = [build](const TIntArray& fams, int32_t persId, const std::string& scheme,
                              const std::string& title, const std::shared_ptr<THtmlBookFiles>& files,
                              std::vector<std::string>& shownSources) {
        std::string page = build(fams, persId, scheme, title, files, shownSources);
        frmStammbaumProgressForm->close();
        return page;
    };
    THtmlExportRun run(out.Path());
    EXPECT_FALSE(form->ExportKekuleHTML(run, 1, "Start.html"));
    EXPECT_TRUE(run.Cancelled());
    const std::vector<std::string> entries = KekuleBookEntries(form->Model());
    int placeholders = 0;
    for (const std::string& e : entries)
        placeholders += Page("PGR" + e.substr(0, e.find(';')) + ".html").starts_with("TempHTML");
    EXPECT_EQ(placeholders, static_cast<int>(entries.size()) - 1);
    EXPECT_NE(Page("Start.html").find("</html>"), std::string::npos);
}

TEST_F(KekuleHtml, AMissingPieceIsSaidAndEndsTheCommand)
{
    std::filesystem::remove(html.File("Standard_KEK_Separator.html"));
    form->btnExportHTMLClick();
    EXPECT_GE(Count("Standard_KEK_Separator.html"), 1);
    EXPECT_EQ(Count("Fehler bei der Erstellung des Familienbuches!"), 0);
    EXPECT_FALSE(Has("Start.html"));
    // An empty piece as well.
    ASSERT_TRUE(WriteFileAtomically(html.File("Standard_KEK_Separator.html"), ""));
    messages.clear();
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Process terminated, please check file!"), 1);
}

// ---- the descendant list -------------------------------------------------------------------

class DescListHtml : public LineageHtml {
protected:
    void SetUp() override
    {
        LineageHtml::SetUp();
        Use(KekuleSpace);
    }
    // Three columns: a heading row, a couple, a child of two persons whose
    // pages are missing, a cell without a record.
    void FillGrid(TStringGrid& g)
    {
        g.SetColCount(3);
        g.SetRowCount(4);
        g.SetCell(0, 0, "1. Generation");
        g.SetCell(1, 0, "2. Generation");
        g.SetCell(2, 0, "3. <Generation>");
        g.SetCell(0, 1, "1. Karl Meier & Anna Schulz");
        g.SetObject(0, 1, TGridCellObject::Record(Couple(Karl, 3, PaulFamily)));
        g.SetCell(1, 2, "1.1. Paul Meier");
        g.SetObject(1, 2, TGridCellObject::Record(Couple(0, Paul, 0)));
        g.SetCell(2, 3, "Niemand");
        g.SetObject(2, 3, TGridCellObject::Record(Couple(500, 501, 0)));
        g.SetCell(0, 3, "Ohne Datensatz");
    }
};

TEST_F(DescListHtml, ThreeColumnsGiveThreeBoldHeadingsAndTheirLinks)
{
    TStringGrid g;
    FillGrid(g);
    // Anna's page and Paul's only: Karl and Anna's cell links Anna, whose
    // page the book has; a page of an earlier export counts for nothing.
    ASSERT_TRUE(WriteFileAtomically(out.File("PGR2.html"), "alt"));
    THtmlExportRun run(out.Path());
    run.Files().ReservePersonPage(3);
    run.Files().ReservePersonPage(1);
    const std::string page = DescListPage(g, "Nachkommensliste Karl Meier", run);
    EXPECT_EQ(Occurrences(page, "<td class=\"v\"><b>"), 3 + 6); // 3 headings, 6 cells without record
    EXPECT_NE(page.find("<td class=\"v\"><b>3. &lt;Generation&gt;</b></td>"), std::string::npos);
    EXPECT_NE(page.find("colspan=\"3\""), std::string::npos);
    EXPECT_EQ(page.find("colspan=\"279\""), std::string::npos);
    EXPECT_EQ(page.find("Generation 4"), std::string::npos);
    EXPECT_EQ(page.find("[#"), std::string::npos);
    EXPECT_EQ(Occurrences(page, "<tr class=\"s\">"), 2); // before rows 2 and 3
    EXPECT_NE(page.find("<a href=\"PGR3.html\" target=\"_blank\">1. Karl Meier &amp; Anna Schulz</a>"),
              std::string::npos);
    EXPECT_EQ(page.find("PGR2.html"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"PGR1.html\" target=\"_blank\">1.1. Paul Meier</a>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"v\">Niemand</td>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"v\"><b>Ohne Datensatz</b></td>"), std::string::npos);
    EXPECT_NE(page.find("<title>Nachkommensliste Karl Meier</title>"), std::string::npos);
    // Every row has its three cells, no more.
    EXPECT_EQ(Occurrences(page, "<tr class=\"n\">"), 3);
    EXPECT_EQ(Occurrences(page, "<td class=\"w\">") + Occurrences(page, "<td class=\"v\">"), 3 * 3 + 3);
}

TEST_F(DescListHtml, TheGridsPersonsInTextOrder)
{
    TStringGrid g;
    FillGrid(g);
    g.SetObject(1, 1, TGridCellObject::Record(Couple(10, 9, 0)));
    const std::set<std::string> persons = CollectGridPersons(g);
    EXPECT_EQ(std::vector<std::string>(persons.begin(), persons.end()),
              (std::vector<std::string>{"1", "10", "2", "3", "500", "501", "9"}));
}

TEST_F(DescListHtml, ASecondExportReplacesItsPagesAndAddsNewPersons)
{
    {
        THtmlExportRun first(out.Path());
        ASSERT_TRUE(BuildFamilyBookFromList(first, {"1", "2"}, 1, false));
    }
    const std::string paul = Page("PGR1.html");
    ASSERT_GT(paul.size(), 1024u);
    // Paul's page went stale (as after an edit of his data).
    ASSERT_TRUE(WriteFileAtomically(out.File("PGR1.html"), std::string(3000, 'x')));
    // The second export writes its pages anew and Anna's too; IDs without a
    // person of the book's range get nothing; nothing was asked, as every
    // file was the first export's.
    {
        THtmlExportRun second(out.Path());
        ASSERT_TRUE(BuildFamilyBookFromList(second, {"1", "2", "3", "0", "1073741823"}, 1, false));
    }
    EXPECT_EQ(Page("PGR1.html"), paul);
    EXPECT_GT(Page("PGR3.html").size(), 1024u);
    EXPECT_FALSE(Has("PGR0.html"));
    EXPECT_FALSE(Has("PGR1073741823.html"));
    EXPECT_EQ(Count("überschrieben"), 0);
}

TEST_F(DescListHtml, TheGeneratedPiecesHoldTheirLinesExactly)
{
    const struct {
        std::string Piece;
        int Headings, Names, Separators;
    } pieces[] = {{DescListFirstPersonPiece(), 279, 279, 0}, {DescListPersonPiece(), 0, 279, 1}};
    const std::regex heading(R"(^ {10}<td class="v">Generation ([0-9]+)</td>\r$)");
    const std::regex name(R"(^ {10}<td class="w"><a href="\[#NameBEZ([0-9]+)\.html\]" target="_blank">\[#Name([0-9]+)\]</a></td>\r$)");
    for (const auto& p : pieces) {
        std::istringstream lines(p.Piece);
        std::string line;
        int headings = 0, names = 0, separators = 0;
        while (std::getline(lines, line)) {
            ASSERT_TRUE(line.ends_with('\r')) << line; // CR LF
            std::smatch m;
            if (std::regex_match(line, m, heading)) {
                EXPECT_EQ(m[1], std::to_string(++headings));
            } else if (std::regex_match(line, m, name)) {
                EXPECT_EQ(m[1], std::to_string(++names));
                EXPECT_EQ(m[2], m[1]);
            } else if (line.find("<td class=\"v\" colspan=\"279\"><hr></td>") != std::string::npos) {
                ++separators;
            }
        }
        EXPECT_EQ(headings, p.Headings);
        EXPECT_EQ(names, p.Names);
        EXPECT_EQ(separators, p.Separators);
    }
    // The build wrote the same pieces beside the program.
    const std::string built =
        QCoreApplication::applicationDirPath().toStdString() + "/../../bin/HTML/Standard_DESCLIST_Person.html";
    if (std::filesystem::exists(built)) {
        EXPECT_EQ(ReadText(built), DescListPersonPiece());
    }
}

TEST_F(DescListHtml, TheCommandWritesTheBookAndAMissingPieceLeavesTheFolderAsItWas)
{
    TTreeNodes tree;
    TTreeNode* root = tree.AddChildObject(nullptr, "Karl Meier & Anna Schulz", Couple(Karl, 3, PaulFamily));
    tree.AddChildObject(root, "Paul Meier", Couple(Paul, 0, 0));
    QPointer<TfrmDescendingForm> form = new TfrmDescendingForm();
    form->ShowDescendants("Karl Meier", tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    EXPECT_TRUE(form->btnExportHTML->isEnabled());
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0);
    const std::string start = Page("Start.html");
    EXPECT_NE(start.find("href=\"PGR1.html\""), std::string::npos);
    EXPECT_NE(start.find("href=\"PGR2.html\""), std::string::npos);
    EXPECT_NE(start.find("<title>Nachkommensliste Karl Meier</title>"), std::string::npos);
    EXPECT_NE(messages.back().find("Die Startseite ist die aktuelle Liste!"), std::string::npos);

    std::filesystem::remove(out.File("Start.html"));
    std::filesystem::remove(out.File("PGR3.html"));
    const std::string karl = Page("PGR1.html");
    std::filesystem::remove(html.File("Standard_DESCLIST_Person.html"));
    messages.clear();
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_FALSE(Has("Start.html"));
    EXPECT_FALSE(Has("PGR3.html"));
    EXPECT_EQ(Page("PGR1.html"), karl);
    delete form.data();
}

// ---- a book with living persons, sources and pictures whose names meet ----------------------

// Lena (born 1990) and her husband Tom live; so does her brother Max. Their
// parents Karl and Anna and Karl's father Hans (a one-parent family) are
// dead. Karl and Hans cite sources whose names escape alike and show
// pictures of one name from two folders.
std::string LivingSpace(const std::string& pictures)
{
    return "0 HEAD\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME Lena /Meier/\n1 SEX F\n1 BIRT\n2 DATE 2 FEB 1990\n2 PLAC Berlin\n"
           "1 FAMC @F1@\n1 FAMS @F3@\n"
           "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE 1989\n"
           "1 FAMS @F1@\n1 FAMC @F2@\n1 SOUR @S1@\n1 SOUR @S3@\n1 OBJE @O1@\n"
           "0 @I3@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 BIRT\n2 DATE 1925\n1 DEAT\n2 DATE 2000\n1 FAMS @F1@\n"
           "0 @I4@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1890\n1 DEAT\n2 DATE 1950\n"
           "1 FAMS @F2@\n1 SOUR @S2@\n1 SOUR @S4@\n1 OBJE @O2@\n"
           "0 @I5@ INDI\n1 NAME Max /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1960\n2 PLAC Hamburg\n1 FAMC @F1@\n"
           "0 @I6@ INDI\n1 NAME Tom /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1988\n2 PLAC Bremen\n1 FAMS @F3@\n"
           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I5@\n1 MARR\n2 DATE 1955\n2 PLAC Potsdam\n"
           "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I2@\n"
           "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I1@\n1 MARR\n2 DATE 5 MAY 2015\n2 PLAC Köln\n"
           "0 @S1@ SOUR\n1 ABBR Taufbuch (1)\n1 TEXT erstes\n"
           "0 @S2@ SOUR\n1 ABBR Taufbuch 1\n1 TEXT zweites\n"
           "0 @S3@ SOUR\n1 ABBR Метрическая книга\n1 TEXT drittes\n"
           "0 @S4@ SOUR\n1 ABBR Ревизская сказка\n1 TEXT viertes\n"
           "0 @O1@ OBJE\n1 FILE " + pictures + "a/IMG_0001.JPG\n1 TITL Karls Bild\n"
           "0 @O2@ OBJE\n1 FILE " + pictures + "b/IMG_0001.JPG\n1 TITL Hans' Bild\n"
           "0 TRLR\n";
}

constexpr int32_t Lena = 1, KarlM = 2, AnnaS = 3, HansM = 4, Max = 5, Tom = 6;

class LivingBook : public LineageHtml {
protected:
    void SetUp() override
    {
        LineageHtml::SetUp();
        std::filesystem::create_directories(pictures.File("a"));
        std::filesystem::create_directories(pictures.File("b"));
        ASSERT_TRUE(WriteFileAtomically(pictures.File("a/IMG_0001.JPG"), "KARL"));
        ASSERT_TRUE(WriteFileAtomically(pictures.File("b/IMG_0001.JPG"), "HANS"));
        Use(LivingSpace(pictures.Path()));
        TStringObjectList fams;
        binding.GetFamIdsByPersId(Tom, fams, false, false, false);
        ASSERT_EQ(fams.Count(), 1);
        lenaFamily = std::stoi(fams.Strings(0));
        fams.Clear();
        binding.GetFamIdsByPersId(Max, fams, false, false, false);
        ASSERT_TRUE(fams.Empty()); // Max has no family of his own
    }
    void TearDown() override
    {
        SetExportFilterDialogHook(nullptr);
        delete frmGetExportFilterForm.data();
        LineageHtml::TearDown();
    }
    // "Nur tote Personen" chosen in the filter dialog of the next export.
    void OnlyTheDead()
    {
        HTMLExportFilterData = true;
        if (!frmGetExportFilterForm)
            frmGetExportFilterForm = new TfrmGetExportFilterForm;
        SetExportFilterDialogHook([](TfrmGetExportFilterForm& d) {
            d.rbtFilter->setChecked(true);
            d.cbxOnlyDeadOnes->setChecked(true);
            return 1;
        });
    }
    // Every file of the export as text.
    std::string AllPages() const
    {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
            all += entry.path().filename().string() + "\n" + ReadText(entry.path().string()) + "\n";
        return all;
    }
    // The descendants of Hans as the tree window gives them.
    void FillDescendants(TTreeNodes& tree)
    {
        TTreeNode* root = tree.AddChildObject(nullptr, "Hans Meier * 1890 + 1950", Couple(HansM, 0, 0));
        TTreeNode* karl = tree.AddChildObject(root, "Karl Meier * 1920 + 1989 mit Anna Schulz * 1925 + 2000",
                                              Couple(KarlM, AnnaS, 0));
        tree.AddChildObject(karl, "Tom Berg * 1988 Bremen, oo 05.05.2015 Köln mit Lena Meier * 02.02.1990 Berlin",
                            Couple(Tom, Lena, lenaFamily));
        tree.AddChildObject(karl, "Max Meier * 01.01.1960 Hamburg", Couple(0, Max, 0));
    }

    TempFolder pictures;
    int32_t lenaFamily = 0;
};

// Whatever of the living persons the book could show.
const char* const LivingData[] = {"Lena", "Tom", "Max", "Berg", "1990", "1988", "1960",
                                  "2015", "Berlin", "Bremen", "Hamburg", "Köln"};

TEST_F(LivingBook, TheAncestorBookShowsLivingPersonsOnlyAsThePlaceholder)
{
    OnlyTheDead();
    QPointer<TfrmAhnenListeForm> form = new TfrmAhnenListeForm();
    form->BuildKekuleList({lenaFamily}, 0, 1, 20, 0);
    // The window itself shows them: the filter acts on the export only.
    ASSERT_NE(form->Model().Rows[1].Labels.front().Text.find("Lena"), std::string::npos);
    messages.clear();
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0) << ::testing::PrintToString(messages);
    const std::string start = Page("Start.html");
    for (const char* data : LivingData)
        EXPECT_EQ(start.find(data), std::string::npos) << data << "\n" << start;
    EXPECT_NE(start.find("Filtrated"), std::string::npos) << start;
    EXPECT_NE(start.find("Karl Meier"), std::string::npos);
    EXPECT_NE(start.find("Potsdam"), std::string::npos); // the parents' marriage
    // The person pages' titles too, and the couple's marriage on them.
    for (const int32_t id : {Lena, Tom})
        EXPECT_NE(Page(PersonPageFileName(id)).find("<title>Stammtafel Person Filtrated</title>"), std::string::npos)
            << Page(PersonPageFileName(id));
    const std::string all = AllPages();
    for (const char* data : LivingData)
        EXPECT_EQ(all.find(data), std::string::npos) << data;
    EXPECT_EQ(BrokenLocalLinks(out.Path()), std::vector<std::string>{});
    delete form.data();
}

TEST_F(LivingBook, TheDescendantBookShowsLivingPersonsOnlyAsThePlaceholder)
{
    OnlyTheDead();
    TTreeNodes tree;
    FillDescendants(tree);
    QPointer<TfrmDescendingForm> form = new TfrmDescendingForm();
    form->ShowDescendants("Hans Meier", tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    messages.clear();
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0) << ::testing::PrintToString(messages);
    const std::string start = Page("Start.html");
    for (const char* data : LivingData)
        EXPECT_EQ(start.find(data), std::string::npos) << data << "\n" << start;
    // The numbers stay, the dead keep their data.
    EXPECT_NE(start.find("1.1.1. Person Filtrated mit Person Filtrated"), std::string::npos) << start;
    EXPECT_NE(start.find("Karl Meier * 1920"), std::string::npos) << start;
    EXPECT_NE(start.find("href=\"PGR" + std::to_string(Tom) + ".html\""), std::string::npos) << start;
    const std::string all = AllPages();
    for (const char* data : LivingData)
        EXPECT_EQ(all.find(data), std::string::npos) << data;
    EXPECT_EQ(BrokenLocalLinks(out.Path()), std::vector<std::string>{});

    // A list of the living couple's descendants is named after them: its
    // title names the placeholder instead.
    TTreeNodes couple;
    couple.AddChildObject(nullptr, "Tom Berg mit Lena Meier", Couple(Tom, Lena, lenaFamily));
    form->ShowDescendants("Tom Berg", couple, dllHorizontal, dnsAboville, true, false, false, false, "1");
    form->btnExportHTMLClick();
    const std::string title = Page("Start.html").substr(0, Page("Start.html").find("</title>"));
    EXPECT_EQ(title.find("Tom"), std::string::npos) << title;
    EXPECT_NE(title.find("Person Filtrated"), std::string::npos) << title;
    delete form.data();
}

TEST_F(LivingBook, SourcesAndPicturesWhoseNamesMeetKeepFilesOfTheirOwn)
{
    TTreeNodes tree;
    FillDescendants(tree);
    QPointer<TfrmDescendingForm> form = new TfrmDescendingForm();
    form->ShowDescendants("Hans Meier", tree, dllHorizontal, dnsAboville, true, false, false, false, "1");
    // A picture of the user's own already lies in the folder.
    ASSERT_TRUE(WriteFileAtomically(out.File("IMG_0001.JPG"), "EIGENES"));
    form->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0) << ::testing::PrintToString(messages);
    EXPECT_EQ(Page("IMG_0001.JPG"), "EIGENES");
    const std::string karl = Page(PersonPageFileName(KarlM)), hans = Page(PersonPageFileName(HansM));
    // Each page links its own picture and its own sources, each file holds
    // what its link promises.
    const auto linked = [](const std::string& page, const std::string& title) {
        const std::size_t at = page.find("\">" + title + "</a>");
        const std::size_t href = page.rfind("href=\"", at);
        return at == std::string::npos ? std::string() : page.substr(href + 6, page.find('"', href + 6) - href - 6);
    };
    const std::string karlPicture = linked(karl, "Karls Bild"), hansPicture = linked(hans, "Hans&#39; Bild");
    ASSERT_NE(karlPicture, "");
    ASSERT_NE(hansPicture, "");
    EXPECT_NE(karlPicture, hansPicture);
    EXPECT_EQ(Page(karlPicture), "KARL");
    EXPECT_EQ(Page(hansPicture), "HANS");
    const struct {
        const std::string& Page;
        const char* Source;
        const char* Text;
    } sources[] = {{karl, "&#91;Taufbuch (1)]", "erstes"},
                   {hans, "&#91;Taufbuch 1]", "zweites"},
                   {karl, "&#91;Метрическая книга]", "drittes"},
                   {hans, "&#91;Ревизская сказка]", "viertes"}};
    std::set<std::string> files;
    for (const auto& s : sources) {
        const std::string file = linked(s.Page, s.Source);
        ASSERT_NE(file, "") << s.Source << "\n" << s.Page;
        EXPECT_NE(Page(file).find(s.Text), std::string::npos) << file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(BrokenLocalLinks(out.Path()), std::vector<std::string>{});
    delete form.data();
}

TEST_F(LivingBook, APersonsListLinksOnlyThePagesItWrites)
{
    // Max alone: his parents are not in the book, so "Eltern" is no link.
    FoundPersons.clear();
    TPersRec max;
    binding.GetPersByID(Max, max);
    FoundPersons.push_back(max);
    QPointer<TfrmSingleNamesPlacesListForm> list = OpenPersonList(false, QStringLiteral("Meier"), plmSurname, 0, 0);
    ASSERT_TRUE(list);
    list->btnExportHTMLClick();
    EXPECT_EQ(Count("Fehler"), 0) << ::testing::PrintToString(messages);
    const std::string page = Page(PersonPageFileName(Max));
    EXPECT_NE(page.find("Karl Meier"), std::string::npos) << page;
    EXPECT_EQ(page.find("PGR" + std::to_string(KarlM) + ".html"), std::string::npos) << page;
    int checked = 0;
    EXPECT_EQ(BrokenLocalLinks(out.Path(), &checked), std::vector<std::string>{});
    EXPECT_GT(checked, 0);
    FoundPersons.clear();
    delete list.data();
}

} // namespace
