// The two large pieces of the descendant list's HTML template set: the
// heading row with the first line ("DESCLIST_FirstPerson") and every further
// line ("DESCLIST_Person"), one cell line per column for 279 columns. The
// export finds these lines by their full text and fits them to its grid, so
// the generator and the export make them here alike.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

// The columns the pieces hold.
constexpr int32_t DescListPieceColumns = 279;

// Ten blanks, "<td class="v">Generation n</td>", CR LF.
std::string DescListHeadingLine(int32_t n);
// The name cell of column n as it stands inside its line:
// class="w"><a href="[#NameBEZn.html]" target="_blank">[#Namen]</a>
std::string DescListNameCell(int32_t n);
// Ten blanks, "<td " + the name cell + "</td>", CR LF.
std::string DescListNameCellLine(int32_t n);
// The link and name placeholders of column n.
std::string DescListLinkPlaceholder(int32_t n);
std::string DescListNamePlaceholder(int32_t n);
// The separator cell spanning columns.
std::string DescListSeparatorCell(int32_t columns);

// The whole pieces (lines ended CR LF).
std::string DescListFirstPersonPiece();
std::string DescListPersonPiece();

} // namespace tavlo
