#include "core/ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace tavlo {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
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
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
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
    PlaceButtons();
}

void TRadioGroup::PlaceButtons()
{
    for (QRadioButton* button : buttons_)
        layout_->removeWidget(button);
    const int rows = std::max(1, (Count() + columns_ - 1) / columns_);
    for (int i = 0; i < Count(); ++i)
        layout_->addWidget(buttons_[static_cast<std::size_t>(i)], i % rows, i / rows);
}

} // namespace tavlo
