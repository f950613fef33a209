// The ornamental picture: motif list and motif file, the slot walk with its
// placed and fitted texts, and the dialog with its preview and its output.
#include "views/tree/tests/tree_test_support.h"

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_helpers.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "platform/ui/desktop_actions.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "tools/ornamental/ornamental_motif.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/get_ornamental_settings_form.h"
#include "views/tree/ornamental_slots.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tavlo::testing {
namespace {

// Person n has the parents 2n and 2n + 1 up to person 31: four full
// generations above person 1, numbered as an ancestor list numbers them.
std::string PedigreeSpace()
{
    // Every person gets names built from the number, a sex from its parity and a birth year; every
    // family links father 2n and mother 2n + 1 to child n.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int n = 1; n <= 31; ++n) {
        // The year is 2000 less 25 per generation less n mod 7: person 5 is in generation 2 (log2
        // 5 truncated), so 2000 - 50 - 5 = 1945; person 1 gets 1999.
        text += "0 @I" + std::to_string(n) + "@ INDI\n1 NAME Given" + std::to_string(n) + " /Sur" +
                std::to_string(n) + "/\n1 SEX " + (n % 2 == 0 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
                std::to_string(2000 - 25 * static_cast<int>(std::log2(n)) - n % 7) + "\n";
        // Persons 1 to 15 are children; 16 to 31 have no parents, which ends the pedigree four
        // generations above person 1.
        if (n <= 15)
            text += "1 FAMC @F" + std::to_string(n) + "@\n";
        // Person n is a spouse in family n / 2, so 2n and 2n + 1 both land in family n.
        if (n >= 2)
            text += "1 FAMS @F" + std::to_string(n / 2) + "@\n";
    }
    for (int n = 1; n <= 15; ++n)
        text += "0 @F" + std::to_string(n) + "@ FAM\n1 HUSB @I" + std::to_string(2 * n) + "@\n1 WIFE @I" +
                std::to_string(2 * n + 1) + "@\n1 CHIL @I" + std::to_string(n) + "@\n";
    return text + "0 TRLR\n";
}

// The walk order of the places up to the generation: the parents' lines of
// "P" first, "P" last; every other slot before its own parents.
void WalkOrder(const std::string& key, int gen, std::vector<std::string>& out)
{
    // A key longer than the generation count ends the branch; with gen 0 even P is skipped and
    // nothing is listed.
    if (static_cast<int>(key.size()) > gen)
        return;
    // P adds no letter, so its parents are V and M rather than PV and PM.
    const std::string base = key == "P" ? "" : key;
    if (key != "P")
        out.push_back(key);
    // Father line before mother line; with gen 2 the order is V, VV, VM, M, MV, MM, P.
    WalkOrder(base + "V", gen, out);
    WalkOrder(base + "M", gen, out);
    if (key == "P")
        out.push_back(key);
}

// The ancestor number of a slot key: P 1, then V doubles and M doubles plus one.
int KeyNumber(const std::string& key)
{
    int n = 1;
    if (key == "P")
        return n;
    // Left to right, each V doubles and each M doubles and adds one: MV gives 2 × 1 + 1 = 3, then
    // 2 × 3 = 6, the father of person 3.
    for (char c : key)
        n = 2 * n + (c == 'M' ? 1 : 0);
    return n;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps the text's line ends exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

void WritePicture(const std::string& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(240, 230, 200));
    // An assertion in a void helper ends only the helper, but a failed save still fails the test.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

class OrnamentalTest : public TTreeModelTest {
protected:
    // The base fixture runs first; OrnamentalDir then points at the test folder and goes back in
    // TearDown.
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        savedOrnamental = OrnamentalDir;
        OrnamentalDir = folder.Path();
        // A family the test command installs, by name.
        if (!FontFamilies().contains(QStringLiteral("DejaVu Sans")))
            GTEST_SKIP() << "the font family DejaVu Sans (package fonts-dejavu-core) is not installed";
        // The dialog and the size checks depend on the font's metrics, so one fixed family is used
        // throughout.
        fontName = QStringLiteral("DejaVu Sans");
        // Each message text is recorded and answered with reply, which a test may set before
        // opening the dialog.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            shown.push_back(request.Text);
            return reply;
        });
        // Records each file the program asks to open and reports success.
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        // The dialog goes first, while the hooks it may call are still set.
        form.reset();
        platform::SetOpenAddressHook(nullptr);
        PrinterChoiceHook() = nullptr;
        OrnamentalDir = savedOrnamental;
        TTreeModelTest::TearDown();
    }

    // A motif file with the common values given and, optionally, places.
    void Motif(const std::string& name, const std::string& common, const std::string& coordinates = "")
    {
        // The coordinates section is written only when places are given, so a motif can lack it.
        WriteText(folder.File(name), "[common]\n" + common + (coordinates.empty() ? "" : "[coordinates]\n" + coordinates));
    }

    // Draws every slot of the motif for the root with the recording seam.
    std::vector<TSlotLineDrawn> Walk(const std::string& motifFile, int32_t root, int32_t divisor = 1,
                                     int32_t fontSize = 10, TSlotTextOptions options = {})
    {
        const TIniFile motif(folder.File(motifFile));
        // Values are read from the common section and scaled by the divisor before slots are
        // placed.
        const TMotifValues values = ScaleMotif(ReadMotifCommon(motif), divisor);
        TOrnamentalSlots places(values, options);
        std::vector<TSlotLineDrawn> drawn;
        // The drawing seam records each line instead of painting it.
        places.DrawLine = [&drawn](QPainter&, const TSlotLineDrawn& line) { drawn.push_back(line); };
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter canvas(&image);
        QFont font(fontName);
        font.setPointSize(fontSize);
        canvas.setFont(font);
        // The walk starts at the root slot P with the given person; lines come back in drawing
        // order.
        places.DrawAncestorSlot(canvas, motif, "P", root, fontSize, values.TopOffset);
        return drawn;
    }

    // Consecutive lines of the same slot collapse into one key, so a two-line slot is listed once.
    static std::vector<std::string> Keys(const std::vector<TSlotLineDrawn>& drawn)
    {
        std::vector<std::string> keys;
        for (const TSlotLineDrawn& d : drawn)
            if (keys.empty() || keys.back() != d.Key)
                keys.push_back(d.Key);
        return keys;
    }

    std::string Ini() const { return CoreSettings().SysdataDir + "DEFAULTS.INI"; }

    // Made on first use and kept across Open calls, so a test can read its state after the dialog
    // has closed.
    TfrmGetOrnamentalSettingsForm& Form()
    {
        if (!form)
            form = std::make_unique<TfrmGetOrnamentalSettingsForm>();
        return *form;
    }

    // Opens the dialog for the person; inspect runs while it is shown, then
    // the button is clicked.
    int32_t Open(int32_t persId, std::function<void(TfrmGetOrnamentalSettingsForm&)> inspect = {},
                 const char* button = "btnOK")
    {
        TfrmGetOrnamentalSettingsForm& f = Form();
        // Runs once the dialog is shown; the click at its end is what lets the modal dialog
        // return.
        WhenModalShown([&f, inspect, button](QDialog*) {
            // The first paint computes the automatic size; the test acts after it.
            EXPECT_TRUE(QTest::qWaitFor([&f] { return f.FirstPaintDone; }, 60000));
            QCoreApplication::processEvents();
            if (inspect)
                inspect(f);
            ClickNamed(&f, button);
        });
        // The 8-point font is what the dialog starts from; GetOrnamentalSettings returns 1 after
        // OK and 2 after Cancel in these tests.
        QFont font(fontName);
        font.setPointSize(8);
        return f.GetOrnamentalSettings(font, persId);
    }

    bool Shown(const std::string& start) const
    {
        // A prefix match, since messages carry file names or reasons after a fixed start.
        for (const std::string& text : shown)
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }

    // A motif of two generations, two lines per slot, with pictures of the
    // given widths (preview copy, full picture).
    void TwoLineMotif(const std::string& name, int previewWidth, int fullWidth)
    {
        // Tiles of 600 × 240, with P below V and M and texts centred on their coordinates.
        Motif(name + ".DCR",
              "PictureFile=" + name + ".bmp\nTileWidth=600\nTileHeight=240\nLineCount=2\nGenCount=2\n"
              "CenterTextToCoord=TRUE\n",
              "P_x=600\nP_y=900\nV_x=300\nV_y=500\nM_x=900\nM_y=500\n");
        // The preview copy's name carries a leading underscore; both pictures keep a 5 : 3 shape,
        // so a width of 1000 gives 600 rows.
        WritePicture(folder.File("_" + name + ".bmp"), previewWidth, previewWidth * 3 / 5);
        WritePicture(folder.File(name + ".bmp"), fullWidth, fullWidth * 3 / 5);
    }

    TempFolder folder;
    TempFolder out;
    std::string savedOrnamental;
    QString fontName;
    // Answer given to every message box unless a test changes it.
    int reply = 1;
    std::vector<std::string> opened;
    std::unique_ptr<TfrmGetOrnamentalSettingsForm> form;
};

// ---- motif list and motif file ----------------------------------------------------

TEST_F(OrnamentalTest, MotifListSkipsForeignNamesAndListsEachDisplayNameOnce)
{
    // A missing folder and an empty folder both give an empty list.
    EXPECT_TRUE(LoadMotifList(folder.File("missing/"), {}).empty());
    EXPECT_TRUE(LoadMotifList(folder.Path(), {}).empty());

    // Files with mixed cases, a leading space or dot, a non-motif picture, plus a folder named
    // like a motif; only three entries are expected back.
    for (const char* name : {"Baum.DCR", "kranz.dcr", "acoldtree4.DCR", " AFEDER4.dcr", ".Hidden.DCR", "Bild.bmp",
                             "Zweig.Dcr", "Ast.DCR"})
        WriteText(folder.File(name), "[common]\n");
    std::filesystem::create_directory(folder.File("Ordner.DCR"));
    // Zweig and Ast show the same name; the way back leads to Ast.
    const TMotifTextLookup text = [](const std::string& section, const std::string& key, const std::string& def) {
        if (section == "EnCodeOrnamentalSchema" && (key == "Zweig.Dcr" || key == "Ast.DCR"))
            return std::string("Ast");
        if (section == "DeCodeOrnamentalSchema" && key == "Ast")
            return std::string("Ast.DCR");
        return def;
    };
    int steps = 0;
    // The callback counts progress steps while the folder is read.
    std::vector<std::string> list = LoadMotifList(folder.Path(), text, [&steps] { ++steps; });
    // Sorted because the folder order is not fixed.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"Ast", "Baum.DCR", "kranz.dcr"}));
    EXPECT_GE(steps, 7);
    // A display name maps back to its file through the decode section; a name without an entry is
    // itself the file name.
    EXPECT_EQ(MotifFileOfEntry("Ast", text), "Ast.DCR");
    EXPECT_EQ(MotifFileOfEntry("Baum.DCR", text), "Baum.DCR");
    EXPECT_EQ(MotifFileOfEntry("", text), "");
}

TEST_F(OrnamentalTest, MotifFileReadsDefaultsSwitchesAndPlainPictureNames)
{
    // A non-numeric tile width reads as 0; among the switches only true, in any case, counts, so
    // yes reads as false.
    Motif("a.DCR", "PictureFile=a.bmp\nTileWidth=abc\nTileHeight=90\nLineCount=2\nGenCount=3\n"
                   "CenterTextToCoord=true\nTileToTextCenter=yes\nAngelFactored=TrUe\n");
    const TMotifCommon c = ReadMotifCommon(TIniFile(folder.File("a.DCR")));
    EXPECT_EQ(c.PictureFile, "a.bmp");
    EXPECT_EQ(c.TileWidth, 0);
    EXPECT_EQ(c.TileHeight, 90);
    EXPECT_EQ(c.TileLeftDX, 0);
    EXPECT_EQ(c.LineCount, 2);
    EXPECT_EQ(c.GenCount, 3);
    EXPECT_TRUE(c.CenterTextToCoord);
    EXPECT_FALSE(c.TileToTextCenter);
    EXPECT_TRUE(c.AngelFactored);

    // A missing file gives zeros and false.
    const TMotifCommon none = ReadMotifCommon(TIniFile(folder.File("missing.DCR")));
    EXPECT_EQ(none.GenCount, 0);
    EXPECT_FALSE(none.AngelFactored);

    // Folder, prefix and name are joined as they stand.
    EXPECT_EQ(MotifPicturePath("/o/", "_", "a.bmp"), "/o/_a.bmp");
    // Parent steps, subfolders with either slash, drive prefixes, empty names and absolute paths
    // all give an empty path, so a picture name can only point inside its own folder.
    for (const char* bad : {"../a.bmp", "x/a.bmp", "x\\a.bmp", "C:a.bmp", "", "..", "/etc/a.bmp"})
        EXPECT_EQ(MotifPicturePath("/o/", "", bad), "") << bad;
}

// ---- slot walk --------------------------------------------------------------------

TEST_F(OrnamentalTest, WalkFillsSlotsInOrderWithTheRightAncestors)
{
    Use(PedigreeSpace());
    // Generation 6 asks for more than the four generations recorded, so the walk stops where the
    // parents end.
    for (int gen : {0, 1, 4, 6}) {
        Motif("g.DCR", "LineCount=1\nGenCount=" + std::to_string(gen) + "\n");
        const std::vector<TSlotLineDrawn> drawn = Walk("g.DCR", 1);
        std::vector<std::string> expected;
        if (gen > 0)
            WalkOrder("P", std::min(gen, 4), expected);
        EXPECT_EQ(Keys(drawn), expected) << gen;
        // Each slot shows the person its ancestor number names: key MV must show Given6.
        for (const TSlotLineDrawn& d : drawn)
            EXPECT_TRUE(d.Text.startsWith(QStringLiteral("Given%1 ").arg(KeyNumber(d.Key)))) << d.Key << " "
                                                                                              << d.Text.toStdString();
    }
    Motif("g.DCR", "LineCount=1\nGenCount=4\n");
    // A full four-generation walk with one line per slot draws 1 + 2 + 4 + 8 + 16 = 31 lines.
    EXPECT_EQ(Walk("g.DCR", 1).size(), 31u);
    EXPECT_EQ(Walk("g.DCR", 1).back().Key, "P");
}

TEST_F(OrnamentalTest, MissingParentsEndTheirLineAndSwitchParentsTurnsThem)
{
    Use(TreeSpace);
    Motif("g.DCR", "LineCount=1\nGenCount=3\n");
    // Otto Adler (7) has no recorded parents; Rolf Vogt (10) only a mother.
    EXPECT_EQ(Keys(Walk("g.DCR", 7)), (std::vector<std::string>{"P"}));
    // With only a mother the walk skips V and draws M.
    EXPECT_EQ(Keys(Walk("g.DCR", 10)), (std::vector<std::string>{"M", "P"}));
    // Karl (3): father Hans (1) without parents, mother Anna (2) with Otto and Ida.
    const std::vector<TSlotLineDrawn> karl = Walk("g.DCR", 3);
    // The father has no parents, so V ends there; the mother's parents fill MV and MM.
    EXPECT_EQ(Keys(karl), (std::vector<std::string>{"V", "M", "MV", "MM", "P"}));
    EXPECT_TRUE(karl[0].Text.startsWith(QStringLiteral("Hans Meier")));

    // Switching puts the mother into V with her parents in VV and VM, and the father into M.
    TSlotTextOptions switched;
    switched.SwitchParents = true;
    const std::vector<TSlotLineDrawn> turned = Walk("g.DCR", 3, 1, 10, switched);
    EXPECT_EQ(Keys(turned), (std::vector<std::string>{"V", "VV", "VM", "M", "P"}));
    EXPECT_TRUE(turned[0].Text.startsWith(QStringLiteral("Anna Adler")));
    EXPECT_TRUE(turned[1].Text.startsWith(QStringLiteral("Ida Roth")));
    EXPECT_TRUE(turned[3].Text.startsWith(QStringLiteral("Hans Meier")));
}

TEST_F(OrnamentalTest, SlotValuesComeFromTheCoordinateSection)
{
    Use(TreeSpace);
    // Without coordinates every slot stands at the offsets.
    Motif("n.DCR", "LineCount=1\nGenCount=1\nTileLeftDX=70\nTileTopDX=30\n");
    for (const TSlotLineDrawn& d : Walk("n.DCR", 3)) {
        // Without coordinates every slot gets the offsets, angle 0 and the walk's font size.
        EXPECT_EQ(d.Point, QPoint(70, 30)) << d.Key;
        EXPECT_EQ(d.Angle, 0.0);
        EXPECT_EQ(d.FontSize, 10);
    }
    // The divisor divides points and offsets; tenths turn 900 into 90
    // degrees, plain degrees take 90 as it is; a factor of 50 halves the
    // font of its slot only.
    const std::string places = "P_x=120\nP_y=60\nP_Angle=90\nV_x=606\nV_FontFact=50\nV_Angle=900\nM_Angle=-450\n";
    Motif("d.DCR", "LineCount=1\nGenCount=1\nTileLeftDX=12\n", places);
    Motif("t.DCR", "LineCount=1\nGenCount=1\nTileLeftDX=12\nAngelFactored=TRUE\n", places);
    // Divisor 6: P stands at 120 / 6 + 12 / 6 = 22 across and 60 / 6 = 10 down; V at 606 / 6 + 2 =
    // 103 across and 0 down, having no V_y.
    const std::vector<TSlotLineDrawn> degrees = Walk("d.DCR", 3, 6, 10);
    ASSERT_EQ(Keys(degrees), (std::vector<std::string>{"V", "M", "P"}));
    EXPECT_EQ(degrees[2].Point, QPoint(22, 10));
    EXPECT_EQ(degrees[2].Angle, 90.0);
    EXPECT_EQ(degrees[0].Point, QPoint(103, 0));
    // A factor of 50 halves 10 to 5 for V; M and P keep 10.
    EXPECT_EQ(degrees[0].FontSize, 5);
    EXPECT_EQ(degrees[1].FontSize, 10);
    EXPECT_EQ(degrees[2].FontSize, 10);
    // With AngelFactored set the same values count as tenths: 900 is 90, -450 is -45 and P's 90
    // becomes 9.
    const std::vector<TSlotLineDrawn> tenths = Walk("t.DCR", 3, 6, 10);
    EXPECT_EQ(tenths[0].Angle, 90.0);
    EXPECT_EQ(tenths[1].Angle, -45.0);
    EXPECT_EQ(tenths[2].Angle, 9.0);

    // Line counts outside 1 to 3 draw nothing.
    Motif("four.DCR", "LineCount=4\nGenCount=2\n");
    // Four lines per slot is outside the range, so nothing is drawn.
    EXPECT_TRUE(Walk("four.DCR", 3).empty());
}

TEST_F(OrnamentalTest, SlotTextsByLineCount)
{
    TPersRec p;
    p.GivenNames = "Karl Otto";
    p.Surname = "Meier";
    p.BirthDate = "1850";
    p.BirthPlace = "Hamburg";
    p.DeathDate = "1901";
    p.Occupation = "Bäcker";
    TSlotTextOptions o;
    o.AncestorCalculated = false;
    o.Occupation = true;
    // One line carries name, dates and the occupation after a colon.
    const std::vector<std::string> one = SlotTexts(p, 1, o);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NE(one[0].find("Karl Otto Meier"), std::string::npos);
    EXPECT_NE(one[0].find("1850"), std::string::npos);
    EXPECT_NE(one[0].find(": Bäcker"), std::string::npos);
    const std::vector<std::string> two = SlotTexts(p, 2, o);
    ASSERT_EQ(two.size(), 2u);
    // With two lines the dates leave the name line for a second line of their own.
    EXPECT_EQ(two[0].find("1850"), std::string::npos);
    EXPECT_EQ(two[1], GetLifeDatesLine(p, false));
    o.Places = true;
    o.ShortNames = true;
    // Places and short names: the given names shrink to the first name and initials, the surname
    // line takes the occupation and the third line the places.
    const std::vector<std::string> three = SlotTexts(p, 3, o);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], "Karl O.");
    EXPECT_EQ(three[1], "Meier: Bäcker");
    EXPECT_NE(three[2].find("Hamburg"), std::string::npos);
    // Line counts of 0 and 4 give no text.
    EXPECT_TRUE(SlotTexts(p, 0, o).empty());
    EXPECT_TRUE(SlotTexts(p, 4, o).empty());
}

// ---- start points -----------------------------------------------------------------

TEST_F(OrnamentalTest, StartPointsOfLinesNotCentred)
{
    TMotifValues m;
    m.LeftOffset = 5;
    TSlotGeometry g;
    g.X0 = 100;
    g.Y0 = 200;
    g.BoxHeight = 60;
    g.RaiseHeight = 16;
    g.TopOffset = 7;
    g.LineCount = 3;
    // Plain: the first line moved by the top offset.
    EXPECT_EQ(SlotLineStarts(m, g), (std::vector<QPoint>{{105, 207}, {105, 222}, {105, 237}}));
    // Raised: one text height above the point, then a quarter box apart.
    m.RaiseFirstLine = true;
    // Raised lines ignore the top offset: 200 - 16 = 184, then 60 / 4 = 15 apart.
    EXPECT_EQ(SlotLineStarts(m, g), (std::vector<QPoint>{{105, 184}, {105, 199}, {105, 214}}));
    g.LineCount = 2;
    // Two raised lines start at 180 and 200, 20 apart.
    EXPECT_EQ(SlotLineStarts(m, g), (std::vector<QPoint>{{105, 180}, {105, 200}}));
    g.LineCount = 1;
    // One raised line also starts at 180.
    EXPECT_EQ(SlotLineStarts(m, g), (std::vector<QPoint>{{105, 180}}));
    g.LineCount = 0;
    // No lines give no points.
    EXPECT_TRUE(SlotLineStarts(m, g).empty());
}

TEST_F(OrnamentalTest, CentredStartPointsFollowTheTurn)
{
    TMotifValues m;
    m.CenterText = true;
    m.LeftOffset = 3;
    for (int lines : {1, 2, 3}) {
        for (double angle : {0.0, 90.0, 180.0}) {
            TSlotGeometry g{400, 300, angle, 41, lines, 121, 19, 19, 2};
            // Degrees to radians.
            const double s = std::sin(angle * 0.017453292519943295);
            const double c = std::cos(angle * 0.017453292519943295);
            const int w2 = 60;
            const int q = 10;
            // The expected points are worked out here on their own: half of 121, rounded down to
            // 60, back along the turned line, and 9 above for one line; at 0 degrees one line
            // starts at 400 + 3 - 60 = 343 and 300 + 2 - 9 = 293.
            double x = lines == 1 ? -s * 9 - c * w2 : -c * w2 - s * (9.5 + q);
            double y = lines == 1 ? -c * 9 + s * w2 : s * w2 - c * (9.5 + q);
            std::vector<QPoint> expected;
            for (int k = 0; k < lines; ++k) {
                expected.emplace_back(400 + static_cast<int>(std::nearbyint(3 + x)),
                                      300 + static_cast<int>(std::nearbyint(2 + y)));
                const double step = lines == 2 ? 20 : q;
                x += s * step;
                y += c * step;
            }
            EXPECT_EQ(SlotLineStarts(m, g), expected) << lines << " lines at " << angle;
        }
    }
    // At 0 degrees one line is centred about the point.
    TSlotGeometry g{400, 300, 0, 41, 1, 120, 20, 20, 0};
    m.LeftOffset = 0;
    // Width 120: 60 left of 400 and 10 above 300.
    EXPECT_EQ(SlotLineStarts(m, g), (std::vector<QPoint>{{340, 290}}));
}

// ---- fit test and automatic size --------------------------------------------------

TEST_F(OrnamentalTest, FitTestAndAutomaticSize)
{
    Use(TreeSpace);
    QImage device(100, 100, QImage::Format_RGB32);
    QFont font(fontName);
    font.setPointSize(12);
    TPersRec otto;
    ASSERT_TRUE(TavloImport->GetPersByID(7, otto));
    const QString caption = QString::fromStdString(SlotTexts(otto, 1, {}).front());
    const QFontMetrics fm(font, &device);
    TMotifValues m;
    m.LineCount = 1;
    m.GenCount = 1;
    // The tile is exactly as high and as wide as the single caption at 12 points.
    m.TileHeight = fm.height();
    m.TileWidth = fm.horizontalAdvance(caption);
    EXPECT_TRUE(TOrnamentalSlots(m, {}).TextsFitSlots(font, &device, "P", 7));
    // One pixel narrower, or one pixel lower below, and the caption no longer fits.
    m.TileWidth -= 1;
    EXPECT_FALSE(TOrnamentalSlots(m, {}).TextsFitSlots(font, &device, "P", 7));
    m.TileWidth += 1;
    m.TileHeight -= 1;
    EXPECT_FALSE(TOrnamentalSlots(m, {}).TextsFitSlots(font, &device, "P", 7));

    // The size found fits and one more does not.
    m.TileWidth = 300;
    m.TileHeight = 200;
    m.GenCount = 2;
    const TOrnamentalSlots places(m, {});
    // The largest size at which person 3's slots fit, with 5 as the given size; probing size and
    // size + 1 pins it exactly.
    const int32_t size = places.AutoFontSize(font, &device, 3, 5);
    ASSERT_GT(size, 1);
    QFont probe = font;
    probe.setPointSize(size);
    EXPECT_TRUE(places.TextsFitSlots(probe, &device, "P", 3));
    probe.setPointSize(size + 1);
    EXPECT_FALSE(places.TextsFitSlots(probe, &device, "P", 3));

    // Nothing can fail: the count ends at its bound and the size stays.
    TMotifValues noGenerations = m;
    noGenerations.GenCount = 0;
    TMotifValues fourLines = m;
    fourLines.LineCount = 4;
    TMotifValues endless = m;
    endless.TileWidth = 100000;
    endless.TileHeight = 100000;
    // No generations, an out-of-range line count or huge tiles: each returns the given 17.
    for (const TMotifValues& none : {noGenerations, fourLines, endless})
        EXPECT_EQ(TOrnamentalSlots(none, {}).AutoFontSize(font, &device, 3, 17), 17);
    // Person 0 also leaves the given size.
    EXPECT_EQ(TOrnamentalSlots(m, {}).AutoFontSize(font, &device, 0, 9), 9);
}

// ---- dialog -----------------------------------------------------------------------

TEST_F(OrnamentalTest, DialogPreviewDivisorAndFullSizeFont)
{
    Use(TreeSpace);
    // Klein has a 1000-wide preview and a 1200-wide full picture; Gross a 4000-wide preview and
    // picture.
    TwoLineMotif("Klein", 1000, 6000 / 5);
    TwoLineMotif("Gross", 4000, 4000);
    {
        TIniFile ini(Ini());
        ini.WriteString("Ornamental", "Schema", "Klein.DCR");
        // A font name that is not installed leaves the first entry of the font list selected.
        ini.WriteString("Ornamental", "FontName", "No Such Font Anywhere");
        ini.WriteString("Ornamental", "OutPutFile", out.File("k.bmp"));
    }
    int32_t divisorSmall = 0;
    int32_t divisorLarge = 0;
    QSize largePreview;
    std::vector<TSlotLineDrawn> drawn;
    ASSERT_EQ(Open(3,
                   [&](TfrmGetOrnamentalSettingsForm& f) {
                       EXPECT_EQ(f.cbxFontName->currentIndex(), 0);
                       EXPECT_EQ(f.ListBox->currentItem()->text(), QStringLiteral("Klein.DCR"));
                       divisorSmall = f.PreviewDivisor;
                       EXPECT_EQ(f.PreviewPicture().width(), 1000);
                       f.ListBox->setCurrentRow(0); // Gross.DCR, sorted first
                       divisorLarge = f.PreviewDivisor;
                       // The wide preview shows scaled down to 1000 × 600 with the divisor 4.
                       largePreview = f.PreviewPicture().size();
                       f.ListBox->setCurrentRow(1);
                       // Size 8 is entered while the Klein motif is selected.
                       f.edtFontSize->setText(QStringLiteral("8"));
                       f.DrawLineHook = [&drawn](QPainter&, const TSlotLineDrawn& l) { drawn.push_back(l); };
                   }),
              1);
    EXPECT_EQ(divisorSmall, 6);
    EXPECT_EQ(divisorLarge, 4);
    EXPECT_EQ(largePreview, QSize(1000, 600));
    QFont chosen;
    Form().GetChosenFont(chosen);
    // The output font is the entered size times the preview divisor: 8 × 6 = 48.
    EXPECT_EQ(chosen.pointSize(), 48);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().FontSize, 48);
    // The full picture was written and the ready question asked.
    QImage written(QString::fromStdString(out.File("k.bmp")), "BMP");
    // The full picture is written at its own size, not the preview's.
    EXPECT_EQ(written.size(), QSize(1200, 720));
    EXPECT_TRUE(Shown("Die Schmuckansicht ist nun fertig"));
    EXPECT_TRUE(opened.empty()); // the question was answered No
}

TEST_F(OrnamentalTest, DialogOutputFormatsByExtension)
{
    Use(TreeSpace);
    TwoLineMotif("Klein", 600, 1200);
    struct Case {
        std::string stored;
        std::string written;
        const char* magic;
    };
    // An unsupported extension is written as a bitmap with .BMP appended plus a message; pdf and
    // bmp go out as named.
    for (const Case& c : {Case{"x.pdf", "x.pdf", "%PDF"}, Case{"x.jpg", "x.jpg.BMP", "BM"},
                          Case{"y.BMP", "y.BMP", "BM"}}) {
        shown.clear();
        TIniFile(Ini()).WriteString("Ornamental", "OutPutFile", out.File(c.stored));
        // The ready question is answered with yes, so each written file is opened.
        reply = mrYes;
        ASSERT_EQ(Open(3), 1) << c.stored;
        std::string data;
        ASSERT_TRUE(ReadWholeFile(out.File(c.written), data)) << c.written;
        EXPECT_EQ(data.rfind(c.magic, 0), 0u) << c.written;
        EXPECT_FALSE(Form().SaveFailed);
        EXPECT_EQ(opened.back(), out.File(c.written));
        EXPECT_EQ(Shown("Die Dateiendung war ungültig"), c.stored == "x.jpg");
    }
    // The unsupported name itself is never written.
    EXPECT_FALSE(FileExists(out.File("x.jpg")));
}

TEST_F(OrnamentalTest, DialogSaveFailureKeepsTheOldFile)
{
    Use(TreeSpace);
    TwoLineMotif("Klein", 600, 1200);
    const std::string target = out.File("keep.bmp");
    WriteText(target, "old picture");
    TIniFile(Ini()).WriteString("Ornamental", "OutPutFile", target);
    // Every write fails while the hook is set.
    SetWriteFaultHook([](const std::string&) { return false; });
    const int32_t result = Open(3);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(result, 1);
    // The dialog still returns 1 but records the failure and reports it instead of announcing the
    // finished picture.
    EXPECT_TRUE(Form().SaveFailed);
    EXPECT_TRUE(Shown("Es kam zu einem Fehler beim Speichern"));
    EXPECT_FALSE(Shown("Die Schmuckansicht ist nun fertig"));
    std::string data;
    ASSERT_TRUE(ReadWholeFile(target, data));
    EXPECT_EQ(data, "old picture");
}

TEST_F(OrnamentalTest, DialogWithoutMotifOrPictureWritesNothing)
{
    Use(TreeSpace);
    // With no motif in the folder the dialog has nothing to make a picture from.
    TIniFile(Ini()).WriteString("Ornamental", "OutPutFile", out.File("none.bmp"));
    EXPECT_EQ(Open(3), 1);
    EXPECT_TRUE(Shown("Fehler bei der Erstellung der Schmuckansicht"));
    EXPECT_FALSE(FileExists(out.File("none.bmp")));

    // A motif whose picture lies outside its folder counts as missing.
    shown.clear();
    WritePicture(out.File("outside.bmp"), 300, 200);
    // A picture name reaching the output folder through "..": the preview stays empty and the
    // picture counts as missing.
    Motif("Weg.DCR", "PictureFile=../" + std::filesystem::path(out.Path()).parent_path().filename().string() +
                         "/outside.bmp\nLineCount=1\nGenCount=1\n");
    EXPECT_EQ(Open(3, [](TfrmGetOrnamentalSettingsForm& f) { EXPECT_TRUE(f.PreviewPicture().isNull()); }), 1);
    EXPECT_TRUE(Shown("Fehler bei der Erstellung der Schmuckansicht"));
    EXPECT_FALSE(FileExists(out.File("none.bmp")));
}

TEST_F(OrnamentalTest, DialogCancelStoresNothingAndOkWritesTheSection)
{
    Use(TreeSpace);
    TwoLineMotif("Klein", 600, 1200);
    // A motif without generations: the automatic size of the first paint
    // leaves the size as it is.
    Motif("Leer.DCR", "PictureFile=Klein.bmp\nLineCount=1\nGenCount=0\n");
    TIniFile(Ini()).WriteString("Ornamental", "Schema", "Leer.DCR");
    // An unreadable stored size raises a message when the dialog opens.
    TIniFile(Ini()).WriteString("Ornamental", "FontSize", "abc");
    EXPECT_EQ(Open(3,
                   [](TfrmGetOrnamentalSettingsForm& f) {
                       f.cbxOccupation->click();
                       f.cbxFontBold->click();
                   },
                   "btnCancel"),
              2);
    EXPECT_TRUE(Shown("Ungültiger Wert für die Schriftgrösse!"));
    {
        const TIniFile ini(Ini());
        // Cancel returned 2 and stored nothing: the section keeps only the two keys the test
        // wrote.
        EXPECT_EQ(ini.ReadSection("Ornamental"), (std::vector<std::string>{"Schema", "FontSize"}));
    }
    QFont font;
    Form().GetChosenFont(font);
    // The size stays at the 8 points the dialog was given.
    EXPECT_EQ(font.pointSize(), 8);

    TIniFile(Ini()).WriteString("Ornamental", "FontSize", "9");
    TIniFile(Ini()).WriteString("Ornamental", "Schema", "Klein.DCR");
    TIniFile(Ini()).WriteString("Ornamental", "FontName", fontName.toStdString());
    const std::string target = out.File("o.bmp");
    EXPECT_EQ(Open(3,
                   [&](TfrmGetOrnamentalSettingsForm& f) {
                       f.cbxOccupation->click();
                       f.cbxFontBold->click();
                       f.edtFontSize->setText(QStringLiteral("9"));
                       f.edtFileName->setText(QString::fromStdString(target));
                   }),
              1);
    const TIniFile ini(Ini());
    // OK writes the whole section in this order, with the clicked options and the entered name and
    // size.
    const std::vector<std::string> expected = {
        "Schema=Klein.DCR",
        "FontSize=9", // scaled only for the output, stored as chosen
        "FontName=" + fontName.toStdString(),
        "FontColor=0",
        "FontBold=TRUE",
        "FontItalic=FALSE",
        "FontUnderline=FALSE",
        "FontStrikeout=FALSE",
        "Occupation=true",
        "Places=false",
        "OutPutFile=" + target,
        "SingleFile=true",
        "Stretched=false",
    };
    EXPECT_EQ(ini.ReadSectionValues("Ornamental"), expected);
}

TEST_F(OrnamentalTest, PrintPlansAndOneJobOfPieces)
{
    using P = TfrmGetOrnamentalSettingsForm;
    // With 2 the picture is cut into 2 × 2 landscape pieces of 4000 × 3000.
    const P::TPrintPlan four = P::PlanPrint(8000, 6000, 2);
    EXPECT_TRUE(four.Landscape);
    EXPECT_EQ(four.Pieces, (std::vector<QRect>{QRect(0, 0, 4000, 3000), QRect(4000, 0, 4000, 3000),
                                              QRect(0, 3000, 4000, 3000), QRect(4000, 3000, 4000, 3000)}));
    // With 1 it is cut into two upright halves side by side.
    const P::TPrintPlan two = P::PlanPrint(8000, 6000, 1);
    EXPECT_FALSE(two.Landscape);
    EXPECT_EQ(two.Pieces, (std::vector<QRect>{QRect(0, 0, 4000, 6000), QRect(4000, 0, 4000, 6000)}));
    // With 3 there are four columns of 2000 and two rows; the column left over from 8001 goes to
    // the last piece of the first row.
    const P::TPrintPlan eight = P::PlanPrint(8001, 6000, 3);
    ASSERT_EQ(eight.Pieces.size(), 8u);
    EXPECT_EQ(eight.Pieces[3], QRect(6000, 0, 2001, 3000));
    EXPECT_EQ(eight.Pieces[4], QRect(0, 3000, 2000, 3000));
    // With 0 the plan is portrait.
    EXPECT_FALSE(P::PlanPrint(600, 800, 0).Landscape);

    Use(TreeSpace);
    TwoLineMotif("Klein", 600, 800);
    std::vector<bool> orientations;
    // The recording printer lives as long as the dialog's print: read it there.
    std::vector<std::string> calls;
    std::size_t pages = 0;
    // Records the orientation asked for and returns a recording printer whose destructor copies
    // its calls and page count into the test's variables.
    PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        orientations.push_back(landscape);
        struct Keeper : TRecordingPrinter {
            Keeper(std::vector<std::string>& c, std::size_t& n) : TRecordingPrinter(100), calls(c), count(n) {}
            ~Keeper() override
            {
                calls = Calls;
                count = Pages.size();
            }
            std::vector<std::string>& calls;
            std::size_t& count;
        };
        return std::make_unique<Keeper>(calls, pages);
    };
    EXPECT_EQ(Open(3,
                   [](TfrmGetOrnamentalSettingsForm& f) {
                       f.rbtPrint->click();
                       // Printing on 2 pages per side asks once for landscape and makes four pages
                       // in one document.
                       f.SetPrintPages(2);
                   }),
              1);
    EXPECT_EQ(orientations, (std::vector<bool>{true}));
    EXPECT_EQ(pages, 4u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginDoc"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndDoc"), 1);
    // Printing stores SingleFile as false.
    EXPECT_EQ(TIniFile(Ini()).ReadString("Ornamental", "SingleFile", ""), "false");
}

// ---- our motif ----------------------------------------------------------------------

TEST_F(OrnamentalTest, OurMotifFillsItsThirtyOneSlots)
{
    // The program's own motif: full picture 3600 × 2400 and preview 600 × 400.
    ASSERT_TRUE(WriteOrnamentalMotif(folder.Path()));
    QImageReader full(QString::fromStdString(folder.File("Einfach.bmp")));
    EXPECT_EQ(full.size(), QSize(3600, 2400));
    QImageReader preview(QString::fromStdString(folder.File("_Einfach.bmp")));
    EXPECT_EQ(preview.size(), QSize(600, 400));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder.File("Einfach.bmp"), bytes));
    ASSERT_GT(bytes.size(), 30u);
    // Offset 28 of a bitmap holds its bits per pixel.
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24u); // bits per pixel

    Use(PedigreeSpace());
    EXPECT_EQ(LoadMotifList(folder.Path(), {}), (std::vector<std::string>{"Einfach.DCR"}));
    // Divisor 6 maps 3600 × 2400 onto the 600 × 400 preview; 31 slots of two lines give 62 lines,
    // all inside it.
    const std::vector<TSlotLineDrawn> drawn = Walk("Einfach.DCR", 1, 6, 8);
    EXPECT_EQ(drawn.size(), 62u);
    for (const TSlotLineDrawn& d : drawn) {
        EXPECT_GE(d.Point.x(), 0);
        EXPECT_LT(d.Point.x(), 600);
        EXPECT_GE(d.Point.y(), 0);
        EXPECT_LT(d.Point.y(), 400);
    }
}

TEST_F(OrnamentalTest, ScreenshotsOfOurMotif)
{
    ASSERT_TRUE(WriteOrnamentalMotif(folder.Path()));
    Use(PedigreeSpace());
    TIniFile(Ini()).WriteString("Ornamental", "OutPutFile", out.File("full.bmp"));
    EXPECT_EQ(Open(1,
                   [](TfrmGetOrnamentalSettingsForm& f) {
                       // Automatic size first, so the grab shows the filled preview.
                       f.btnFontSizeAutoClick();
                       QCoreApplication::processEvents();
                       f.grab().save(QCoreApplication::applicationDirPath() + "/ornamental_dialog.png");
                   }),
              1);
    QImage full(QString::fromStdString(out.File("full.bmp")), "BMP");
    ASSERT_EQ(full.size(), QSize(3600, 2400));
    // Kept at half size for a look.
    full.scaled(1800, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(QCoreApplication::applicationDirPath() + "/ornamental_picture.png");
}

TEST_F(OrnamentalTest, RoyalPedigreeOnOurMotif)
{
    // The corpus file is optional; without it the test is skipped.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t charles = 0;
    // The first id whose names match ends the search; ids stop below 5000.
    for (int32_t id = 1; id < 5000 && charles == 0; ++id) {
        TPersRec p;
        if (binding.GetPersByID(id, p) && p.GivenNames == "Charles Philip Arthur" && p.Surname == "Windsor")
            charles = id;
    }
    ASSERT_GT(charles, 0);
    ASSERT_TRUE(WriteOrnamentalMotif(folder.Path()));
    const std::string pdf = QCoreApplication::applicationDirPath().toStdString() + "/ornamental_royal.pdf";
    TIniFile(Ini()).WriteString("Ornamental", "OutPutFile", pdf);
    std::vector<TSlotLineDrawn> drawn;
    EXPECT_EQ(Open(charles,
                   [&drawn](TfrmGetOrnamentalSettingsForm& f) {
                       f.btnFontSizeAutoClick();
                       QCoreApplication::processEvents();
                       f.grab().save(QCoreApplication::applicationDirPath() + "/ornamental_royal_dialog.png");
                       // Only the full-size drawing counts, not a later preview.
                       f.DrawLineHook = [&drawn, &f](QPainter& canvas, const TSlotLineDrawn& l) {
                           if (f.PreviewDivisor == 1)
                               drawn.push_back(l);
                           // The hook still draws each line, so the output keeps its text.
                           TextOutRotated(canvas, l.Point, l.Angle, l.Text);
                       };
                   }),
              1);
    EXPECT_FALSE(Form().SaveFailed);
    // 62 lines are 31 slots of two lines.
    EXPECT_EQ(drawn.size(), 62u); // his four generations are all recorded
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed";
    // Renders the PDF at 40 dots per inch next to the executable, when the tool is installed.
    EXPECT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                           QString::fromStdString(pdf),
                                           QCoreApplication::applicationDirPath() + "/ornamental_royal"}),
              0);
}

} // namespace
} // namespace tavlo::testing
