/*
 * Each item text gets one QRadioButton in an exclusive QButtonGroup, and the item index is the
 * button id, so the group's checked id is the item index. Any change to the item list deletes and
 * rebuilds every button. Placing the buttons in the grid is a separate step, so a change of
 * columns or a resize only places them again. On each resize the shown column count is found again
 * by stepping down from Columns until WidthFor fits the width.
 */
#include "core/ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace tavlo {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled also fires for the button that was turned off, so only the button turned on
        // reports its id.
        if (checked)
            emit ItemIndexChanged(id);
    });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    Rebuild();
}

void TRadioGroup::AddItem(const QString& item)
{
    // Rebuild deletes the buttons and with them the check, so the previous index is restored
    // afterwards.
    const int checked = ItemIndex();
    items_.append(item);
    Rebuild();
    SetItemIndex(checked);
}

void TRadioGroup::SetItem(int index, const QString& text)
{
    if (index < 0 || index >= Count())
        return;
    items_[index] = text;
    buttons_[static_cast<std::size_t>(index)]->setText(text);
}

int TRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    if (QRadioButton* button = Button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its last checked button go.
    if (QAbstractButton* checked = group_->checkedButton()) {
        // Switching exclusivity off for a moment lets the checked button be cleared, which leaves
        // ItemIndex at -1.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    // Zero or negative counts become 1, which keeps the divisions in WidthFor and PlaceButtons
    // away from zero.
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    shown_ = ColumnsThatFit();
    PlaceButtons();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void TRadioGroup::Rebuild()
{
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
    for (int i = 0; i < Count(); ++i) {
        auto* button = new QRadioButton(items_[i], this);
        group_->addButton(button, i);
        buttons_.push_back(button);
    }
    shown_ = ColumnsThatFit();
    PlaceButtons();
}

void TRadioGroup::PlaceButtons()
{
    for (QRadioButton* button : buttons_)
        layout_->removeWidget(button);
    // Rows are the item count divided by the shown columns, rounded up. For example, 5 items in 2
    // columns give 3 rows: items 0–2 go in column 0 and items 3–4 in column 1.
    const int rows = std::max(1, (Count() + shown_ - 1) / shown_);
    for (int i = 0; i < Count(); ++i)
        layout_->addWidget(buttons_[static_cast<std::size_t>(i)], i % rows, i / rows);
    updateGeometry();
}

int TRadioGroup::WidthFor(int columns) const
{
    const int rows = std::max(1, (Count() + columns - 1) / columns);
    int spacing = layout_->horizontalSpacing();
    if (spacing < 0)
        spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    int width = 0;
    for (int first = 0, column = 0; first < Count(); first += rows, ++column) {
        int widest = 0;
        for (int i = first; i < std::min(Count(), first + rows); ++i)
            widest = std::max(widest, buttons_[static_cast<std::size_t>(i)]->sizeHint().width());
        width += widest + (column > 0 ? std::max(spacing, 0) : 0);
    }
    const QMargins outer = contentsMargins();
    const QMargins inner = layout_->contentsMargins();
    return width + outer.left() + outer.right() + inner.left() + inner.right();
}

int TRadioGroup::ColumnsThatFit() const
{
    // Before the group has a width of its own it takes its columns.
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return columns_;
    int columns = columns_;
    // For example, with Columns 3, a width of 200, WidthFor(3) of 260 and WidthFor(2) of 180, the
    // result is 2.
    while (columns > 1 && WidthFor(columns) > width())
        --columns;
    return columns;
}

QSize TRadioGroup::minimumSizeHint() const
{
    QSize hint = QGroupBox::minimumSizeHint();
    if (Count() == 0 || shown_ == 1)
        return hint;
    // As narrow as one column, yet wide enough for the title.
    const QMargins outer = contentsMargins();
    const int titleWidth = fontMetrics().horizontalAdvance(title()) + outer.left() + outer.right() + 16;
    // The third term takes the width of the shown columns out of the base hint and puts the width
    // of one column in, keeping whatever else the base counted.
    hint.setWidth(std::max({WidthFor(1), titleWidth, hint.width() - WidthFor(shown_) + WidthFor(1)}));
    return hint;
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    // Buttons are placed again only when the count changes, not on every resize.
    if (const int columns = ColumnsThatFit(); columns != shown_) {
        shown_ = columns;
        PlaceButtons();
    }
}

} // namespace tavlo
