#include "views/person/person_sheet_panel_layout.h"

#include "core/rounding.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "core/ui/text_metrics.h"

#include <QFontMetrics>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <vector>
#include <typeinfo>

namespace tavlo {

namespace {

template <class T>
T* Exactly(QObject* object)
{
    return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

// A label centred in the width; a label wider than the panel starts at its
// left edge instead of losing its beginning.
void CentreLabel(TLabel& label, int width, int top)
{
    label.move(std::max(0, width / 2 - label.width() / 2), top);
}

int PlaceMemo(TMemo& memo, int left, int top, int width)
{
    const int height = MemoLineCount(memo, width) * MemoLineHeight(memo) + 8;
    memo.setGeometry(left, top, width, height);
    return height;
}

// The next line's top after a label; a label taller than its rule (a larger
// font than the rule reckons with) pushes the next line below itself.
int AfterLabel(const TLabel& label, int y, bool parentsBlock, const TSheetPanelMetrics& metrics)
{
    const int advance = LabelAdvance(label, parentsBlock, metrics);
    return advance == 0 ? y : y + std::max(advance, label.height());
}

} // namespace

int MemoLineHeight(int fontHeight, int pixelsPerInch)
{
    return -RoundHalfEven(static_cast<double>(fontHeight) * pixelsPerInch / 72.0 + 0.5);
}

int MemoLineHeight(const TMemo& memo)
{
    const QFont font = memo.font();
    const int ppi = std::max(1, memo.logicalDpiY());
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / ppi;
    const int fontHeight = -RoundHalfEven(points * ppi / 72.0);
    return std::max(MemoLineHeight(fontHeight, ppi), QFontMetrics(font).lineSpacing());
}

int MemoLineCount(const TMemo& memo, int width)
{
    // Counted here rather than read from the memo's own layout, which only
    // follows a new width once the memo is shown.
    const int margin = 2 * memo.frameWidth() + 2 * static_cast<int>(memo.document()->documentMargin()) + 2;
    const qreal room = std::max(1, width - margin);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return std::max(1, WrappedLineCount(*memo.document(), memo.font(), option, room));
}

int LabelAdvance(const TLabel& label, bool parentsBlock, const TSheetPanelMetrics& metrics)
{
    const int size = label.font().pointSize();
    const int gap = metrics.LabelLineGap;
    const int over = metrics.BasicFontSize - 10;
    const bool wrap = label.wordWrap();
    if (size == metrics.BasicFontSize) {
        if (!parentsBlock)
            return gap + over;
        return wrap ? 2 * gap + 14 + over : gap;
    }
    if (size == metrics.BasicFontSize + 4)
        return (parentsBlock && wrap ? 56 : 28) + over;
    return 0;
}

void ParentPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics)
{
    const int clientWidth = block.contentsRect().width();
    int tallest = 0;
    TLabel* lastLabel = nullptr;
    for (QObject* child : block.children()) {
        TPanel* side = Exactly<TPanel>(child);
        // The family header is a panel of the block too; it keeps its height.
        if (!side || (side->Align() != TPanel::EAlign::Left && side->Align() != TPanel::EAlign::Client))
            continue;
        if (side->Align() == TPanel::EAlign::Left)
            side->resize(clientWidth / 2, side->height());
        else
            side->setGeometry(clientWidth / 2, side->y(), clientWidth / 2, side->height());
        const int width = side->width();
        int y = 4;
        int buttonShift = 0;
        std::vector<TBitBtn*> besideLabel;
        for (QObject* item : side->children()) {
            if (TMemo* memo = Exactly<TMemo>(item)) {
                y += PlaceMemo(*memo, width / 12, y, RoundHalfEven(width / 1.2));
            } else if (TBitBtn* button = Exactly<TBitBtn>(item)) {
                if (!lastLabel)
                    continue;
                button->move(lastLabel->x() + lastLabel->width() + 8 + buttonShift, lastLabel->y());
                buttonShift += 26;
                besideLabel.push_back(button);
                // Buttons past the side's edge pull their label to the left,
                // as far as it can go, so that none of them is cut off.
                const int over = std::min(button->x() + button->width() - (width - 2), lastLabel->x());
                if (over > 0) {
                    lastLabel->move(lastLabel->x() - over, lastLabel->y());
                    for (TBitBtn* placed : besideLabel)
                        placed->move(placed->x() - over, placed->y());
                }
            } else if (TLabel* label = Exactly<TLabel>(item)) {
                besideLabel.clear();
                lastLabel = label;
                CentreLabel(*label, width, y);
                y = AfterLabel(*label, y, true, metrics);
            }
        }
        side->resize(side->width(), y + 4);
        tallest = std::max(tallest, y);
    }
    block.resize(block.width(), tallest + 24);
}

namespace {

// The lines of a family or children block, one below the other, labels
// centred and memos in the middle half; a children block also places each
// person's buttons beside the label before them. Answers the next line's top.
int PlaceBlockLines(TPanel& block, const TSheetPanelMetrics& metrics, bool withButtons)
{
    const int width = block.width();
    int y = 4;
    int buttonShift = 0;
    TLabel* lastLabel = nullptr;
    for (QObject* item : block.children()) {
        if (TMemo* memo = Exactly<TMemo>(item)) {
            y += PlaceMemo(*memo, width / 4, y, width / 2);
        } else if (TBitBtn* button = Exactly<TBitBtn>(item)) {
            if (!withButtons || !lastLabel)
                continue;
            button->move(lastLabel->x() + lastLabel->width() + 8 + buttonShift, button->y());
            buttonShift += 26;
        } else if (TLabel* label = Exactly<TLabel>(item)) {
            lastLabel = label;
            CentreLabel(*label, width, y);
            y = AfterLabel(*label, y, false, metrics);
        }
    }
    return y;
}

} // namespace

void FamPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics)
{
    block.resize(block.width(), PlaceBlockLines(block, metrics, false) + 16);
}

void ChildPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics)
{
    // The height of the scroll box is not raised here: the scroll area's
    // content is exactly as high as its stacked panels.
    block.resize(block.width(), PlaceBlockLines(block, metrics, true) + 8);
}

void QuellPanelLayout(TPanel& block, const TSheetPanelMetrics& metrics)
{
    std::vector<TLabel*> labels;
    for (QObject* item : block.children())
        if (TLabel* label = Exactly<TLabel>(item))
            labels.push_back(label);
    const int width = block.width();
    int total = 0;
    for (const TLabel* label : labels)
        total += label->width() + 6;
    int start = width / 2 + 6 - total / 2;
    if (start < 0)
        start = 12;
    int x = start;
    int y = 8;
    for (TLabel* label : labels) {
        if (width - width / 6 - 6 < x + label->width() + 6) {
            x = start;
            y += 24;
        }
        label->move(x, y);
        x += label->width() + 6;
    }
    block.resize(block.width(), y + 24 + (metrics.BasicFontSize - 10));
}

void LayoutSheetPanel(TPanel& block, ESheetPanelLayout layout, const TSheetPanelMetrics& metrics)
{
    switch (layout) {
    case ESheetPanelLayout::Parents:
        ParentPanelLayout(block, metrics);
        break;
    case ESheetPanelLayout::Family:
        FamPanelLayout(block, metrics);
        break;
    case ESheetPanelLayout::Children:
        ChildPanelLayout(block, metrics);
        break;
    case ESheetPanelLayout::Sources:
        QuellPanelLayout(block, metrics);
        break;
    case ESheetPanelLayout::None:
        break;
    }
}

int FlowSourceLabels(int panelWidth, const std::vector<TLabel*>& labels)
{
    int x = 4;
    int y = 4;
    for (TLabel* label : labels) {
        if (x + label->width() + 6 > panelWidth - 12) {
            x = 4;
            y += 24;
        }
        label->move(x, y);
        x += label->width() + 6;
    }
    return y + 42;
}

} // namespace tavlo
