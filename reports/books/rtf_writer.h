// The family book's RTF: the memo's paragraphs written as one RTF document
// that word processors open. Each paragraph is one line beginning with
// "\pard"; names, places and notes are always escaped, so no text of the
// data becomes RTF control text.
#pragma once

#include "reports/books/rich_memo.h"

#include <string>
#include <vector>

namespace tavlo {

// How a paragraph holds together with the page.
enum class TRtfKeep {
    None,
    NoWidow, // \nowidctlpar: the page may break after it
    Keep,    // \keep\keepn\nowidctlpar: stays on the page of the next one
};

// The RTF of the paragraphs; keep holds one entry per paragraph, or none
// for a document without paragraph protection.
std::string WriteRtf(const std::vector<TRichParagraph>& paragraphs, const std::vector<TRtfKeep>& keep = {});

// The text as RTF characters: "\", "{" and "}" escaped, TAB as \tab, every
// UTF-16 unit above 127 as \uN? (N signed 16-bit), other control characters
// dropped.
std::string RtfEscape(const QString& text);

} // namespace tavlo
