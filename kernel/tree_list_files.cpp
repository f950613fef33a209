/*
 * Reads and writes the tree-view file, a run of fixed-size binary records, each holding a
 * length-prefixed text, a level and three numbers, all as little-endian 32-bit integers. Loading
 * decodes each complete record and passes it to TTreeListBuilder, which turns the levels into
 * parent links. FillTreeFromItems feeds the same builder from items in memory. Saving flattens the
 * tree with TreeListItems and packs it with EncodeTreeList before one write. SelectTreeNodeForCell
 * and FindTreeNodeByText walk the tree in post-order and count same-text nodes through a counter
 * the caller owns.
 */
#include "kernel/tree_list_files.h"

#include "core/file_io.h"
#include "core/messages.h"
#include "core/utf8.h"
#include "services/my_message_dlg_form.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace tavlo {

namespace {

// Assembles the four bytes low byte first, then casts. Example: FF FF FF FF gives -1.
int32_t ReadInt32LE(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// A writer that cut a text at its byte limit may have split the last
// character; its first bytes are dropped so the text stays valid UTF-8.
void DropIncompleteLastCharacter(std::string& text)
{
    // Steps back over at most three trailing continuation bytes (10xxxxxx), the most a UTF-8 lead
    // byte can have after it.
    std::size_t start = text.size();
    std::size_t continuation = 0;
    while (start > 0 && continuation < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    // An empty text, or one holding only continuation bytes, is left as it is.
    if (start == 0)
        return;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    // Example: a three-byte lead followed by one continuation byte needs 3 bytes but has 2, so
    // both are dropped. An ASCII last byte fails the lead test, and the text stays unchanged.
    if ((lead & 0xC0) == 0xC0 && static_cast<std::size_t>(Utf8SequenceLength(lead)) > continuation + 1)
        text.resize(start - 1);
}

// One decoded record. Rec's fourth member is -1 both from the file and from FillTreeFromItems.
struct TTreeListRecord {
    std::string Text;
    int32_t Level = 0;
    TPersIDFamIDRec Rec;
};

TTreeListRecord DecodeTreeListRecord(const unsigned char* p)
{
    TTreeListRecord record;
    // Capping the length byte at the text field's size keeps the copy from running into the level
    // bytes.
    const std::size_t length = std::min<std::size_t>(p[0], TreeListTextBytes);
    record.Text.assign(reinterpret_cast<const char*>(p + 1), length);
    DropIncompleteLastCharacter(record.Text);
    record.Level = ReadInt32LE(p + TreeListLevelOffset);
    // The woman, man and family numbers, in that order; the fourth member is -1.
    record.Rec = {ReadInt32LE(p + TreeListWomanOffset), ReadInt32LE(p + TreeListManOffset),
                  ReadInt32LE(p + TreeListFamilyOffset), -1};
    return record;
}

// "%s" by "%s", each replaced once, in order; replaced texts are not looked
// into again.
std::string FillPlaceholders(const std::string& pattern, std::initializer_list<std::string_view> values)
{
    std::string result;
    std::size_t from = 0;
    // Example: "Datei %s: %s" with {"a.dat", "fehlt"} gives "Datei a.dat: fehlt". Surplus values
    // are ignored, and a surplus %s stays in the text.
    for (const std::string_view value : values) {
        const std::size_t at = pattern.find("%s", from);
        if (at == std::string::npos)
            break;
        result.append(pattern, from, at - from);
        result += value;
        from = at + 2;
    }
    result.append(pattern, from);
    return result;
}

void ShowTreeListReadError(const std::string& fileName, const std::string& reason)
{
    ShowInfoMessage(FillPlaceholders(
        GetText("Errors", "ETreeListFileRead",
                "Die Baumansicht-Datei %s konnte nicht vollständig gelesen werden: %s"),
        {fileName, reason}));
}

// Builds the tree from the records in file order. path holds the node last
// created and its ancestors with their levels from the file.
class TTreeListBuilder {
public:
    explicit TTreeListBuilder(TTreeNodes& tree) : tree_(tree) {}

    // A record that cannot be placed is dropped without touching path_, so the next record is
    // judged against the last node actually added.
    void Add(TTreeListRecord record)
    {
        const int32_t level = record.Level;
        if (level < 0 || level > TreeListMaxLevel)
            return;
        // Example with path levels 0, 1, 2: a new level 3 becomes a child of the level-2 node, and
        // level 4 is dropped. Level 1 cuts the path back to the level-0 node and becomes its
        // child.
        if (!path_.empty()) {
            const int32_t previous = path_.back().second;
            if (level > previous + 1)
                return;
            if (level <= previous) {
                // A sibling of the nearest node on the path, from the previous
                // node upwards, whose level is at most the new level; a root
                // when there is none.
                std::size_t keep = 0;
                // keep is the index of the nearest entry at or below the new level. Resizing to it
                // removes that entry too, so the new node becomes its sibling. When that entry is
                // path_[0], or no entry qualifies, the path empties and the node becomes a root.
                for (std::size_t i = path_.size(); i-- > 0;)
                    if (path_[i].second <= level) {
                        keep = i;
                        break;
                    }
                path_.resize(keep);
            }
        }
        TTreeNode* parent = path_.empty() ? nullptr : path_.back().first;
        TTreeNode* node = tree_.AddChildObject(parent, std::move(record.Text), record.Rec);
        // The stored level comes from the file, not the node's depth. A first record at level 2
        // becomes a root, but later records are compared with 2.
        path_.emplace_back(node, level);
    }

private:
    TTreeNodes& tree_;
    std::vector<std::pair<TTreeNode*, int32_t>> path_;
};

// Post-order search of SelectTreeNodeForCell; the node found, or nullptr.
TTreeNode* FindCellNode(const std::string& text, TTreeNode* start, int32_t level, int32_t occurrence, int32_t depth,
                        int32_t& counter)
{
    // With depth 0 and a negative level, the walk covers start and its later siblings; otherwise
    // it covers start's children.
    const bool fromStart = depth == 0 && level < 0;
    TTreeNode* parent = fromStart ? start->Parent() : start;
    TTreeNodes& owner = start->Owner();
    const int32_t count = parent != nullptr ? parent->Count() : owner.RootCount();
    const int32_t first = fromStart ? start->Index() : 0;
    for (int32_t k = first; k < count; ++k) {
        TTreeNode* node = parent != nullptr ? parent->Item(k) : owner.Root(k);
        // Descendants are searched before the node itself is tested, which makes the order
        // post-order.
        if (TTreeNode* found = FindCellNode(text, node, level, occurrence, depth + 1, counter))
            return found;
        // A node matches by text when it sits at depth level or is start itself. counter numbers
        // the matches, so with counter starting at 0, occurrence 0 returns the first match.
        if ((depth == level || node == start) && node->Text() == text) {
            if (counter == occurrence)
                return node;
            ++counter;
        }
    }
    return nullptr;
}

// Copies the three numbers into a new record whose fourth member is 0.
TPersIDFamIDRec EntryOf(const TPersIDFamIDRec& rec)
{
    return {rec.SecondPartnerID, rec.FirstPartnerID, rec.FamID, 0};
}

} // namespace

void LoadTreeListFile(TTreeNodes& tree, const std::string& fileName)
{
    tree.BeginUpdate();
    tree.Clear();
    std::string data;
    std::string reason;
    std::error_code error;
    // The error_code overload does not throw, and a failed check counts as a missing file.
    if (!std::filesystem::exists(fileName, error)) {
        reason = GetText("Errors", "ETreeListFileMissing", "Die Datei ist nicht vorhanden.");
    } else if (!ReadWholeFile(fileName, data)) {
        reason = GetText("Errors", "ETreeListFileUnreadable", "Die Datei kann nicht gelesen werden.");
    } else {
        TTreeListBuilder builder(tree);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        // Only whole records are decoded. A trailing fragment is reported below, but the records
        // before it stay in the tree.
        const std::size_t complete = data.size() / TreeListRecordSize;
        for (std::size_t i = 0; i < complete; ++i)
            builder.Add(DecodeTreeListRecord(bytes + i * TreeListRecordSize));
        if (data.size() % TreeListRecordSize != 0)
            reason = GetText("Errors", "ETreeListFileIncomplete", "Der letzte Eintrag ist unvollständig.");
    }
    // No path returns early, so EndUpdate closes the update opened above before any message is
    // shown.
    tree.EndUpdate();
    if (!reason.empty())
        ShowTreeListReadError(fileName, reason);
}

std::vector<TTreeListItem> TreeListItems(const TTreeNodes& tree)
{
    std::vector<TTreeListItem> items;
    // Items come in the order GetFirstNode and GetNext give, each with its node level.
    for (const TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext()) {
        TTreeListItem item;
        item.Text = n->Text();
        item.Level = n->Level();
        // A node without a record keeps the three values 0.
        if (const TPersIDFamIDRec* rec = n->Data()) {
            item.SecondPartnerID = rec->SecondPartnerID;
            item.FirstPartnerID = rec->FirstPartnerID;
            item.FamID = rec->FamID;
        }
        items.push_back(std::move(item));
    }
    return items;
}

namespace {

void WriteInt32LE(char* p, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string EncodeTreeList(const std::vector<TTreeListItem>& items)
{
    // Zero-filled, so unused text bytes and any gaps between fields are written as zeros.
    std::string data(items.size() * TreeListRecordSize, '\0');
    for (std::size_t i = 0; i < items.size(); ++i) {
        char* p = data.data() + i * TreeListRecordSize;
        // Cut before a character that would not fit whole: a reader shows
        // no broken last letter.
        const std::string text = Utf8Cut(items[i].Text, TreeListTextBytes);
        // The length byte holds the byte count after cutting.
        p[0] = static_cast<char>(text.size());
        std::copy(text.begin(), text.end(), p + 1);
        WriteInt32LE(p + TreeListLevelOffset, items[i].Level);
        WriteInt32LE(p + TreeListWomanOffset, items[i].SecondPartnerID);
        WriteInt32LE(p + TreeListManOffset, items[i].FirstPartnerID);
        WriteInt32LE(p + TreeListFamilyOffset, items[i].FamID);
    }
    return data;
}

bool SaveTreeListFile(const TTreeNodes& tree, const std::string& fileName)
{
    // The whole tree is flattened and packed in memory, then written in one call.
    return WriteFileAtomically(fileName, EncodeTreeList(TreeListItems(tree)));
}

void FillTreeFromItems(TTreeNodes& tree, const std::vector<TTreeListItem>& items)
{
    tree.BeginUpdate();
    tree.Clear();
    TTreeListBuilder builder(tree);
    for (const TTreeListItem& item : items) {
        TTreeListRecord record;
        record.Text = item.Text;
        record.Level = item.Level;
        // Built like a record from the file, with the fourth member -1, so nodes filled from items
        // and from a file carry equal records.
        record.Rec = {item.SecondPartnerID, item.FirstPartnerID, item.FamID, -1};
        builder.Add(std::move(record));
    }
    tree.EndUpdate();
}

void SelectTreeNodeForCell(std::string& parentText, const std::string& text, TTreeNode* start, int32_t level,
                           int32_t occurrence, int32_t depth, int32_t& counter, std::vector<std::string>& texts,
                           TPersIDFamIDRecArray& children, TPersIDFamIDRecArray& parents,
                           TPersIDFamIDRecArray& siblings, bool select)
{
    // Cleared first, so a failed search leaves it empty. The three arrays and texts are only
    // appended to, never cleared.
    parentText.clear();
    if (start == nullptr)
        return;
    TTreeNode* found = FindCellNode(text, start, level, occurrence, depth, counter);
    if (found == nullptr)
        return;
    TTreeNode* parent = found->Parent();
    // The parent counts only when it has a record. A parent without one leaves parentText empty
    // and adds nothing to parents.
    if (parent != nullptr && parent->Data() != nullptr) {
        parentText = parent->Text();
        parents.push_back(EntryOf(*parent->Data()));
    }
    if (select)
        found->SetSelected(true);
    for (int32_t k = 0; k < found->Count(); ++k) {
        const TTreeNode* child = found->Item(k);
        // texts keeps each child text once, also against entries the caller already put in it.
        if (std::find(texts.begin(), texts.end(), child->Text()) == texts.end())
            texts.push_back(child->Text());
        if (child->Data() != nullptr)
            children.push_back(EntryOf(*child->Data()));
    }
    TTreeNodes& owner = found->Owner();
    const int32_t count = parent != nullptr ? parent->Count() : owner.RootCount();
    // The siblings include the found node itself, since the loop covers all of its parent's
    // children, or all roots.
    for (int32_t k = 0; k < count; ++k) {
        const TTreeNode* sibling = parent != nullptr ? parent->Item(k) : owner.Root(k);
        if (sibling->Data() != nullptr)
            siblings.push_back(EntryOf(*sibling->Data()));
    }
}

bool FindTreeNodeByText(const std::string& text, const TTreeNode* sought, TTreeNode* start, int32_t& foundDepth,
                        int32_t level, int32_t& counter, int32_t depth)
{
    if (start == nullptr)
        return false;
    // A negative depth means the walk covers start and its later siblings; otherwise it covers
    // start's children.
    const bool fromStart = depth < 0;
    TTreeNode* parent = fromStart ? start->Parent() : start;
    TTreeNodes& owner = start->Owner();
    const int32_t count = parent != nullptr ? parent->Count() : owner.RootCount();
    for (int32_t k = fromStart ? start->Index() : 0; k < count; ++k) {
        TTreeNode* node = parent != nullptr ? parent->Item(k) : owner.Root(k);
        if (FindTreeNodeByText(text, sought, node, foundDepth, level, counter, depth + 1))
            return true;
        // Post-order, as in FindCellNode. counter grows only for same-text nodes at depth level
        // met before sought, and sought is found only if its text equals text.
        if (node->Text() == text) {
            if (node == sought) {
                foundDepth = depth;
                return true;
            }
            if (depth == level)
                ++counter;
        }
    }
    return false;
}

} // namespace tavlo
