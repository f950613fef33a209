/*
 * Builds the two HTML template pieces of the descendant list as strings, from small line builders
 * that the export can reuse. Each cell line is the ten-blank indent, a cell and CR LF. The
 * first-person piece opens with a heading row of generation numbers, and the person piece opens
 * with one separator row spanning every column. Both then add a name row whose cells hold the link
 * and name placeholders of columns 1 to DescListPieceColumns.
 */
#include "views/lineage/desclist_pieces.h"

namespace tavlo {

namespace {
constexpr const char* Indent = "          ";
}

std::string DescListHeadingLine(int32_t n)
{
    return std::string(Indent) + "<td class=\"v\">Generation " + std::to_string(n) + "</td>\r\n";
}

std::string DescListNameCell(int32_t n)
{
    // The cell starts after "<td ", so DescListNameCellLine supplies that opening.
    return "class=\"w\"><a href=\"" + DescListLinkPlaceholder(n) + "\" target=\"_blank\">" +
           DescListNamePlaceholder(n) + "</a>";
}

std::string DescListNameCellLine(int32_t n)
{
    return std::string(Indent) + "<td " + DescListNameCell(n) + "</td>\r\n";
}

std::string DescListLinkPlaceholder(int32_t n)
{
    return "[#NameBEZ" + std::to_string(n) + ".html]";
}

std::string DescListNamePlaceholder(int32_t n)
{
    return "[#Name" + std::to_string(n) + "]";
}

std::string DescListSeparatorCell(int32_t columns)
{
    return "<td class=\"v\" colspan=\"" + std::to_string(columns) + "\"><hr></td>";
}

std::string DescListFirstPersonPiece()
{
    std::string piece = "      <tr class=\"h\">\r\n";
    // Columns are numbered from 1 through DescListPieceColumns inclusive, so the placeholders run
    // from [#Name1] to [#Name279].
    for (int32_t n = 1; n <= DescListPieceColumns; ++n)
        piece += DescListHeadingLine(n);
    piece += "      </tr>\r\n      <tr class=\"n\">\r\n";
    for (int32_t n = 1; n <= DescListPieceColumns; ++n)
        piece += DescListNameCellLine(n);
    piece += "      </tr>\r\n";
    return piece;
}

std::string DescListPersonPiece()
{
    std::string piece = "      <tr class=\"s\">\r\n";
    // A single cell spans all the columns, so this row has one line where the name row has one
    // line per column.
    piece += std::string(Indent) + DescListSeparatorCell(DescListPieceColumns) + "\r\n";
    piece += "      </tr>\r\n      <tr class=\"n\">\r\n";
    for (int32_t n = 1; n <= DescListPieceColumns; ++n)
        piece += DescListNameCellLine(n);
    piece += "      </tr>\r\n";
    return piece;
}

} // namespace tavlo
