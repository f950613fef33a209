// How code below the windows tells the user something. The windows install a
// sink (the program's message box); without one, messages are dropped, and
// tests install a recording sink.
#pragma once

#include <functional>
#include <string>

namespace tavlo {

using MessageSink = std::function<void(const std::string& text)>;

void SetMessageSink(MessageSink sink);
void ShowMessage(const std::string& text);

// The information box (title "Information", OK) for messages of the program
// itself, such as a file that could not be written. The windows install it;
// while none is installed the text goes to the message sink above.
void SetInfoMessageSink(MessageSink sink);
void ShowInformation(const std::string& text);

// Text of the language layer: section, key and the German default. Until the
// language layer installs its lookup, the default is returned.
using TextLookup = std::function<std::string(const std::string& section, const std::string& key,
                                             const std::string& defaultText)>;

void SetTextLookup(TextLookup lookup);
std::string GetText(const std::string& section, const std::string& key, const std::string& defaultText);

} // namespace tavlo
