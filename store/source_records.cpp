#include "store/source_records.h"

#include "core/messages.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "store/block_index.h"
#include "store/complete_replies.h"
#include "store/line_editing.h"
#include "store/link_lines.h"
#include "store/link_values.h"
#include "store/record_append.h"
#include "store/record_reading.h"

#include <array>
#include <exception>

namespace tavlo {

namespace {

// The lines of a source text: a TEXT line, a CONT line per further line of
// the text (an empty one without value) and a CONC line per further 80
// bytes. The cut does not look for blanks.
std::vector<TLineText> SourceTextLines(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            plain.push_back(c);
    std::vector<TLineText> lines;
    std::size_t start = 0;
    bool first = true;
    while (start <= plain.size()) {
        const std::size_t lf = plain.find('\n', start);
        const std::size_t end = lf == std::string::npos ? plain.size() : lf;
        // An empty line of the text is a CONT line without value, as GEDCOM
        // writes it.
        const std::string piece = plain.substr(start, end - start);
        std::string_view rest = piece;
        bool firstChunk = true;
        while (firstChunk || !rest.empty()) {
            // 80 bytes, but never half a character.
            std::size_t n = CutWrittenValue(rest).size();
            if (n == 0)
                n = std::min(rest.size(), MaxWrittenValue);
            if (firstChunk)
                lines.push_back({first ? 1 : 2, first ? "TEXT" : "CONT", std::string(rest.substr(0, n))});
            else
                lines.push_back({2, "CONC", std::string(rest.substr(0, n))});
            rest.remove_prefix(n);
            firstChunk = false;
        }
        first = false;
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

bool IsTaken(const std::vector<std::string>& names, std::string_view name)
{
    std::string display;
    display.reserve(name.size() + 2);
    display.push_back('[');
    display.append(name);
    display.push_back(']');
    for (const std::string& n : names)
        if (SameTextUpper(n, display))
            return true;
    return false;
}

} // namespace

bool ResolveSourceReference(std::string_view reference, const TBlockIndex& blocks, const TFieldIndex& fields,
                            std::string& xref)
{
    const std::string ref = WithoutBrackets(reference);
    if (ref.empty()) {
        xref.clear();
        return false;
    }
    xref = IsXrefReference(ref) ? ref : FindSourceByName(ref, blocks, fields);
    return true;
}

std::string SourceDisplayName(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo, bool titleOnly)
{
    std::string abbr, titl;
    WalkRecordLines(blocks, fields, blockNo, [&](const TFieldRef& f, int32_t) {
        if (f.Level == 1 && f.FieldName == "ABBR")
            abbr = f.DataStr.str();
        else if (f.Level == 1 && f.FieldName == "TITL")
            titl = f.DataStr.str();
        return true;
    });
    if (titleOnly)
        return "[" + titl + "]";
    if (!abbr.empty())
        return "[" + abbr + "]";
    if (!titl.empty())
        return "[" + titl + "]";
    return {};
}

int32_t ReadNoteRecord(std::string_view xref, std::vector<std::string>& lines, const TBlockIndex& blocks,
                       const TFieldIndex& fields, const TBlockIDX& blockIDX)
{
    const int32_t rec = FindBlockByXref(blockIDX, xref);
    if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
        return -1;
    if (blocks[static_cast<std::size_t>(rec)].BlockName != "NOTE")
        return 0;
    WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
        AddContinuationLine(lines, f);
        return true;
    });
    return 0;
}

int32_t GetSourceByName(std::string_view reference, std::vector<std::string>& result,
                        std::vector<std::string>& objects, std::vector<std::string>& citations,
                        TBlockIndex& blocks, TFieldIndex& fields, std::string& changeDate, std::string& changeTime,
                        TBlockIDX& blockIDX)
{
    changeDate.clear();
    changeTime.clear();
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        const int32_t rec = FindBlockByXref(blockIDX, xref);
        if (rec < 0 || static_cast<std::size_t>(rec) >= blocks.size())
            return -1;

        std::array<std::string, SourceItemCount> items;
        std::vector<std::string> cited;
        std::string date, time;
        const TBlockRef& block = blocks[static_cast<std::size_t>(rec)];
        if (block.BlockName == "SOUR" && block.Adress == xref) {
            GetBlockMultiMedia(rec, objects, blocks, fields, blockIDX, "SOUR", false);

            std::vector<std::string> text;
            int32_t group = 1;
            bool inText = false, inChange = false, failed = false;
            WalkRecordLines(blocks, fields, rec, [&](const TFieldRef& f, int32_t) {
                const std::string_view tag = f.FieldName.view();
                const std::string_view value = f.DataStr.view();
                if (f.Level < group) {
                    group = f.Level;
                    if (group == 1)
                        inText = inChange = false;
                }
                // The change stamp's DATE and TIME are read only up to the
                // next line of the record itself.
                if (f.Level == 1 && tag != "CHAN")
                    inChange = false;
                if (group == 1) {
                    if (tag == "ABBR")
                        items[siShortName] = ReadContinuation(f, fields);
                    else if (tag == "TITL")
                        items[siTitle] = ReadContinuation(f, fields);
                    else if (tag == "AUTH")
                        items[siAuthor] = ReadContinuation(f, fields);
                    else if (tag == "PUBL")
                        items[siPublication] = ReadContinuation(f, fields);
                    else if ((tag == "SOUR" || tag == "REPO") && IsPointerValue(value)) {
                        const int32_t other = FindBlockByXref(blockIDX, value);
                        if (other < 0 || static_cast<std::size_t>(other) >= blocks.size()) {
                            failed = true;
                            return false;
                        }
                        const std::string_view kind = blocks[static_cast<std::size_t>(other)].BlockName.view();
                        if (tag == "SOUR") {
                            cited.push_back(kind == "SOUR" ? SourceDisplayName(blocks, fields, other) : "");
                        } else if (kind == "REPO") {
                            std::string name;
                            WalkRecordLines(blocks, fields, other, [&](const TFieldRef& r, int32_t) {
                                if (r.Level == 1 && r.FieldName == "NAME")
                                    name = r.DataStr.str();
                                return true;
                            });
                            items[siRepository] = name;
                        }
                    } else if (tag == "NOTE" && f.Level == 1 && IsPointerValue(value)) {
                        if (ReadNoteRecord(value, text, blocks, fields, blockIDX) < 0) {
                            failed = true;
                            return false;
                        }
                    } else if (tag == "TEXT" || (tag == "NOTE" && f.Level == 1)) {
                        group = f.Level + 1;
                        text.push_back(std::string(value));
                        inText = true;
                        inChange = false;
                    }
                }
                if (inText && f.Level <= group)
                    AddContinuationLine(text, f);
                if (tag == "CHAN") {
                    inChange = true;
                    inText = false;
                }
                if (inChange) {
                    if (f.Level == 2 && tag == "DATE")
                        date = f.DataStr.str();
                    else if (f.Level == 3 && tag == "TIME")
                        time = f.DataStr.str();
                }
                return true;
            });
            if (failed)
                return -1;
            items[siText] = JoinTextLines(text);
            for (const std::string& entry : objects) {
                items[siObjects] += TrimView(entry);
                items[siObjects] += '\t';
            }
        }
        items[siXref] = xref;
        result.insert(result.end(), items.begin(), items.end());
        citations.insert(citations.end(), cited.begin(), cited.end());
        changeDate = date;
        changeTime = time;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t GetSourceNames(std::vector<std::string>& names, std::string_view excludeXref, const TBlockIndex& blocks,
                       const TFieldIndex& fields, bool titleOnly)
{
    try {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b].BlockName != "SOUR" || blocks[b].Adress == excludeXref)
                continue;
            names.push_back(SourceDisplayName(blocks, fields, static_cast<int32_t>(b), titleOnly));
        }
        return 0;
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return -1;
    }
}

int32_t CreateSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view name)
{
    const TLineText line{1, "ABBR", std::string(name)};
    return AppendStampedRecord(blocks, fields, blockIDX, TRecordKind::Source, {&line, 1});
}

int32_t ChangeSourceText(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference,
                         std::string_view text)
{
    try {
        const std::string_view trimmed = TrimView(text);
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;
        const std::vector<TLineText> lines =
            trimmed.empty() ? std::vector<TLineText>{} : SourceTextLines(trimmed);

        // The old text and inline notes go, each with its continuation.
        for (int32_t i : OwnLines(blocks, fields, rec)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.Level == 1 && (f.FieldName == "TEXT" || f.FieldName == "NOTE"))
                BlankFieldGroup(fields, i);
        }
        TFieldRef work = EmptyFieldRef();
        if (!lines.empty())
            AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(rec)], lines, work);
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t ChangeSourceAbbrTitelAutorPubl(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX,
                                       std::string_view reference, std::string_view shortName,
                                       std::string_view title, std::string_view author,
                                       std::string_view publication)
{
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;

        // The display name must stay unique: the short name, or without one
        // the title, may not name another source.
        std::vector<std::string> names;
        if (GetSourceNames(names, xref, blocks, fields, false) < 0)
            return -1;
        if (!shortName.empty()) {
            if (IsTaken(names, shortName))
                return -1;
        } else {
            if (IsTaken(names, title))
                return -1;
            names.clear();
            if (GetSourceNames(names, xref, blocks, fields, true) < 0 || IsTaken(names, title))
                return -1;
        }

        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;

        const std::array<std::string_view, 4> tags = {"ABBR", "TITL", "AUTH", "PUBL"};
        const std::array<std::string_view, 4> values = {shortName, title, author, publication};
        std::array<bool, 4> present{};
        for (int32_t i : OwnLines(blocks, fields, rec)) {
            const TFieldRef& f = fields[static_cast<std::size_t>(i)];
            if (f.Level != 1)
                continue;
            for (std::size_t k = 0; k < tags.size(); ++k) {
                if (f.FieldName == tags[k]) {
                    SetLineValue(fields, i, values[k]);
                    present[k] = true;
                    break;
                }
            }
        }
        std::vector<TLineText> missing;
        for (std::size_t k = 0; k < tags.size(); ++k)
            if (!present[k])
                missing.push_back({1, std::string(tags[k]), std::string(values[k])});
        TFieldRef work = EmptyFieldRef();
        AppendFieldLines(blocks, fields, blocks[static_cast<std::size_t>(rec)], missing, work);
        StampChange(blocks, fields, blockIDX, blocks[static_cast<std::size_t>(rec)], work);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t DeleteSource(TBlockIndex& blocks, TFieldIndex& fields, TBlockIDX& blockIDX, std::string_view reference)
{
    try {
        std::string xref;
        if (!ResolveSourceReference(reference, blocks, fields, xref))
            return -1;
        // Only a source is deleted: an unknown name resolves to the empty
        // identifier, which would name the header, and an identifier of
        // another kind would name a person or family.
        const int32_t rec = RecordOfKind(blocks, blockIDX, xref, "SOUR");
        if (rec < 0)
            return -1;
        DeleteRecordAndLinks(blocks, fields, rec);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace tavlo
