// Template pieces of the HTML exports and the tiles of the decorated chart,
// read from temporary HTML and PIC folders: line breaks, recolouring, the
// messages and errors of missing pieces, the tile suffixes and their
// fall-back, and the schema check.
#include "kernel/html_templates.h"

#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

class HtmlTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        savedHtml = HTMLDir;
        savedPic = PicDir;
        savedColors = StammBaumColors;
        HTMLDir = dir.Path();
        PicDir = dir.Path();
        UseLocalSettingsForHTML = false;
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        HTMLDir = savedHtml;
        PicDir = savedPic;
        StammBaumColors = savedColors;
        UseLocalSettingsForHTML = false;
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
    }

    // A tile of the given width, saved in a format the name does not tell.
    void WriteTile(const std::string& name, int width, const char* format = "PNG")
    {
        QImage tile(width, 4, QImage::Format_RGB32);
        tile.fill(Qt::darkGreen);
        ASSERT_TRUE(tile.save(QString::fromStdString(dir.File(name)), format));
    }

    TempFolder dir;
    std::vector<std::string> messages;
    std::string savedHtml;
    std::string savedPic;
    TStammBaumColors savedColors;
};

TEST_F(HtmlTemplates, PieceComesBackAsStoredWithCrLfLines)
{
    const std::string stored = "<html>\n<body BGCOLOR=\"LIGHTYELLOW\" style=\"color:#000066\">\r\n"
                               "[#NAME] M\xC3\xBCller\rend\n\n\tlast";
    Write("Standard_PGR_Head.html", stored);
    EXPECT_EQ(LoadHtmlTemplate("Standard", "PGR_Head"),
              "<html>\r\n<body BGCOLOR=\"LIGHTYELLOW\" style=\"color:#000066\">\r\n"
              "[#NAME] M\xC3\xBCller\r\nend\r\n\r\n\tlast\r\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(HtmlTemplates, PieceIsRecolouredInAnyLetterCase)
{
    EXPECT_EQ(HtmlColor(12058623), "#FFFFB7");
    EXPECT_EQ(HtmlColor(16711680), "#0000FF");
    EXPECT_EQ(HtmlColor(0x123456), "#563412");
    UseLocalSettingsForHTML = true;
    StammBaumColors.BackGround = 12058623;
    StammBaumColors.PersonFont = 16711680;
    struct {
        const char* Stored;
        const char* Loaded;
    } const cases[] = {
        {"<td BGCOLOR=\"LIGHTYELLOW\">", "<td bgcolor=\"#FFFFB7\">\r\n"},
        {"<td bgcolor=\"#ffffe0\"><tr bgcolor=\"#FFFFE8\">", "<td bgcolor=\"#FFFFB7\"><tr bgcolor=\"#FFFFB7\">\r\n"},
        {"a{color:#000066} b{COLOR:#000099} c{color:#0005A3} d{color:#666666}",
         "a{color:#0000FF} b{color:#0000FF} c{color:#0000FF} d{color:#0000FF}\r\n"},
        {"bgcolor=\"white\" color:#000000", "bgcolor=\"white\" color:#000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        Write("Blau_KEK_Head.html", c.Stored);
        EXPECT_EQ(LoadHtmlTemplate("Blau", "KEK_Head"), c.Loaded);
    }
}

TEST_F(HtmlTemplates, MissingOrEmptyPieceStopsTheExport)
{
    EXPECT_THROW(
        {
            try {
                LoadHtmlTemplate("Standard", "KEK_End");
            } catch (const ETemplateFileError& e) {
                EXPECT_STREQ(e.what(), "Process terminated, please check file!");
                throw;
            }
        },
        ETemplateFileError);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Standard_KEK_End.html"), std::string::npos);

    // An empty file is read without a message, but gives no piece either.
    messages.clear();
    Write("Standard_KEK_Separator.html", "");
    EXPECT_THROW(LoadHtmlTemplate("Standard", "KEK_Separator"), ETemplateFileError);
    EXPECT_TRUE(messages.empty());

    // A set name that reaches out of the template folder reads nothing,
    // even where a file of that name lies.
    Write("Standard_DEFAULT.html", "<p>");
    std::filesystem::create_directory(dir.File("HTML"));
    HTMLDir = dir.File("HTML") + "/";
    EXPECT_THROW(LoadHtmlTemplate("../Standard", "DEFAULT"), ETemplateFileError);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(HtmlTemplates, TileSuffixFollowsTheGenerationSteps)
{
    const std::pair<int32_t, const char*> cases[] = {{-1, ""},   {0, "00"},  {7, "07"},  {11, "11"}, {12, "11"},
                                                     {13, "12"}, {15, "12"}, {16, "13"}, {19, "13"}, {20, "14"},
                                                     {63, "14"}, {64, ""},   {-2, ""}};
    for (const auto& [generation, suffix] : cases)
        EXPECT_EQ(ChartTileSuffix(generation), suffix) << generation;
}

TEST_F(HtmlTemplates, TileIsLoadedWithItsSuffixOrTheBareName)
{
    WriteTile("Eiche_TextN11.tvp", 11);
    WriteTile("Eiche_TextN.tvp", 5, "JPEG");
    WriteTile("Eiche_I_TextN03.tvp", 3, "BMP");
    struct {
        int32_t Generation;
        bool Inverted;
        int Width;
    } const cases[] = {
        {12, false, 11}, // suffix "11"
        {-1, false, 5},  // the bare name
        {4, false, 5},   // "Eiche_TextN04.tvp" is missing: the bare name
        {99, false, 5},  // outside the table: as -1
        {3, true, 3},    // the inverted set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Generation);
        QImage picture;
        LoadChartTile("Eiche", "TextN", picture, c.Generation, c.Inverted);
        EXPECT_EQ(picture.width(), c.Width);
    }
    // Neither file: the picture stays as it was.
    QImage picture(7, 7, QImage::Format_RGB32);
    LoadChartTile("Eiche", "Cross4N", picture, 0, true);
    EXPECT_EQ(picture.width(), 7);
    EXPECT_TRUE(messages.empty());

    // A file that is no picture is reported and changes nothing either.
    Write("Eiche_StartN.tvp", "no picture");
    LoadChartTile("Eiche", "StartN", picture, 0, false);
    EXPECT_EQ(picture.width(), 7);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Eiche_StartN.tvp"), std::string::npos);
}

TEST_F(HtmlTemplates, SchemaCheckStopsAtTheFirstMissingFile)
{
    Write("Eiche_TextN.tvp", "x");
    Write("Eiche_StartN.tvp", "x");
    int tests = 0;
    const auto counted = [&](const std::string& name) {
        ++tests;
        return std::ifstream(name).good();
    };
    EXPECT_TRUE(ChartTemplatesExist("Eiche", {"TextN", "StartN"}, counted));
    EXPECT_EQ(tests, 2);
    tests = 0;
    EXPECT_FALSE(ChartTemplatesExist("Eiche", {"TextN", "Cross4N", "StartN", "DistVertN"}, counted));
    EXPECT_EQ(tests, 2);
    tests = 0;
    EXPECT_TRUE(ChartTemplatesExist("Eiche", {}, counted));
    EXPECT_EQ(tests, 0);
    // The program's own file test.
    EXPECT_TRUE(ChartTemplatesExist("Eiche", {"TextN", "StartN"}));
    EXPECT_FALSE(ChartTemplatesExist("Buche", {"TextN"}));
}

} // namespace
