// What a person sheet shows, computed without any widget: the head text,
// per family the two partner blocks, the marriage block and the child
// blocks, or the person alone, and the cited sources. The window places it
// in panels and labels, the HTML exports fill the person-page pieces from
// it; both read this one model.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TTavloImport;

// What a line of a block stands for; the page filler maps it to the
// section's placeholder, the window to the label's font and handler.
enum class ESheetLineRole { Name, Parents, Birth, Death, Text, Marriage, ChildCount, Media, Source };

struct TSheetLine {
    std::string Text;
    ESheetLineRole Role = ESheetLineRole::Name;
    int32_t Tag = 0;                  // person or family number the line leads to (0: none)
    std::string Link;                 // page or file the line links to in a page, empty for none
    std::string File;                 // a multimedia line: the file name as stored
    std::vector<std::string> Sources; // source marks "[Name]" found in the line
    std::string FontKey;              // [StammBaumFonts] key
    std::string ColorKey;             // [StammBaumColors] key
};

// Which block a block is; the window places each kind its own way.
enum class ESheetBlockKind { Partner, Child, Proband, Marriage };

struct TSheetBlock {
    int32_t ID = 0; // the person (partner, child, proband) or family of the block
    ESheetBlockKind Kind = ESheetBlockKind::Partner;
    std::vector<TSheetLine> Lines;
    // The marriage block's memo as the window shows it (HasMemo off in the
    // compact view); its lines carry the pieces the page fills.
    bool HasMemo = false;
    std::string Memo;
    // Source marks of the block that no shown line carries (a child's free
    // text counts even when it is not shown).
    std::vector<std::string> Sources;

    // The first line of a role, or null.
    const TSheetLine* Line(ESheetLineRole role) const;
};

struct TSheetFamily {
    int32_t FamID = 0;
    std::string Header;          // "2.Familie"; empty with fewer than two families
    TSheetBlock Partners[2];     // member 0 (left, father side) and member 1
    TSheetBlock Marriage;
    std::vector<TSheetBlock> Children; // in member order
    std::string HistoryCaption;  // the partners' names, "A /  B"
};

struct TSheetModel {
    int32_t PersID = 0;
    TIntArray FamIDs;     // the families as the sheet keeps them
    std::string HeadText; // "Eine Familie. Ein Kind."
    std::vector<TSheetFamily> Families;
    bool Alone = false;   // no family: the proband block stands alone
    TSheetBlock Proband;
    std::string ProbandCaption; // history caption of the person alone
    // The marks "[Name]" cited in the shown texts, in the German order with
    // letter case ignored, each once whatever its case.
    std::vector<std::string> CitedSources;
    // Those of them that name a source the data space knows, in that order:
    // the sources section shows these.
    std::vector<std::string> ShownSources;
    std::vector<int32_t> LeftOutFamilies; // families not shown because they name no member
};

// A person or family number as the library lists it ("12", "+12"); 0 for
// anything else.
int32_t SheetMemberId(const std::string& text);

// Whether a mark "[Name]" names a source the data space holds with
// anything to show (short name, title, author, text or cited source).
bool SourceIsShown(TTavloImport& binding, const std::string& mark);

// The mark without its brackets, as the library finds the source by name.
std::string SourceNameOfMark(const std::string& mark);

// Sorts the marks in the German order with letter case ignored and keeps one
// of the marks that differ only in case (the first found).
void SortCitedSources(std::vector<std::string>& marks);

// The language text of a key with its German default.
using TSheetTextLookup = std::function<std::string(const std::string& section, const std::string& key,
                                                   const std::string& defaultText)>;

// The block builders. Each appends the lines of its block; the person
// sheet blocks fill them with the person's data, until then the blocks carry
// the name lines the frame needs (history, clicks, page names).
struct TSheetBlockBuilders {
    std::function<void(TTavloImport&, int32_t persId, TSheetBlock&)> Partner;
    std::function<void(TTavloImport&, int32_t persId, bool proband, TSheetBlock&)> Child;
    std::function<void(TTavloImport&, int32_t famId, int32_t childCount, TSheetBlock&)> Marriage;
};

// The standard blocks (person_sheet_blocks.h) with the program's switches
// now, the given texts and the sheet's compact view.
TSheetBlockBuilders DefaultSheetBlockBuilders(const TSheetTextLookup& text, bool compactView = false);

// The head text for a number of families and children.
std::string SheetHeadText(int32_t families, int32_t children, const TSheetTextLookup& text);

// Builds the model of one person and families. A family whose member read
// answers with fewer than two members is deleted in the data space and the
// model built again without every copy of it; a member read that fails
// deletes nothing and only leaves that family out. Negative child numbers
// are skipped; no block reads person 0.
TSheetModel BuildSheetModel(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                            const TSheetTextLookup& text, const TSheetBlockBuilders& blocks);
// The same with the standard blocks.
TSheetModel BuildSheetModel(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                            const TSheetTextLookup& text, bool compactView = false);

} // namespace tavlo
