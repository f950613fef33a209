/*
 * Keeps the installed sinks and text lookup in function-local statics, so each exists on first use
 * whatever the order of static initialisation; each setter replaces the one held.
 */
#include "core/messages.h"

namespace tavlo {

namespace {

MessageSink& Sink()
{
    static MessageSink sink;
    return sink;
}

MessageSink& InfoSink()
{
    static MessageSink sink;
    return sink;
}

TextLookup& Lookup()
{
    static TextLookup lookup;
    return lookup;
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

void ShowMessage(const std::string& text)
{
    // An empty sink drops the message.
    if (Sink())
        Sink()(text);
}

void SetInfoMessageSink(MessageSink sink)
{
    InfoSink() = std::move(sink);
}

void ShowInformation(const std::string& text)
{
    // Without an information sink the text goes through ShowMessage, so it is dropped when neither
    // sink is set.
    if (InfoSink())
        InfoSink()(text);
    else
        ShowMessage(text);
}

void SetTextLookup(TextLookup lookup)
{
    Lookup() = std::move(lookup);
}

std::string GetText(const std::string& section, const std::string& key, const std::string& defaultText)
{
    if (Lookup())
        return Lookup()(section, key, defaultText);
    return defaultText;
}

} // namespace tavlo
