/*
 * Tests reading tree-list files into a tree of nodes, and two searches over such a tree by node
 * text. The helpers build the fixed-size binary records the reader takes: a length byte, the text,
 * and four 32-bit values at the offsets from the header. Describe turns a loaded tree back into
 * indented lines for comparison. The fixture gives each test its own temporary folder and catches
 * message-box texts instead of showing them. The search tests check what SelectTreeNodeForCell
 * collects around the n-th node with a given text, and that the occurrence FindTreeNodeByText
 * counts selects the same node again.
 */
#include "kernel/tree_list_files.h"

#include "core/random.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/tests/family_tree_test_trees.h"
#include "services/message_box_hook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tavlo {
namespace {

using test::BuildTree;

// One record as the tree window writes it; the bytes it leaves undefined are
// filled with 0xAA so that a reader looking at them is caught.
struct TTestRecord {
    // Level, Woman, Man and Fam are written as 32-bit values. After loading, Describe shows Woman,
    // Man and Fam as the node's SecondPartnerID, FirstPartnerID and FamID: {"A", 0, 1, 2, 10}
    // becomes "A | 1 2 10 -1".
    std::string Text;
    int32_t Level;
    int32_t Woman = 1;
    int32_t Man = 2;
    int32_t Fam = 0;
    // A value such as 200, above 128, checks that the reader stops after 128 text bytes.
    int LengthByte = -1; // -1: the text's length
};

// Writes the value little-endian, byte i holding bits 8i to 8i+7: 258 becomes 02 01 00 00.
void PutInt32(std::string& out, std::size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

std::string RecordBytes(const TTestRecord& record)
{
    // Every byte starts as 0xAA, so any byte not written below keeps that marker. The length byte
    // goes at 0 and the text from byte 1.
    std::string out(TreeListRecordSize, '\xAA');
    out[0] = static_cast<char>(record.LengthByte >= 0 ? record.LengthByte : static_cast<int>(record.Text.size()));
    out.replace(1, record.Text.size(), record.Text);
    PutInt32(out, TreeListLevelOffset, record.Level);
    PutInt32(out, TreeListWomanOffset, record.Woman);
    PutInt32(out, TreeListManOffset, record.Man);
    PutInt32(out, TreeListFamilyOffset, record.Fam);
    return out;
}

std::string FileOf(const std::vector<TTestRecord>& records)
{
    std::string data;
    // Records follow one another with no header, so an empty list gives an empty file.
    for (const TTestRecord& r : records)
        data += RecordBytes(r);
    return data;
}

// The tree as lines: two blanks per level, text, the record's values.
std::vector<std::string> Describe(TTreeNodes& tree)
{
    std::vector<std::string> lines;
    // GetNext visits each parent before its children, which matches the order of the records in
    // the file. A node without a record shows only its indented text.
    for (TTreeNode* node = tree.GetFirstNode(); node; node = node->GetNext()) {
        std::string line(static_cast<std::size_t>(node->Level()) * 2, ' ');
        line += node->Text();
        if (const TPersIDFamIDRec* rec = node->Data())
            line += " | " + std::to_string(rec->SecondPartnerID) + " " + std::to_string(rec->FirstPartnerID) + " " +
                    std::to_string(rec->FamID) + " " + std::to_string(rec->NodeMark);
        lines.push_back(line);
    }
    return lines;
}

class TreeListFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name holds the run's random seed and the test's name, so each test gets its
        // own folder.
        EnsureQtApp();
        dir = std::filesystem::temp_directory_path() /
              ("tavlo_tree_list_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Every message box is answered with 1 instead of being shown, and its text is kept for
        // the checks.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        SetMessageBoxHook(nullptr);
        std::filesystem::remove_all(dir);
    }

    std::string Write(const std::string& name, const std::string& data)
    {
        const std::string path = (dir / name).string();
        // Binary mode writes every byte unchanged. The temporary stream is flushed and closed at
        // the end of the statement, before the path is handed to the reader.
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }

    std::filesystem::path dir;
    std::vector<std::string> messages;
    TTreeNodes tree;
};

TEST_F(TreeListFiles, RecordsBecomeNodesByTheirLevels)
{
    const std::string text127(127, 'a');
    // 128 bytes is the most the reader keeps, so this text fills it exactly with a whole two-byte
    // character at the end.
    const std::string text128 = std::string(126, 'b') + "\xC3\xA4"; // ends in a whole "ä"
    const std::string cut = std::string(126, 'c') + "\xC3\xA4\xE2\x82"; // "€" cut after two bytes
    struct Case {
        const char* name;
        std::vector<TTestRecord> records;
        std::vector<std::string> tree;
    };
    // A record may go one level deeper than the one before it, or back up any number of levels.
    // One that jumps deeper by more, that is negative, or that sits at 64 is skipped together with
    // its text. A first record at level 3 still becomes a root, and the next one at 4 becomes its
    // child.
    const Case cases[] = {
        {"levels 0 1 2 1 0",
         {{"A", 0, 1, 2, 10}, {"B", 1, 3, 3, 0}, {"C", 2, 4, 4, 0}, {"D", 1, 5, 5, 0}, {"E", 0, 6, 7, 11}},
         {"A | 1 2 10 -1", "  B | 3 3 0 -1", "    C | 4 4 0 -1", "  D | 5 5 0 -1", "E | 6 7 11 -1"}},
        {"a jump from 0 to 2 is skipped",
         {{"A", 0}, {"skipped", 2}, {"B", 1}},
         {"A | 1 2 0 -1", "  B | 1 2 0 -1"}},
        {"up several levels at once",
         {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 1}, {"F", 2}},
         {"A | 1 2 0 -1", "  B | 1 2 0 -1", "    C | 1 2 0 -1", "      D | 1 2 0 -1", "  E | 1 2 0 -1",
          "    F | 1 2 0 -1"}},
        {"a first record below level 0 is still a root, its children follow it",
         {{"A", 3}, {"B", 4}, {"C", 1}},
         {"A | 1 2 0 -1", "  B | 1 2 0 -1", "C | 1 2 0 -1"}},
        {"negative and too deep levels are skipped",
         {{"A", 0}, {"minus", -1}, {"deep", 64}, {"B", 1}},
         {"A | 1 2 0 -1", "  B | 1 2 0 -1"}},
        {"texts of 127 and 128 bytes are whole",
         {{text127, 0}, {text128, 0}},
         {text127 + " | 1 2 0 -1", text128 + " | 1 2 0 -1"}},
        {"a length byte above 128 reads 128 bytes",
         {{text128, 0, 1, 2, 0, 200}},
         {text128 + " | 1 2 0 -1"}},
        {"a character cut at the end is dropped",
         {{cut, 0}},
         {std::string(126, 'c') + "\xC3\xA4 | 1 2 0 -1"}},
        {"an empty text", {{"", 0}}, {" | 1 2 0 -1"}},
        {"an empty file", {}, {}},
    };
    for (const Case& c : cases) {
        // This leftover node appears in no expected tree, so loading must replace the tree's
        // contents. Every loaded node gets mark -1, and no case may raise a message.
        tree.AddChild(nullptr, "from before");
        LoadTreeListFile(tree, Write("tree.tvs", FileOf(c.records)));
        EXPECT_EQ(Describe(tree), c.tree) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
    }
}

TEST_F(TreeListFiles, ADamagedOrMissingFileIsReportedAndTheNodesReadStay)
{
    // The third record is cut to 100 bytes. A and B stay in the tree, and the short tail raises
    // one message naming the path.
    const std::string truncated = FileOf({{"A", 0}, {"B", 1}}) + RecordBytes({"C", 1}).substr(0, 100);
    const std::string path = Write("Baum.tva", truncated);
    LoadTreeListFile(tree, path);
    EXPECT_EQ(Describe(tree), (std::vector<std::string>{"A | 1 2 0 -1", "  B | 1 2 0 -1"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Baumansicht-Datei " + path +
                               " konnte nicht vollständig gelesen werden: Der letzte Eintrag ist unvollständig.");

    messages.clear();
    // The %s in the file name must appear literally in the message. The tree loaded just before
    // must end up empty.
    const std::string missing = (dir / "fehlt %s.tvs").string();
    LoadTreeListFile(tree, missing);
    EXPECT_EQ(tree.Count(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Baumansicht-Datei " + missing +
                               " konnte nicht vollständig gelesen werden: Die Datei ist nicht vorhanden.");

    messages.clear();
    // A folder exists but cannot be read as a file, so only the reason part of the message is
    // checked.
    LoadTreeListFile(tree, dir.string());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Die Datei kann nicht gelesen werden."), std::string::npos) << messages[0];
}

// R has two children whose subtrees hold an "X" each, the first one's first;
// the second "X" has a parent without a record.
void BuildSearchTree(TTreeNodes& tree)
{
    // Lines read "text | SecondPartnerID FirstPartnerID FamID", as in Describe. B has no numbers
    // and so no record.
    BuildTree(tree, {"R | 1 1 10", "  A | 2 3 11", "    X | 4 4 0", "      K1 | 5 5 0", "      K2 | 6 6 0",
                     "      K1 | 7 7 0", "    S | 8 8 0", "  B", "    X | 9 9 0", "    T | 10 10 0", "X | 11 11 0"});
}

TEST_F(TreeListFiles, SelectTreeNodeForCellCountsEqualTextsInPostOrder)
{
    BuildSearchTree(tree);
    TTreeNode* root = tree.GetFirstNode();
    struct Case {
        int32_t occurrence;
        std::string parentText;
        std::vector<std::string> texts;
        std::vector<int32_t> children, parents, siblings;
    };
    // Occurrence 0 is the X below A. Its children's texts are kept once each, so K1 is not
    // repeated, yet all three child records 5, 6 and 7 are kept. Its siblings are X itself and S,
    // ids 4 and 8. Occurrence 1 is the X below B.
    const Case cases[] = {
        {0, "A", {"K1", "K2"}, {5, 6, 7}, {2}, {4, 8}},
        // Its parent has no record: no parent text, but found all the same.
        {1, "", {}, {}, {}, {9, 10}},
    };
    for (const Case& c : cases) {
        std::string parentText = "old";
        int32_t counter = 0;
        std::vector<std::string> texts;
        TPersIDFamIDRecArray children, parents, siblings;
        SelectTreeNodeForCell(parentText, "X", root, 1, c.occurrence, 0, counter, texts, children, parents, siblings,
                              true);
        EXPECT_EQ(parentText, c.parentText) << c.occurrence;
        EXPECT_EQ(texts, c.texts) << c.occurrence;
        const auto firsts = [](const TPersIDFamIDRecArray& list) {
            std::vector<int32_t> ids;
            for (const TPersIDFamIDRec& rec : list) {
                ids.push_back(rec.SecondPartnerID);
                // Every record collected into the three lists must carry mark 0.
                EXPECT_EQ(rec.NodeMark, 0);
            }
            return ids;
        };
        EXPECT_EQ(firsts(children), c.children) << c.occurrence;
        EXPECT_EQ(firsts(parents), c.parents) << c.occurrence;
        EXPECT_EQ(firsts(siblings), c.siblings) << c.occurrence;
        ASSERT_NE(tree.Selected(), nullptr);
        EXPECT_EQ(tree.Selected()->Data()->SecondPartnerID, c.occurrence == 0 ? 4 : 9);
    }
    // The family record of A went to the parents with its family value.
    std::string parentText;
    int32_t counter = 0;
    std::vector<std::string> texts;
    TPersIDFamIDRecArray children, parents, siblings;
    // With the last argument false, A's whole record is checked: FirstPartnerID 3 and FamID 11
    // come along with it.
    SelectTreeNodeForCell(parentText, "X", root, 1, 0, 0, counter, texts, children, parents, siblings, false);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0].FirstPartnerID, 3);
    EXPECT_EQ(parents[0].FamID, 11);

    // Not there: nothing changes.
    texts = {"keep"};
    children.clear();
    parentText = "old";
    counter = 0;
    // Occurrence 2 does not exist. The parent text is emptied, texts and children stay untouched,
    // and counter ends at 2, the number of X nodes passed.
    SelectTreeNodeForCell(parentText, "X", root, 1, 2, 0, counter, texts, children, parents, siblings, false);
    EXPECT_EQ(parentText, "");
    EXPECT_EQ(texts, std::vector<std::string>{"keep"});
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(counter, 2);

    // A negative level tests only the start node itself: the root "X".
    counter = 0;
    // Starting at the top-level X beside R, level -1 matches that start node, whose id is 11.
    SelectTreeNodeForCell(parentText, "X", root->GetNextSibling(), -1, 0, 0, counter, texts, children, parents,
                          siblings, true);
    EXPECT_EQ(tree.Selected()->Data()->SecondPartnerID, 11);
}

// Every node is found again by the occurrence number that FindTreeNodeByText
// counts for it.
TEST_F(TreeListFiles, FindTreeNodeByTextGivesTheOccurrenceThatSelectsTheNodeAgain)
{
    // A fixed seed gives the same 301-node tree every run. With only the texts a, b and c, many
    // nodes share a text, so the occurrence number must tell them apart.
    RandomSeed(142);
    TTreeNode* root = tree.AddChildObject(nullptr, "R", {1, 1, 0, -1});
    std::vector<TTreeNode*> nodes{root};
    for (int32_t i = 0; i < 300; ++i) {
        TTreeNode* parent = nodes[static_cast<std::size_t>(RandomInt(static_cast<int32_t>(nodes.size())))];
        nodes.push_back(tree.AddChildObject(parent, std::string(1, static_cast<char>('a' + RandomInt(3))),
                                            {i + 2, i + 2, 0, -1}));
    }
    for (TTreeNode* node : nodes) {
        if (node == root)
            continue;
        // The root's children have tree Level 1 and are searched at depth 0.
        const int32_t depth = node->Level() - 1;
        // Starts far from any real depth, so the check below shows the search actually set it.
        int32_t foundDepth = -5;
        int32_t counter = 0;
        // The counter returned here is passed to SelectTreeNodeForCell as the occurrence to
        // select.
        ASSERT_TRUE(FindTreeNodeByText(node->Text(), node, root, foundDepth, depth, counter, 0));
        EXPECT_EQ(foundDepth, depth);
        std::string parentText;
        int32_t selectCounter = 0;
        std::vector<std::string> texts;
        TPersIDFamIDRecArray children, parents, siblings;
        SelectTreeNodeForCell(parentText, node->Text(), root, depth, counter, 0, selectCounter, texts, children,
                              parents, siblings, true);
        EXPECT_EQ(tree.Selected(), node) << node->Text() << " at depth " << depth << ", occurrence " << counter;
    }
    // Searching from the root itself (negative depth): the root is at -1.
    int32_t foundDepth = 0;
    int32_t counter = 0;
    // The last argument -1 searches from the root itself, which lies one level above depth 0.
    EXPECT_TRUE(FindTreeNodeByText("R", root, root, foundDepth, 0, counter, -1));
    EXPECT_EQ(foundDepth, -1);
    EXPECT_FALSE(FindTreeNodeByText("missing", root, root, foundDepth, 0, counter, -1));
}

} // namespace
} // namespace tavlo
