// The two rules by which the queries read a record: how its lines are walked
// and how the lines that belong to an event (birth, death, change stamp ...)
// are recognised.
#pragma once

#include "store/line_chain.h"
#include "store/record_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tavlo {

// tag == name for a literal name: the length and a few bytes compared in
// place. Read for every line of every record, where a call of the library's
// comparison for each tag costs more than the rest of the line's work.
template <std::size_t N>
inline bool TagIs(std::string_view tag, const char (&name)[N])
{
    if (tag.size() != N - 1)
        return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (tag[i] != name[i])
            return false;
    return true;
}

// a == b for tags, byte by byte in place for the same reason.
inline bool SameTag(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

enum class TWalkEnd {
    Normal,      // the chain ended (NextID 0, an index outside the array) or the visitor stopped
    OtherRecord, // a line of another record was met; it was not visited
};

// Visits the record's lines in chain order: visit(const TFieldRef&, int32_t
// lineIndex) returns true to go on, false to stop. A line whose BlockID is
// not the record's index + 1 belongs to another record: it is not visited and
// the walk ends there. A record index outside the array has no lines.
template <class Visit>
TWalkEnd WalkRecordLines(const TBlockIndex& blocks, const TFieldIndex& fields, int32_t blockNo, Visit&& visit)
{
    for (int32_t i : RecordLines(blocks, fields, blockNo)) {
        const TFieldRef& f = fields[static_cast<std::size_t>(i)];
        if (f.BlockID != blockNo + 1)
            return TWalkEnd::OtherRecord;
        if (!visit(f, i))
            break;
    }
    return TWalkEnd::Normal;
}

// Tells which watched event a line belongs to, line by line in chain order.
// An event line (one of the watched tags, at any level) opens its event; the
// lines one level below it belong to it, until a line at the event's own
// level or higher ends it (a level-1 line always does). A change stamp's TIME
// line, one level below its DATE line, belongs to it as well. Blanked lines
// are fed too: their level still counts.
class TEventContext {
public:
    static constexpr std::size_t MaxEvents = 8;

    // The watched tags; "CHAN" is the change stamp.
    TEventContext(std::initializer_list<std::string_view> watched)
    {
        for (std::string_view tag : watched)
            if (count_ < MaxEvents)
                tags_[count_++] = tag;
    }

    // Starts a new record.
    void Reset()
    {
        level_ = 0;
        open_ = -1;
    }

    // Feeds the next line; returns the index (in the watched list) of the
    // event the line belongs to, -1 when it belongs to none. An event line
    // itself belongs to none.
    int Feed(int32_t level, std::string_view tag)
    {
        if (level < level_) {
            level_ = level;
            if (level_ == 1)
                open_ = -1;
        }
        for (std::size_t k = 0; k < count_; ++k) {
            if (SameTag(tags_[k], tag)) {
                level_ = level + 1;
                open_ = static_cast<int>(k);
                return -1;
            }
        }
        if (level != level_ || open_ < 0)
            return -1;
        if (TagIs(tag, "DATE") && tags_[static_cast<std::size_t>(open_)] == "CHAN")
            level_ = level + 1; // read the TIME line under the stamp's DATE as well
        return open_;
    }

private:
    std::array<std::string_view, MaxEvents> tags_{};
    std::size_t count_ = 0;
    int32_t level_ = 0;
    int open_ = -1;
};

// The lines that the queries read as parts of a person's name.
inline bool IsNamePartTag(std::string_view tag)
{
    return TagIs(tag, "SURN") || TagIs(tag, "GIVN") || TagIs(tag, "NPFX") || TagIs(tag, "NICK") ||
           TagIs(tag, "SPFX") || TagIs(tag, "NSFX") || TagIs(tag, "_RUFNAME") || TagIs(tag, "_GERN");
}

// Tells, line by line in chain order, whether a line belongs to a person's
// second or a later NAME record (a married name, an "aka"). A person's name is
// its first NAME record; the name parts under the others (SURN, GIVN, NICK
// ...) belong to those names alone and must not be mixed into it. A NAME
// record is a level-1 NAME line with the lines below it; any level-1 line,
// a blanked one too, ends it.
class TLaterNameRecords {
public:
    void Reset()
    {
        names_ = 0;
        inLater_ = false;
    }

    // Feeds the next line; true when it is the NAME line of a later record or
    // lies below one.
    bool Feed(int32_t level, std::string_view tag)
    {
        if (level <= 1) {
            inLater_ = false;
            if (level == 1 && TagIs(tag, "NAME"))
                inLater_ = ++names_ > 1;
        }
        return inLater_;
    }

private:
    int32_t names_ = 0;
    bool inLater_ = false;
};

} // namespace tavlo
