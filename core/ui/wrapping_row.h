// The buttons of a window's bottom bar in a row that wraps onto further rows
// when the window is narrower than the row: a list stays narrow enough to
// stand beside another on a small screen, every button whole and in reach.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace tavlo {

class TWrappingRow : public QLayout {
public:
    explicit TWrappingRow(QWidget* parent);
    ~TWrappingRow() override;
    TWrappingRow(const TWrappingRow&) = delete;
    TWrappingRow& operator=(const TWrappingRow&) = delete;

    // Widgets added from now on keep the places they have when added, as
    // long as the row is wide enough for all of them; a narrower row lays
    // them out one after another.
    void KeepDesignedPlaces() { keepPlaces_ = true; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    static constexpr int Gap = 6;

    bool DesignedPlacesFit(int width) const;
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    QList<QRect> designed_; // per item; empty: no designed place
    bool keepPlaces_ = false;
};

} // namespace tavlo
