// Tree-list files of the active tab, and the texts the grid is copied and
// the tree list printed with.
#include "views/tree/tree_window_model.h"

#include "core/text_utils.h"
#include "kernel/tree_list_files.h"
#include "services/nls_support.h"

#include <cmath>

namespace tavlo {

namespace {

std::string FilterName()
{
    return NLSObject.GetText("CommonTXT", "TreeViewFileFilter", "Tavlo - Baumansicht");
}

} // namespace

// Joins the shared filter name with the active kind's extension, so an extension of ".tvs" gives
// "|*.tvs"; without a known kind the filter is empty.
std::string TTreeWindowModel::SaveFilter() const
{
    const TTreeViewKindInfo* info = FindTreeViewKind(Kind());
    if (!info)
        return std::string();
    return FilterName() + "|*" + info->Extension;
}

std::string TTreeWindowModel::OpenFilter()
{
    return FilterName() + "|*.tvs;*.tva;*.tvi";
}

// Appends the kind's extension unless the name already ends in it; a dot counts only after the
// last slash. With ".tvs", "tree.tvs" stays, while "tree.txt" and "my.dir/tree" become
// "tree.txt.tvs" and "my.dir/tree.tvs"; the comparison is case-sensitive.
std::string TTreeWindowModel::TreeListFileName(const std::string& chosen) const
{
    const TTreeViewKindInfo* info = FindTreeViewKind(Kind());
    if (!info)
        return chosen;
    const std::string ext = info->Extension;
    const auto dot = chosen.rfind('.');
    const auto slash = chosen.find_last_of("/\\");
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExt && chosen.substr(dot) == ext)
        return chosen;
    return chosen + ext;
}

// File name and tab caption change only after the save succeeds, so a failed save leaves the tab
// named as before.
bool TTreeWindowModel::SaveTreeList(const std::string& fileName)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return false;
    if (!SaveTreeListFile(*tree, fileName))
        return false;
    FileName = fileName;
    TTreeTab& tab = *ActiveTabPtr();
    tab.Caption = fileName;
    if (OnTabCaptionChanged)
        OnTabCaptionChanged(tab);
    return true;
}

bool TTreeWindowModel::OpenTreeList(const std::string& fileName)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    GetActiveGrid(tree, grid);
    if (!tree)
        return false;
    FileName = fileName;
    TTreeTab& tab = *ActiveTabPtr();
    tab.Caption = fileName;
    if (OnTabCaptionChanged)
        OnTabCaptionChanged(tab);
    LoadTreeListFile(*tree, fileName);
    // The three view flags follow the file's kind: at most one is set, and none for any other
    // kind.
    const TTreeViewKind kind = TreeViewKindOfFile(fileName);
    Descendants = kind == TTreeViewKind::Descendants;
    Ancestors = kind == TTreeViewKind::Ancestors;
    Clan = kind == TTreeViewKind::Clan;
    // A loaded tree is complete: what the file holds is shown.
    Complete = true;
    ButtonAClick(false);
    ButtonDClick();
    if (OnCollapseTree)
        OnCollapseTree(tab);
    return true;
}

// Rows are joined by CRLF and cells by tabs, with no trailing separator; line breaks inside a cell
// become " / " so each grid row stays one text line.
std::string GridClipboardText(const TStringGrid& grid)
{
    std::string text;
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        if (r > 0)
            text += "\r\n";
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            if (c > 0)
                text += '\t';
            text += ReplaceAll("\r\n", " / ", grid.Cells(c, r), false);
        }
    }
    return text;
}

// Font sizes 8 to 14 have fixed heights. Any other positive size gives trunc(1080 / size - 1) *
// size, so 20 gives 53 * 20 = 1060 and 7 gives 153 * 7 = 1071. Zero or less gives 1080.
int32_t TreePrintSliceHeight(int32_t fontSize)
{
    switch (fontSize) {
    case 8: return 1072;
    case 9: return 1062;
    case 10: return 1060;
    case 11:
    case 12: return 1056;
    case 13: return 1040;
    case 14: return 1064;
    default: break;
    }
    if (fontSize <= 0)
        return 1080;
    return static_cast<int32_t>(std::trunc(1080.0 / fontSize - 1)) * fontSize;
}

} // namespace tavlo
