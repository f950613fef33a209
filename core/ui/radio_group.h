// A titled group of radio buttons built from a list of item texts, one
// button per item, laid out in Columns columns (filled top to bottom, then
// left to right); a group narrower than that folds into fewer columns, so
// that a window with it can stand narrow beside others with every button
// whole. ItemIndex is the checked item, -1 for none.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tavlo {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    // Replaces all items; no item is checked afterwards.
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    void ClearItems() { SetItems({}); }
    // Changes the text of one item; the checked item stays checked.
    void SetItem(int index, const QString& text);
    int Count() const { return static_cast<int>(items_.size()); }

    int ItemIndex() const;
    // An index outside the items checks none.
    void SetItemIndex(int index);

    int Columns() const { return columns_; }
    void SetColumns(int columns);

    // The columns the buttons stand in now: Columns, or fewer where the
    // group is too narrow for them.
    int ShownColumns() const { return shown_; }

    // The button of an item, nullptr outside the items.
    QRadioButton* Button(int index) const;

    QSize minimumSizeHint() const override;

signals:
    // The user or SetItemIndex checked another item.
    void ItemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void PlaceButtons();
    // The group's width with the buttons in that many columns.
    int WidthFor(int columns) const;
    // The most columns up to Columns that the group's width holds.
    int ColumnsThatFit() const;

    QStringList items_;
    int columns_ = 1;
    int shown_ = 1;
    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_;
    QGridLayout* layout_;
};

} // namespace tavlo
