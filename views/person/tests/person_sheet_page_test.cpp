// The person page: the order of the pieces for one, three and no family,
// values made safe for HTML (no data can fill a later placeholder), links
// only to pages that exist, and the shipped Standard set filled completely.
#include "views/person/tests/sheet_test_support.h"

#include "core/html_book_files.h"
#include "services/var_const_type.h"
#include "views/person/person_sheet_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::string Defaults(const std::string&, const std::string&, const std::string& text)
{
    return text;
}

// Every piece is its own name, so the page spells the order of the pieces.
std::string MarkerPiece(const std::string&, const std::string& section)
{
    return section.substr(4) + ";";
}

class SheetPage : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        Use(SheetSpace);
    }
};

TEST_F(SheetPage, PiecesComeInPageOrder)
{
    struct Case {
        const char* What;
        TIntArray Fams;
        int32_t PersId;
        const char* Page;
    };
    const Case cases[] = {
        {"one family: no family header", {KarlFamily}, 1, "Head;Parent;Child;End;"},
        {"three families", {17, 18, 19}, 5,
         "Head;FAMS;Parent;Child;Child;FAMS;Parent;Child;Child;FAMS;Parent;Child;Child;Child;End;"},
        {"no family", {}, 4, "Head;Child;End;"},
        {"a family without members is left out once", {EmptyFamily, KarlFamily}, 1, "Head;Parent;Child;End;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TSheetPageOptions options;
        options.Scheme = "M";
        options.Load = &MarkerPiece;
        EXPECT_EQ(BuildSheetPage(BuildSheetModel(binding, c.Fams, c.PersId, false, &Defaults), options), c.Page);
    }
}

TEST(SheetPageText, DataIsEscapedAndNeverFillsALaterPlaceholder)
{
    TSheetModel model;
    model.HeadText = "Eine Familie. ";
    TSheetFamily family;
    TSheetLine name;
    name.Text = "<b>A & \"B\"</b>";
    name.Role = ESheetLineRole::Name;
    family.Partners[0].Lines.push_back(name);
    TSheetLine note;
    note.Text = "sagt [#Mutter]\r\nund 'mehr'";
    note.Role = ESheetLineRole::Text;
    family.Partners[0].Lines.push_back(note);
    TSheetLine wife = name;
    wife.Text = "Eva";
    family.Partners[1].Lines.push_back(wife);
    model.Families.push_back(family);
    model.CitedSources = {"[Kirchen & Bücher]"};
    model.ShownSources = model.CitedSources;

    TSheetPageOptions options;
    options.Scheme = "T";
    options.Load = [](const std::string&, const std::string& section) -> std::string {
        if (section == "PGR_Parent")
            return "V=[#VATER];K=[#VaterKommentare];M=[#Mutter];";
        if (section == "PGR_Source")
            return "<a href=\"[#Source.html]\">[#Source]</a>";
        return "";
    };
    const std::string page = BuildSheetPage(model, options);
    EXPECT_EQ(page, "V=&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt;;K=sagt &#91;#Mutter]<br>und &#39;mehr&#39;;M=Eva;"
                    "<a href=\"Kirchen__B_ue_cher.html\">&#91;Kirchen &amp; Bücher]</a>");
}

TEST_F(SheetPage, LinksLeadOnlyToPagesThatExist)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavlo-sheet-pages";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TSheetPageOptions options;
    options.Scheme = "T";
    options.PageFolder = folder.string();
    options.Load = [](const std::string&, const std::string& section) -> std::string {
        return section == "PGR_Child" ? "<p class=\"p\"><b><a href=\"[#Kind.html]\">[#Kind]</a></b></p>" : "";
    };
    const TSheetModel model = BuildSheetModel(binding, {KarlFamily}, 1, false, &Defaults);
    EXPECT_EQ(BuildSheetPage(model, options), "<p class=\"p\"><b>Paul Meier</b></p>");
    std::ofstream(folder / "PGR3.html") << "x";
    EXPECT_EQ(BuildSheetPage(model, options), "<p class=\"p\"><b><a href=\"PGR3.html\">Paul Meier</a></b></p>");
    std::filesystem::remove_all(folder);
}

// A person alone names the parents; the name leads to the parents' page
// only where there is one: in a book, where the book has it; without a
// book, where the page lies in the folder.
TEST_F(SheetPage, TheParentsOfAPersonAloneAreLinkedOnlyToAPageThatIsThere)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavlo-sheet-parents";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TSheetPageOptions options;
    options.Scheme = "T";
    options.PageFolder = folder.string();
    options.Load = [](const std::string&, const std::string& section) -> std::string {
        return section == "PGR_Child" ? "<td class=\"p\"><p><a href=\"[#KindEltern.html]\">[#KindEltern]</a></p></td>"
                                      : "";
    };
    const TSheetModel model = BuildSheetModel(binding, {}, 3, false, &Defaults);
    ASSERT_TRUE(model.Alone);
    const std::string plain = BuildSheetPage(model, options);
    EXPECT_EQ(plain.find("<a "), std::string::npos) << plain;
    EXPECT_NE(plain.find("Karl Meier"), std::string::npos) << plain;

    // A page in the folder from some earlier export does not count in a
    // book that lacks it.
    std::ofstream(folder / "PGR1.html") << "x";
    THtmlBookFiles book(folder.string());
    options.Files = &book;
    EXPECT_EQ(BuildSheetPage(model, options), plain);
    book.ReservePersonPage(1);
    EXPECT_NE(BuildSheetPage(model, options).find("<a href=\"PGR1.html\">"), std::string::npos);

    // Without a book the folder decides.
    options.Files = nullptr;
    EXPECT_NE(BuildSheetPage(model, options).find("<a href=\"PGR1.html\">"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST_F(SheetPage, StandardSetLeavesNoPlaceholder)
{
    const std::string saved = HTMLDir;
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    for (const TIntArray& fams : {TIntArray{KarlFamily}, TIntArray{17, 18, 19}, TIntArray{}}) {
        TSheetPageOptions options;
        options.Scheme = "Standard";
        options.Title = "Familie <Meier>";
        const TSheetModel model = BuildSheetModel(binding, fams, fams.empty() ? 4 : 1, false, &Defaults);
        std::string page = BuildSheetPage(model, options);
        // Only the to-the-top text is left for the taker of the page.
        const std::size_t top = page.find("[#NachObenTXT]");
        ASSERT_NE(top, std::string::npos);
        page.erase(top, 14);
        EXPECT_EQ(page.find("[#"), std::string::npos) << page;
        EXPECT_NE(page.find("<title>Familie &lt;Meier&gt;</title>"), std::string::npos);
    }
    HTMLDir = saved;
}

} // namespace
