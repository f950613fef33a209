/*
 * Counts and cuts text in characters, where a surrogate pair counts once, so a cut never splits a
 * pair. CharacterCut drops whole characters from the end. validate first removes the excess from
 * just before the cursor, which is the text just typed or pasted, and then from the end if more
 * remains. It reports everything removed and always accepts the trimmed text.
 */
#include "core/ui/character_limit.h"

#include <algorithm>

namespace tavlo {

namespace {

// Start of the character before position pos.
int PreviousCharacter(const QString& text, int pos)
{
    --pos;
    // It steps back one more unit when it lands on the low half of a pair.
    if (pos > 0 && text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate())
        --pos;
    return pos;
}

} // namespace

int CharacterCount(const QString& text)
{
    int count = 0;
    // A low surrogate that follows a high one belongs to the same character and is not counted
    // again.
    for (int i = 0; i < text.size(); ++i)
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    return count;
}

QString CharacterCut(const QString& text, int limit)
{
    QString cut = text;
    for (int over = CharacterCount(text) - limit; over > 0 && !cut.isEmpty(); --over)
        cut.truncate(PreviousCharacter(cut, static_cast<int>(cut.size())));
    return cut;
}

QValidator::State TCharacterLimit::validate(QString& input, int& pos) const
{
    int over = CharacterCount(input) - limit_;
    if (over <= 0)
        return Acceptable;
    int from = std::clamp(pos, 0, static_cast<int>(input.size()));
    const int to = from;
    // The cut walks back from the cursor at most to the text's start; whatever excess remains is
    // cut from the end.
    for (; over > 0 && from > 0; --over)
        from = PreviousCharacter(input, from);
    QString leftOut = input.mid(from, to - from);
    input.remove(from, to - from);
    pos = from;
    const QString whole = input;
    for (; over > 0 && !input.isEmpty(); --over)
        input.truncate(PreviousCharacter(input, static_cast<int>(input.size())));
    // The report holds the cut before the cursor followed by the cut at the end.
    leftOut += whole.mid(input.size());
    if (report_)
        report_(leftOut);
    return Acceptable;
}

} // namespace tavlo
