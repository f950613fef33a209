// Filling the placeholders ("[#Name]") of the HTML template pieces. Every
// HTML writer fills its pieces here: one pass over the piece, so a value put
// in is never searched again, and the values are made safe for HTML first.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlo {

// A placeholder with its brackets ("[#Vater]") and the HTML that replaces it.
using THtmlPlaceholder = std::pair<std::string, std::string>;

// Data or language text as HTML: & < > " ' escaped, "[" as "&#91;" (so no
// text is ever taken for a placeholder), then every line break (CR LF, LF or
// CR) as "<br>".
std::string HtmlText(std::string_view text);

// A link value (a page or file name) as one path segment: every byte but
// letters, digits and "-._~" percent-encoded, the result escaped as HTML.
std::string HtmlLink(std::string_view segment);

// Replaces every occurrence of each placeholder (its name compared without
// regard to case) by its value in a single pass from left to right; text of
// the piece that names no given placeholder is kept as it is. When two
// placeholders start at the same place, the longer one wins.
std::string FillPlaceholders(std::string_view piece, const std::vector<THtmlPlaceholder>& values);

} // namespace tavlo
