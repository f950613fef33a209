#include "core/text_utils.h"

#include "core/random.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavlo {

namespace {

// A text with a movable gap, so that the replace loop can insert and delete
// near its working position without moving the whole text each time.
// Content = buf_[0, gapStart_) followed by buf_[gapEnd_, size).
class GapText {
public:
    explicit GapText(std::string_view text)
    {
        const std::size_t gap = std::max<std::size_t>(64, text.size() / 8);
        buf_.reserve(gap + text.size());
        buf_.assign(gap, '\0');
        buf_.append(text);
        gapStart_ = 0;
        gapEnd_ = gap;
    }

    std::size_t Size() const { return gapStart_ + (buf_.size() - gapEnd_); }

    // Everything behind the gap.
    std::string_view Right() const { return {buf_.data() + gapEnd_, buf_.size() - gapEnd_}; }

    void MoveGapTo(std::size_t pos)
    {
        if (pos < gapStart_) {
            const std::size_t k = gapStart_ - pos;
            gapEnd_ -= k;
            std::memmove(&buf_[gapEnd_], &buf_[pos], k);
            gapStart_ = pos;
        } else if (pos > gapStart_) {
            const std::size_t k = pos - gapStart_;
            std::memmove(&buf_[gapStart_], &buf_[gapEnd_], k);
            gapStart_ += k;
            gapEnd_ += k;
        }
    }

    // Inserts at the gap; the gap ends up behind the inserted bytes.
    void InsertAtGap(std::string_view s)
    {
        if (gapEnd_ - gapStart_ < s.size()) {
            const std::size_t right = buf_.size() - gapEnd_;
            const std::size_t gap = s.size() + std::max<std::size_t>(64, Size() / 2);
            std::string grown(gapStart_ + gap + right, '\0');
            std::memcpy(grown.data(), buf_.data(), gapStart_);
            std::memcpy(grown.data() + gapStart_ + gap, buf_.data() + gapEnd_, right);
            buf_.swap(grown);
            gapEnd_ = gapStart_ + gap;
        }
        if (!s.empty())
            std::memcpy(&buf_[gapStart_], s.data(), s.size());
        gapStart_ += s.size();
    }

    void EraseBehindGap(std::size_t count) { gapEnd_ += std::min(count, buf_.size() - gapEnd_); }

    char& At(std::size_t pos) { return pos < gapStart_ ? buf_[pos] : buf_[gapEnd_ + pos - gapStart_]; }

    std::string Slice(std::size_t from, std::size_t to)
    {
        std::string out;
        out.reserve(to - from);
        for (std::size_t i = from; i < to; ++i)
            out.push_back(At(i));
        return out;
    }

    // The text; closes the gap in place and leaves the buffer empty.
    std::string Take()
    {
        const std::size_t size = Size();
        MoveGapTo(size);
        buf_.resize(size);
        gapStart_ = gapEnd_ = 0;
        return std::move(buf_);
    }

private:
    std::string buf_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
};

// The upper-case form of a byte depends on the character it belongs to, and a
// UTF-8 character reaches at most three bytes to either side. After an edit,
// the upper-case copy is recomputed this far around the changed bytes.
constexpr std::size_t kCaseReach = 3;

void RefreshUpper(GapText& text, GapText& upper, std::size_t from, std::size_t to)
{
    const std::size_t size = text.Size();
    to = std::min(to, size);
    if (from >= to)
        return;
    const std::size_t w0 = from > kCaseReach ? from - kCaseReach : 0;
    const std::size_t w1 = std::min(size, to + kCaseReach);
    const std::string window = UpperCase(text.Slice(w0, w1));
    for (std::size_t i = from; i < to; ++i)
        upper.At(i) = window[i - w0];
}

std::size_t Below(std::size_t pos, std::size_t distance)
{
    return pos > distance ? pos - distance : 0;
}

// Replaces each occurrence of the given text once, left to right.
std::string ReplaceEachOnce(std::string_view oldText, std::string_view newText, std::string_view text,
                            bool caseSensitive)
{
    const std::string upperText = caseSensitive ? std::string() : UpperCase(text);
    const std::string upperOld = caseSensitive ? std::string() : UpperCase(oldText);
    const std::string_view haystack = caseSensitive ? text : std::string_view(upperText);
    const std::string_view key = caseSensitive ? oldText : std::string_view(upperOld);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t hit = haystack.find(key); hit != std::string_view::npos; hit = haystack.find(key, copied)) {
        out.append(text.substr(copied, hit - copied));
        out.append(newText);
        copied = hit + key.size();
    }
    out.append(text.substr(copied));
    return out;
}

// Some pairs of texts keep the loop below going for ever: 'ab' -> 'ba' in
// 'aab' comes back to 'aab' after one round, and 'ab' -> 'bba' in 'aab'
// grows by a byte each round. Loops that end take at most about one round
// per byte of the text and grow at most to what replacing every possible
// occurrence once would give; far beyond that the loop is taken as endless
// and every occurrence of the given text is replaced once instead.
struct LoopLimits {
    std::size_t rounds;
    std::size_t size;
};

LoopLimits LimitsFor(std::size_t textSize, std::size_t oldSize, std::size_t newSize)
{
    return {16 * (textSize + 1) + 4096, 2 * (textSize + (textSize / oldSize + 1) * newSize) + 4096};
}

// The repeat-until-gone loop for a new text that does not contain the old one:
// insert the new text in front of the first occurrence, then delete the first
// occurrence of the changed text, which can start before the inserted text.
//
// The literal loop searches the whole text from the start on every round.
// Here each search starts where an occurrence can first appear: no occurrence
// starts before the one just found, an edit can only create occurrences that
// reach into the changed bytes, and without case sensitivity the upper-case
// copy also changes up to kCaseReach bytes in front of an edit. The upper-case
// copy is kept up to date around each edit instead of being made anew.
std::string ReplaceLoop(std::string_view oldText, std::string_view newText, std::string_view text,
                        bool caseSensitive, std::string upperText)
{
    const std::size_t m = oldText.size();
    const std::string key = caseSensitive ? std::string(oldText) : UpperCase(oldText);
    const std::size_t reach = (m - 1) + (caseSensitive ? 0 : kCaseReach);
    const std::string newUpper = caseSensitive ? std::string() : UpperCase(newText);

    GapText work(text);
    std::optional<GapText> upper;
    if (!caseSensitive)
        upper.emplace(upperText);
    GapText& search = caseSensitive ? work : *upper;

    const LoopLimits limits = LimitsFor(text.size(), m, newText.size());
    std::size_t rounds = 0;
    std::size_t from = 0;
    for (;;) {
        if (++rounds > limits.rounds || work.Size() > limits.size)
            return ReplaceEachOnce(oldText, newText, text, caseSensitive);
        search.MoveGapTo(from);
        const std::size_t hit = search.Right().find(key);
        if (hit == std::string_view::npos)
            break;
        const std::size_t p = from + hit;

        work.MoveGapTo(p);
        work.InsertAtGap(newText);
        if (upper) {
            upper->MoveGapTo(p);
            upper->InsertAtGap(newUpper);
            RefreshUpper(work, *upper, Below(p, kCaseReach), p + newText.size() + kCaseReach);
        }

        const std::size_t start = Below(p, reach);
        search.MoveGapTo(start);
        const std::size_t hit2 = search.Right().find(key);
        if (hit2 == std::string_view::npos) {
            // Nothing to delete; the next round finds no occurrence either.
            from = start;
            continue;
        }
        const std::size_t q = start + hit2;
        work.MoveGapTo(q);
        work.EraseBehindGap(m);
        if (upper) {
            upper->MoveGapTo(q);
            upper->EraseBehindGap(m);
            RefreshUpper(work, *upper, Below(q, kCaseReach), q + kCaseReach);
        }
        from = Below(std::min(p, q), reach);
    }
    return work.Take();
}

char UpperByte(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// A text of random bytes (1..255) that does not occur in the text and whose
// bytes differ from each other in upper case.
std::string MakePlaceholder(std::string_view text, bool caseSensitive)
{
    const std::string upperText = UpperCase(text);
    const int perAttempt = caseSensitive ? 3 : 1;
    std::string placeholder;
    for (;;) {
        for (int i = 0; i < perAttempt; ++i)
            placeholder.push_back(static_cast<char>(1 + RandomInt(255)));
        if (upperText.find(UpperCase(placeholder)) != std::string::npos)
            continue; // keep it and let it grow
        bool repeated = false;
        for (std::size_t i = 0; i < placeholder.size() && !repeated; ++i)
            for (std::size_t j = i + 1; j < placeholder.size() && !repeated; ++j)
                repeated = UpperByte(placeholder[i]) == UpperByte(placeholder[j]);
        if (repeated) {
            placeholder.clear();
            continue;
        }
        return placeholder;
    }
}

bool Occurs(std::string_view oldText, std::string_view text, bool caseSensitive)
{
    if (caseSensitive)
        return text.find(oldText) != std::string_view::npos;
    return UpperCase(text).find(UpperCase(oldText)) != std::string::npos;
}

std::string FieldN(std::string_view text, char separator, int field)
{
    for (int i = 1; i < field; ++i) {
        const std::size_t pos = text.find(separator);
        if (pos == std::string_view::npos)
            break;
        text.remove_prefix(pos + 1);
    }
    const std::size_t pos = text.find(separator);
    if (pos != std::string_view::npos)
        return std::string(text.substr(0, pos));
    return std::string(text);
}

} // namespace

std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text,
                       bool caseSensitive)
{
    if (oldText.empty())
        return std::string(text);
    if (caseSensitive && oldText == newText)
        return std::string(text);
    // With no occurrence at all both ways below return the text as it is.
    std::string upperText;
    if (caseSensitive) {
        if (text.find(oldText) == std::string_view::npos)
            return std::string(text);
    } else {
        upperText = UpperCase(text);
        if (upperText.find(UpperCase(oldText)) == std::string::npos)
            return std::string(text);
    }

    if (Occurs(oldText, newText, caseSensitive)) {
        // Replacing directly would never end; go through a text that cannot
        // be confused with either.
        const std::string placeholder = MakePlaceholder(text, caseSensitive);
        const std::string marked = ReplaceAll(oldText, placeholder, text, caseSensitive);
        return ReplaceAll(placeholder, newText, marked, caseSensitive);
    }
    return ReplaceLoop(oldText, newText, text, caseSensitive, std::move(upperText));
}

void ReplaceAllInPlace(std::string_view oldText, std::string_view newText, std::string& text,
                       bool caseSensitive)
{
    text = ReplaceAll(oldText, newText, text, caseSensitive);
}

std::string GetField1(std::string_view text, char separator)
{
    const std::size_t pos = text.find(separator);
    return pos == std::string_view::npos ? std::string() : std::string(text.substr(0, pos));
}

std::string GetField2(std::string_view text, char separator) { return FieldN(text, separator, 2); }
std::string GetField3(std::string_view text, char separator) { return FieldN(text, separator, 3); }
std::string GetField4(std::string_view text, char separator) { return FieldN(text, separator, 4); }
std::string GetField5(std::string_view text, char separator) { return FieldN(text, separator, 5); }
std::string GetField6(std::string_view text, char separator) { return FieldN(text, separator, 6); }
std::string GetField7(std::string_view text, char separator) { return FieldN(text, separator, 7); }

std::string NextToken(char delimiter, std::string& text, bool remove)
{
    const std::size_t pos = text.find(delimiter);
    if (pos == std::string::npos) {
        std::string token = text;
        if (remove)
            text.clear();
        return token;
    }
    std::string token = text.substr(0, pos);
    if (remove)
        text.erase(0, pos + 1);
    return token;
}

std::string NextTokenAt(char delimiter, std::string_view text, int32_t& position)
{
    if (position < 1)
        position = 1;
    const std::size_t start = static_cast<std::size_t>(position) - 1;
    if (start >= text.size()) {
        // Already behind the end: nothing collected, the position still moves on.
        if (position < INT32_MAX)
            ++position;
        return std::string();
    }
    std::size_t stop = text.find(delimiter, start);
    if (stop == std::string_view::npos)
        stop = text.size();
    position = static_cast<int32_t>(stop + 2); // 1-based index of the stop, plus 1
    return std::string(text.substr(start, stop - start));
}

int32_t CountTokens(char delimiter, std::string& text)
{
    if (text.find(delimiter) == std::string::npos)
        return 0;
    int32_t count = 0;
    // Same as calling NextToken with remove until the text is empty.
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++count;
        const std::size_t next = text.find(delimiter, pos);
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    text.clear();
    return count;
}

std::string TextBetweenChars(char opening, char closing, std::string& text, bool remove)
{
    std::string result;
    for (;;) {
        const std::size_t open = text.find(opening);
        const std::size_t close = text.find(closing);
        if (close != std::string::npos && (open == std::string::npos || close < open)) {
            if (closing == static_cast<char>(0xFF))
                break; // the mark would change nothing and the loop would not end
            text[close] = static_cast<char>(0xFF);
            continue;
        }
        if (open != std::string::npos && close != std::string::npos && close > open)
            result = text.substr(open, close - open + 1);
        break;
    }
    if (remove)
        ReplaceAllInPlace(result, "", text, true);
    return result;
}

std::string PadLeft(std::string_view text, char fill, int32_t width)
{
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width))
        return std::string(text);
    std::string out(static_cast<std::size_t>(width) - text.size(), fill);
    out.append(text);
    return out;
}

std::string PadRight(std::string_view text, char fill, int32_t width)
{
    std::string out(text);
    if (width > 0 && out.size() < static_cast<std::size_t>(width))
        out.append(static_cast<std::size_t>(width) - out.size(), fill);
    return out;
}

std::string Blanks(int32_t count)
{
    return count <= 0 ? std::string() : std::string(static_cast<std::size_t>(count), ' ');
}

std::string FillTextTemplate(std::string_view textTemplate, std::initializer_list<std::string_view> arguments)
{
    return FillTextTemplate(textTemplate, std::span<const std::string_view>(arguments.begin(), arguments.size()));
}

std::string FillTextTemplate(std::string_view textTemplate, std::span<const std::string_view> arguments)
{
    std::string out;
    out.reserve(textTemplate.size());
    auto next = arguments.begin();
    for (std::size_t i = 0; i < textTemplate.size(); ++i) {
        if (textTemplate[i] == '%' && i + 1 < textTemplate.size()) {
            if (textTemplate[i + 1] == 's' || textTemplate[i + 1] == 'd') {
                if (next != arguments.end())
                    out += *next++;
                ++i;
                continue;
            }
            if (textTemplate[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += textTemplate[i];
    }
    return out;
}

} // namespace tavlo
