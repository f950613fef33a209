/*
 * Keeps a data space's surname index keys in a file and reads them back. WriteNameKeys writes the
 * checked mark for the stamp, a shape line, then each sex filter's keys with their lengths, and
 * closes with an FNV-1a sum of everything before it. ReadNameKeys accepts the file only when its
 * head and sum match exactly and every count and length fits. NameKeysOfSpace reads the file only
 * for unchanged, checked records and a valid filter; otherwise it builds the keys from the
 * records.
 */
#include "library/kept_name_keys.h"

#include "core/file_io.h"
#include "core/number_fields.h"
#include "library/space_files.h"
#include "store/name_lists.h"

#include <string_view>

namespace tavlo {

namespace {

// FNV-1a over the text: a damaged or cut file does not pass for a whole one.
uint64_t TextSum(std::string_view text)
{
    uint64_t sum = 14695981039346656037ull;
    for (const unsigned char c : text) {
        sum ^= c;
        sum *= 1099511628211ull;
    }
    return sum;
}

std::string ShapeLine(const TNameKeysShape& shape)
{
    return "records " + std::to_string(shape.Records) + " lines " + std::to_string(shape.Lines) + " first " +
           std::to_string(shape.FirstPersBlock) + "\n";
}

TNameKeysShape ShapeOf(const TDBDefaults& db)
{
    return {db.BlockIndex.size(), db.FieldIndex.size(), db.FirstPersBlock};
}

} // namespace

// The file: the checked mark's text, the shape line, then per sex filter the
// number of keys and each key as "length:bytes" on a line of its own (a key
// may hold any byte but a tab), and last the sum of everything before it.
void WriteNameKeys(const std::string& path, const std::string& stamp, const TNameKeysShape& shape,
                   const std::array<std::vector<std::string>, kNameKeyGroups>& keys)
{
    // An empty stamp writes nothing, so no file can claim records that carry no stamp.
    if (stamp.empty())
        return;
    std::string text = CheckedMarkText(stamp) + ShapeLine(shape);
    for (const auto& group : keys) {
        text += std::to_string(group.size()) + "\n";
        for (const std::string& key : group) {
            text += std::to_string(key.size()) + ":";
            text += key;
            text += '\n';
        }
    }
    text += "sum " + std::to_string(TextSum(text)) + "\n";
    WriteFileAtomically(path, text);
}

bool ReadNameKeys(const std::string& path, const std::string& stamp, const TNameKeysShape& shape, int32_t sexFilter,
                  std::vector<std::string>& keys)
{
    if (stamp.empty() || sexFilter < 0 || sexFilter >= static_cast<int32_t>(kNameKeyGroups))
        return false;
    std::string file;
    if (!ReadWholeFile(path, file))
        return false;
    const std::string head = CheckedMarkText(stamp) + ShapeLine(shape);
    // Searching from the end finds the closing sum line even when a key holds the text "sum ". The
    // comparison below needs the whole tail to equal that line, so any byte after it fails.
    const std::size_t sumAt = file.rfind("sum ");
    if (file.compare(0, head.size(), head) != 0 || sumAt == std::string::npos || sumAt < head.size() ||
        file.compare(sumAt, std::string::npos,
                     "sum " + std::to_string(TextSum(std::string_view(file).substr(0, sumAt))) + "\n") != 0)
        return false;
    std::string_view rest = std::string_view(file).substr(head.size(), sumAt - head.size());
    std::vector<std::string> wanted;
    for (int32_t group = 0; group < static_cast<int32_t>(kNameKeyGroups); ++group) {
        uint64_t count = 0;
        // Each key takes at least two bytes of rest, so a larger count can only come from a
        // damaged file, and it is rejected before the loop.
        if (!TakeNumberBefore(rest, '\n', count) || count > rest.size())
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t length = 0;
            // The key's bytes must be followed by its line feed. For "3:abc" the byte after the
            // three key bytes must be the line feed.
            if (!TakeNumberBefore(rest, ':', length) || length >= rest.size() || rest[length] != '\n')
                return false;
            const std::string_view key = rest.substr(0, length);
            // The reply separates its keys by tabs; no key of the records holds one.
            if (key.find('\t') != std::string_view::npos)
                return false;
            // Every group is parsed even though only one is wanted, so damage in any group rejects
            // the whole file.
            if (group == sexFilter)
                wanted.emplace_back(key);
            rest.remove_prefix(length + 1);
        }
    }
    // Bytes left before the sum line mean the body does not match its counts.
    if (!rest.empty())
        return false;
    // Keys are appended only after the whole file has passed, so a false return leaves them
    // unchanged.
    keys.insert(keys.end(), std::make_move_iterator(wanted.begin()), std::make_move_iterator(wanted.end()));
    return true;
}

void NameKeysOfSpace(const TDBDefaults& db, int32_t sexFilter, std::vector<std::string>& keys)
{
    // An out-of-range filter, unchecked records or changes since the load build the keys directly,
    // without reading or writing the file.
    const bool asChecked = sexFilter >= 0 && sexFilter < static_cast<int32_t>(kNameKeyGroups) && db.LoadedFilesChecked && db.UnchangedSinceLoad();
    if (!asChecked) {
        GetNamesOnce(keys, db.BlockIndex, db.FieldIndex, db.FirstPersBlock, sexFilter);
        return;
    }
    const std::string path = NameKeysPath(db.RootPath, db.FileName);
    if (ReadNameKeys(path, db.LoadedStamp, ShapeOf(db), sexFilter, keys))
        return;
    // All groups are built at once, so one written file serves every sex filter on later starts.
    auto groups = GetNamesOncePerSex(db.BlockIndex, db.FieldIndex, db.FirstPersBlock);
    WriteNameKeys(path, db.LoadedStamp, ShapeOf(db), groups);
    auto& group = groups[static_cast<std::size_t>(sexFilter)];
    keys.insert(keys.end(), std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
}

} // namespace tavlo
