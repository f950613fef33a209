// Placing the labels, memos and small buttons of the person sheet's panels
// again whenever a panel changes size: the parents block with its two side
// panels, the family block, a children block and the sources block. Only
// the panel's own controls of exactly the label, memo, button and (for the
// parents block) panel classes take part, in the order they were made.
#pragma once

#include <vector>

namespace tavlo {

class TLabel;
class TMemo;
class TPanel;

struct TSheetPanelMetrics {
    int LabelLineGap = 24; // step after a basic-size label
    int BasicFontSize = 10;
};

// Which of the four layouts a panel of the sheet gets.
enum class ESheetPanelLayout { None, Parents, Family, Children, Sources };

// Pixels of one memo line for a font height (negative for point sizes) at
// the given pixels per inch.
int MemoLineHeight(int fontHeight, int pixelsPerInch);
// The memo's line height from its font (never less than the font's own line
// spacing, so no line is cut) and the lines its text takes at a width.
int MemoLineHeight(const TMemo& memo);
int MemoLineCount(const TMemo& memo, int width);

// How far a label moves the next line down; parentsBlock selects the rule of
// the parents block.
int LabelAdvance(const TLabel& label, bool parentsBlock, const TSheetPanelMetrics& metrics);

void ParentPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics);
void FamPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics);
void ChildPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics);
void QuellPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics);
void LayoutSheetPanel(TPanel& block, ESheetPanelLayout layout, const TSheetPanelMetrics& metrics);

// The first flow of the source labels as the builder places them, from
// (4, 4) in rows 24 apart; answers the panel height it needs.
int FlowSourceLabels(int panelWidth, const std::vector<TLabel*>& labels);

} // namespace tavlo
