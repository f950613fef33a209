// The sheet's blocks on a real data space: the partner's parents line, the
// birth and death lines, the free text from the top, the child's unions and
// the marriage block, with the switches that change them.
#include "services/tests/binding_space_fixture.h"

#include "services/export_filter.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet_blocks.h"
#include "views/person/person_sheet_page.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// Persons 1-16, families 17-23 (numbered in the order of the records).
const char* const BlocksSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Hamburg\n1 RELI ev.\n"
    "1 CHR\n2 DATE 14 MAR 1850\n2 PLAC Altona\n1 DEAT\n2 PLAC Hamburg\n1 BURI\n2 DATE 1 JAN 1920\n2 PLAC Hamburg\n"
    "1 OCCU Bauer\n1 NOTE Ein Bauer [Taufbuch]\n1 OBJE\n2 FILE bilder/karl.jpg\n2 TITL Karl am Hof\n"
    "1 FAMC @F9@\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 RELI ev.\n1 FAMC @F8@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1880\n1 NOTE Erbe [Kirchenbuch]\n"
    "1 FAMC @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "0 @I4@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 BIRT\n2 PLAC Hamburg\n1 FAMC @F7@\n"
    "0 @I5@ INDI\n1 NAME Lone /Allein/\n1 SEX M\n"
    "0 @I6@ INDI\n1 NAME Johann /Meier/\n1 SEX M\n1 FAMS @F9@\n"
    "0 @I7@ INDI\n1 NAME Grete /Alt/\n1 SEX F\n1 FAMS @F9@\n"
    "0 @I8@ INDI\n1 NAME Maria /Schulz/\n1 SEX F\n1 FAMS @F8@\n"
    "0 @I9@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F7@\n"
    "0 @I10@ INDI\n1 NAME Berta /Braun/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I11@ INDI\n1 NAME Clara /Weiss/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I12@ INDI\n1 NAME Hans /Meier/\n1 FAMC @F2@\n"
    "0 @I13@ INDI\n1 NAME Otto /Meier/\n1 FAMC @F2@\n"
    "0 @I14@ INDI\n1 NAME Marie /Meier/\n1 FAMC @F2@\n"
    "0 @I15@ INDI\n1 NAME Wilhelm /Zeuge/\n1 SEX M\n"
    "0 @I16@ INDI\n1 NAME Fritz /Zeuge/\n1 SEX M\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 12 MAY 1900\n2 PLAC A\n"
    "1 DIV\n2 DATE 1910\n2 PLAC B\n1 NOTE Im Dom [Kirchenbuch]\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I10@\n1 CHIL @I12@\n1 CHIL @I13@\n1 CHIL @I14@\n1 MARR\n2 DATE 1905\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I11@\n"
    "0 @F7@ FAM\n1 HUSB @I9@\n1 CHIL @I4@\n"
    "0 @F8@ FAM\n1 WIFE @I8@\n1 CHIL @I2@\n"
    "0 @F9@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 CHIL @I1@\n"
    "0 TRLR\n";

// Families are numbered after the 16 persons in record order: F1 is 17, F2 is 18 and F3 is 19.
constexpr int32_t KarlFamily = 17, PaulFirstFamily = 18, PaulSecondFamily = 19;

// Text lookup that returns the given default text unchanged and ignores the other two arguments,
// so every phrase comes out as the builder's own text.
std::string Defaults(const std::string&, const std::string&, const std::string& text)
{
    return text;
}

const TSheetLine* LineOf(const TSheetBlock& block, ESheetLineRole role)
{
    return block.Line(role);
}

std::string TextOf(const TSheetBlock& block, ESheetLineRole role)
{
    const TSheetLine* line = LineOf(block, role);
    return line ? line->Text : "<none>";
}

// Media lines are skipped so that order checks do not depend on Karl's picture.
std::vector<ESheetLineRole> Roles(const TSheetBlock& block)
{
    std::vector<ESheetLineRole> roles;
    for (const TSheetLine& line : block.Lines)
        if (line.Role != ESheetLineRole::Media)
            roles.push_back(line.Role);
    return roles;
}

// Persons named "Meier" fail the export filter.
class TNoMeier : public TExportFilterCriteria {
public:
    // Returning false makes the filter count as chosen, so MeetsCriteria is asked.
    bool NoFilterChosen() const override { return false; }
    bool MeetsCriteria(int32_t, const TPersRec& person) const override { return person.Surname != "Meier"; }
};

class SheetBlocks : public TBindingSpaceTest {
protected:
    // Each test starts from a fresh BlocksSpace and default settings. That is why tests can change
    // the settings and the binding freely.
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        Use(BlocksSpace);
        settings = CurrentSheetBlockSettings(false, &Defaults);
    }
    TSheetBlock Partner(int32_t id)
    {
        TSheetBlock block;
        BuildPartnerBlock(binding, id, settings, block);
        return block;
    }
    // proband selects the form for a person shown alone, which always carries a parents line.
    TSheetBlock Child(int32_t id, bool proband = false)
    {
        TSheetBlock block;
        BuildChildBlock(binding, id, proband, settings, block);
        return block;
    }
    // children is passed in, not counted; it chooses the child-count text.
    TSheetBlock Marriage(int32_t famId, int32_t children)
    {
        TSheetBlock block;
        BuildMarriageBlock(binding, famId, children, settings, block);
        return block;
    }
    TSheetBlockSettings settings;
};

// The tag is the father's id, else the mother's. Karl gets 6 (Johann), Otto 9 (Hans, father only),
// Anna 8 (Maria, mother only), and Lone 0. The name line carries the same tag.
TEST_F(SheetBlocks, ParentsLineAndTheNamesTag)
{
    struct Case {
        int32_t Id;
        const char* Parents; // nullptr: no parents line
        int32_t Tag;         // of the parents line and of the name
    };
    const Case cases[] = {
        {1, "Eltern : Johann Meier / Grete Alt", 6},
        {4, "Vater: Hans Meier", 9},
        {2, "Mutter: Maria Schulz", 8},
        {5, nullptr, 0},
    };
    for (const Case& c : cases) {
        const TSheetBlock block = Partner(c.Id);
        const TSheetLine* parents = LineOf(block, ESheetLineRole::Parents);
        if (c.Parents) {
            ASSERT_NE(parents, nullptr) << c.Id;
            EXPECT_EQ(parents->Text, c.Parents);
            EXPECT_EQ(parents->Tag, c.Tag);
        } else {
            EXPECT_EQ(parents, nullptr) << c.Id;
        }
        ASSERT_NE(LineOf(block, ESheetLineRole::Name), nullptr);
        EXPECT_EQ(LineOf(block, ESheetLineRole::Name)->Tag, c.Tag) << c.Id;
    }
    // Where the line stands: below the memo by default, above the name
    // with the switch off.
    EXPECT_EQ(Roles(Partner(1)).back(), ESheetLineRole::Parents);
    // With the switch off, the parents line comes first.
    settings.ViewParentsAtTheEnd = false;
    EXPECT_EQ(Roles(Partner(1)).front(), ESheetLineRole::Parents);
    // A missing partner: an empty half.
    EXPECT_TRUE(Partner(0).Lines.empty());
}

// Date as dd.mm.yyyy, then the place, then the religion after a comma. Anna has only a religion,
// so no "*" is written. Karl's death has a place and no date, which leaves two blanks.
TEST_F(SheetBlocks, BirthAndDeathLines)
{
    struct Case {
        int32_t Id;
        const char* Birth;
        const char* Death;
    };
    const Case cases[] = {
        {1, "* 12.03.1850 Hamburg, ev.", "+  Hamburg"},
        {2, "ev.", "<none>"},
        {3, "* 01.01.1880", "<none>"},
        {4, "* Hamburg", "<none>"},
        {5, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        // The partner form and the child form must give the same birth and death lines.
        for (const TSheetBlock& block : {Partner(c.Id), Child(c.Id)}) {
            EXPECT_EQ(TextOf(block, ESheetLineRole::Birth), c.Birth) << c.Id;
            EXPECT_EQ(TextOf(block, ESheetLineRole::Death), c.Death) << c.Id;
        }
    }
}

// Dates as other programs write them: a qualified month date keeps the
// blank behind its qualifier, and a calendar escape shows as the calendar's
// mark, never as the escape itself.
TEST_F(SheetBlocks, QualifiedAndJulianDates)
{
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 BIRT\n2 DATE ABT SEP 1784\n1 DEAT\n2 DATE @#DJULIAN@ 5 SEP 1840\n"
        "0 @I2@ INDI\n1 NAME Bert /Alt/\n1 BIRT\n2 DATE @#DJULIAN@ 1701\n1 DEAT\n2 DATE BEF @#DJULIAN@ 1760\n"
        "0 TRLR\n");
    // ABT keeps its blank before the month date. The Julian escape becomes "jul.", and the death
    // lines end with a blank.
    EXPECT_EQ(TextOf(Partner(1), ESheetLineRole::Birth), "* ABT 09.1784");
    EXPECT_EQ(TextOf(Partner(1), ESheetLineRole::Death), "+ jul. 05.09.1840 ");
    EXPECT_EQ(TextOf(Partner(2), ESheetLineRole::Birth), "* jul. 1701");
    EXPECT_EQ(TextOf(Partner(2), ESheetLineRole::Death), "+ BEF jul. 1760 ");
}

TEST_F(SheetBlocks, FreeTextFromTheTop)
{
    // Wilhelm (15) becomes Karl's godparent, and Karl becomes a witness to Paul's first family.
    ASSERT_TRUE(binding.AddGodparentToPers(1, 15));
    ASSERT_TRUE(binding.AddWitnessToFam(PaulFirstFamily, 1));
    TSheetBlock karl = Partner(1);
    const std::string text = TextOf(karl, ESheetLineRole::Text);
    // rfind at 0 tests a prefix. The order is baptism, godparent, witness role, then at the end
    // burial, occupation and note.
    EXPECT_EQ(text.rfind("\nTaufe: 14.03.1850 Altona\nPate/Patin: Wilhelm Zeuge\nIst Trauzeuge für : ", 0), 0u) << text;
    const std::string tail = "\nBestattung: 01.01.1920 Hamburg\nBeruf: Bauer\nEin Bauer [Taufbuch]";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const TSheetLine* memo = LineOf(karl, ESheetLineRole::Text);
    // The bracketed mark in the note is collected as the line's source.
    EXPECT_EQ(memo->Sources, std::vector<std::string>{"[Taufbuch]"});

    // With three godparents the heading turns into "Paten:" and lists them in the order they were
    // added.
    ASSERT_TRUE(binding.AddGodparentToPers(1, 16));
    ASSERT_TRUE(binding.AddGodparentToPers(1, 5));
    EXPECT_NE(TextOf(Partner(1), ESheetLineRole::Text).find("\nPaten: Wilhelm Zeuge, Fritz Zeuge, Lone Allein\n"),
              std::string::npos);
    // The godparent's own free text names the person he stands for.
    EXPECT_EQ(TextOf(Partner(15), ESheetLineRole::Text), "\nSteht Pate für : Karl Meier");

    // Compact view: no memo and no marks from a partner, while a child's
    // marks still reach the sources.
    settings.CompactView = true;
    karl = Partner(1);
    EXPECT_EQ(LineOf(karl, ESheetLineRole::Text), nullptr);
    EXPECT_TRUE(karl.Sources.empty());
    const TSheetBlock paul = Child(3);
    EXPECT_EQ(LineOf(paul, ESheetLineRole::Text), nullptr);
    EXPECT_EQ(paul.Sources, std::vector<std::string>{"[Kirchenbuch]"});
}

TEST_F(SheetBlocks, FilteredPersonShowsNoFreeText)
{
    static TNoMeier filter;
    SetExportFilterForm(&filter);
    // The settings are built again after the filter is switched on, because SetUp built them
    // before.
    HTMLExportFilterData = true;
    settings = CurrentSheetBlockSettings(false, &Defaults);
    const TSheetBlock karl = Partner(1);
    // Karl is a Meier, so he fails the filter: his name is replaced and no birth or death line is
    // written.
    EXPECT_EQ(TextOf(karl, ESheetLineRole::Name), "Person Filtrated");
    EXPECT_EQ(LineOf(karl, ESheetLineRole::Birth), nullptr);
    EXPECT_EQ(LineOf(karl, ESheetLineRole::Death), nullptr);
    EXPECT_EQ(TextOf(karl, ESheetLineRole::Text), "\n");
    EXPECT_TRUE(LineOf(karl, ESheetLineRole::Text)->Sources.empty());
    // A filtered child: one empty line.
    EXPECT_EQ(TextOf(Child(3), ESheetLineRole::Text), "\n");
    // Nor do the person's pictures or the sources of the person's text come
    // along, as partner, as child or alone.
    for (const TSheetBlock& block : {karl, Child(1), Child(1, true), Child(3)}) {
        EXPECT_EQ(LineOf(block, ESheetLineRole::Media), nullptr);
        EXPECT_TRUE(block.Sources.empty());
    }
}

// Paul's family with Clara has no MARR date and sorts first. Married2Assigned labels it a union
// and leaves the dated one a marriage. AlwaysMarried2Assigned labels both unions; with neither
// switch, both are marriages.
TEST_F(SheetBlocks, ChildWithItsUnions)
{
    struct Case {
        bool Married2Assigned;
        bool AlwaysMarried2Assigned;
        const char* Memo;
    };
    // The unions in the library's sorted order: the one without a date
    // first.
    const Case cases[] = {
        {true, false, "\nErbe [Kirchenbuch]\n\nVerbunden mit: Clara Weiss\n\nHeirat mit: Berta Braun\n3 Kinder: Hans, Otto, Marie"},
        {false, false, "\nErbe [Kirchenbuch]\n\nHeirat mit: Clara Weiss\n\nHeirat mit: Berta Braun\n3 Kinder: Hans, Otto, Marie"},
        {false, true, "\nErbe [Kirchenbuch]\n\nVerbunden mit: Clara Weiss\n\nVerbunden mit: Berta Braun\n3 Kinder: Hans, Otto, Marie"},
    };
    for (const Case& c : cases) {
        settings.Married2Assigned = c.Married2Assigned;
        settings.AlwaysMarried2Assigned = c.AlwaysMarried2Assigned;
        const TSheetBlock paul = Child(3);
        EXPECT_EQ(TextOf(paul, ESheetLineRole::Text), c.Memo);
        // As a child, the name carries the person's own id, and no parents line is written.
        EXPECT_EQ(LineOf(paul, ESheetLineRole::Name)->Tag, 3);
        EXPECT_EQ(LineOf(paul, ESheetLineRole::Parents), nullptr);
    }
    // One grandchild.
    binding.DeletePerson(13);
    binding.DeletePerson(14);
    EXPECT_NE(TextOf(Child(3), ESheetLineRole::Text).find("\nEin Kind: Hans"), std::string::npos);
    // No union: the free text and one empty line.
    EXPECT_EQ(TextOf(Child(4), ESheetLineRole::Text), "\n");
}

TEST_F(SheetBlocks, PersonAloneShowsItsParentsLine)
{
    // Always a parents line, empty and not clickable without parents.
    const TSheetBlock lone = Child(5, true);
    ASSERT_NE(LineOf(lone, ESheetLineRole::Parents), nullptr);
    EXPECT_EQ(TextOf(lone, ESheetLineRole::Parents), "");
    EXPECT_EQ(LineOf(lone, ESheetLineRole::Parents)->Tag, 0);
    EXPECT_EQ(LineOf(lone, ESheetLineRole::Name)->Tag, 0);
    // The name leads to the father, else the mother.
    EXPECT_EQ(LineOf(Child(4, true), ESheetLineRole::Name)->Tag, 9);
    EXPECT_EQ(LineOf(Child(2, true), ESheetLineRole::Name)->Tag, 8);
    EXPECT_EQ(TextOf(Child(2, true), ESheetLineRole::Parents), "Mutter: Maria Schulz");
}

TEST_F(SheetBlocks, MarriageBlock)
{
    // With a single witness the line is "Zeuge/Zeugin :". The memo joins the marriage, text and
    // count parts with blank lines and starts with "\n".
    ASSERT_TRUE(binding.AddWitnessToFam(KarlFamily, 15));
    TSheetBlock block = Marriage(KarlFamily, 1);
    EXPECT_EQ(TextOf(block, ESheetLineRole::Marriage),
              "Heirat: 12.05.1900 A\nZeuge/Zeugin : Wilhelm Zeuge\n\nScheidung: 1910 B");
    EXPECT_EQ(TextOf(block, ESheetLineRole::Text), "Im Dom [Kirchenbuch]");
    EXPECT_EQ(TextOf(block, ESheetLineRole::ChildCount), "Ein Kind:");
    EXPECT_EQ(block.Memo, "\nHeirat: 12.05.1900 A\nZeuge/Zeugin : Wilhelm Zeuge\n\nScheidung: 1910 B\n\nIm Dom "
                          "[Kirchenbuch]\n\nEin Kind:");
    EXPECT_EQ(block.Sources, std::vector<std::string>{"[Kirchenbuch]"});

    // A second witness switches the line to the plural "Zeugen:".
    ASSERT_TRUE(binding.AddWitnessToFam(KarlFamily, 16));
    EXPECT_NE(Marriage(KarlFamily, 1).Memo.find("\nZeugen: Wilhelm Zeuge, Fritz Zeuge\n"), std::string::npos);

    struct Case {
        int32_t Children;
        TSheetTextLookup Text;
        const char* Count;
    };
    // Only the key "EinKindDot" is replaced, which shows that the one-child line of this family is
    // looked up under that key.
    const auto german = [](const std::string&, const std::string& key, const std::string& text) {
        return key == "EinKindDot" ? std::string("Ein Kind.") : text;
    };
    const Case counts[] = {{0, &Defaults, "Keine Kinder"}, {1, german, "Ein Kind."}, {3, &Defaults, "3 Kinder:"}};
    for (const Case& c : counts) {
        settings.Text = c.Text;
        EXPECT_EQ(TextOf(Marriage(PaulSecondFamily, c.Children), ESheetLineRole::ChildCount), c.Count);
    }
    settings.Text = &Defaults;
    // Without marriage data: no marriage line, an empty witness line.
    EXPECT_EQ(Marriage(PaulSecondFamily, 0).Memo, "\nKeine Kinder");

    // AlwaysMarried2Assigned turns "Heirat:" into "Verbindung:".
    settings.AlwaysMarried2Assigned = true;
    EXPECT_EQ(Marriage(KarlFamily, 1).Memo.rfind("\nVerbindung: 12.05.1900 A\n", 0), 0u);

    settings.CompactView = true;
    block = Marriage(KarlFamily, 1);
    EXPECT_FALSE(block.HasMemo);
    EXPECT_TRUE(block.Sources.empty());
}

// The person page of the Standard set, once with every person page in the
// export folder and once with none.
TEST_F(SheetBlocks, StandardPageWithAndWithoutPersonPages)
{
    ASSERT_TRUE(binding.AddGodparentToPers(1, 15));
    ASSERT_TRUE(binding.AddWitnessToFam(KarlFamily, 15));
    ASSERT_TRUE(binding.AddWitnessToFam(KarlFamily, 16));
    // HTMLDir is global; it is restored at the end.
    const std::string saved = HTMLDir;
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    // Clearing the folder first keeps PGR files from earlier runs from adding links.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavlo-sheet-blocks-pages";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TSheetPageOptions options;
    options.Scheme = "Standard";
    options.PageFolder = folder.string();
    const TSheetModel model = BuildSheetModel(binding, {KarlFamily}, 1, false, &Defaults);
    // In the expected HTML, "[" is escaped as &#91; while "]" stays, newlines become <br>, and the
    // picture links its file name only.
    const std::string common[] = {
        "<p class=\"d\">* 12.03.1850 Hamburg, ev.</p>",
        "<p class=\"d\">Taufe: 14.03.1850 Altona<br>Pate/Patin: Wilhelm Zeuge<br>Bestattung: 01.01.1920 Hamburg<br>"
        "Beruf: Bauer<br>Ein Bauer &#91;Taufbuch]</p>",
        "<p class=\"d\"><a href=\"karl.jpg\">Karl am Hof</a></p>",
        "<p class=\"m\">Heirat: 12.05.1900 A<br>Zeugen: Wilhelm Zeuge, Fritz Zeuge<br><br>Scheidung: 1910 B</p>",
        "<p class=\"m\">Im Dom &#91;Kirchenbuch]</p>",
        "<p class=\"m\">Ein Kind:</p>",
        "<p class=\"d\">Erbe &#91;Kirchenbuch]<br><br>Heirat mit: Clara Weiss<br><br>Heirat mit: Berta Braun<br>"
        "3 Kinder: Hans, Otto, Marie</p>",
    };
    std::string page = BuildSheetPage(model, options);
    for (const std::string& piece : common)
        EXPECT_NE(page.find(piece), std::string::npos) << piece << "\n" << page;
    // No pages: a plain father, a bold mother, a bold child, no links.
    for (const char* piece : {"<p class=\"p\">Karl Meier</p>", "<p class=\"p\"><b>Anna Schulz</b></p>",
                              "<p class=\"p\"><b>Paul Meier</b></p>", "<p class=\"z\">Mutter: Maria Schulz</p>",
                              "<p class=\"z\">Eltern : Johann Meier / Grete Alt</p>"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece << "\n" << page;
    // With no page files present, no link is written.
    EXPECT_EQ(page.find("PGR"), std::string::npos);
    // Page files are named by the tag: 6 for Karl's parents, 8 for Anna's mother and 3 for Paul.
    // Once they exist, those names become links, and Karl becomes bold as well.
    for (const char* name : {"PGR6.html", "PGR8.html", "PGR3.html"})
        std::ofstream(folder / name) << "x";
    page = BuildSheetPage(model, options);
    for (const std::string& piece : common)
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    for (const char* piece : {"<p class=\"z\"><a href=\"PGR6.html\">Eltern : Johann Meier / Grete Alt</a></p>",
                              "<p class=\"p\"><b><a href=\"PGR6.html\">Karl Meier</a></b></p>",
                              "<p class=\"p\"><b><a href=\"PGR8.html\">Anna Schulz</a></b></p>",
                              "<p class=\"p\"><b><a href=\"PGR3.html\">Paul Meier</a></b></p>"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece << "\n" << page;
    // A person without family links the parent's page only where it is.
    const TSheetModel aloneModel = BuildSheetModel(binding, {}, 4, false, &Defaults);
    // Otto has no family, so only his father's line can link, and only once PGR9.html exists.
    std::string alone = BuildSheetPage(aloneModel, options);
    EXPECT_EQ(alone.find("PGR9.html"), std::string::npos) << alone;
    EXPECT_NE(alone.find("Vater: Hans Meier"), std::string::npos) << alone;
    std::ofstream(folder / "PGR9.html") << "x";
    alone = BuildSheetPage(aloneModel, options);
    EXPECT_NE(alone.find("<a href=\"PGR9.html\">Vater: Hans Meier</a>"), std::string::npos) << alone;
    std::filesystem::remove_all(folder);
    HTMLDir = saved;
}

// Empty text gives "\n". Blanks at the line ends are trimmed, a run of empty lines folds into one,
// and the trailing newline is dropped behind a leading "\n". So " a\n \nb\n\n\n\nc \n" becomes
// "\na\n\nb\n\nc".
TEST(SheetMemo, Normalized)
{
    EXPECT_EQ(NormalizeMemoText(""), "\n");
    EXPECT_EQ(NormalizeMemoText(" a\n \nb\n\n\n\nc \n"), "\na\n\nb\n\nc");
}

} // namespace
