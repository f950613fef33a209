// The bitmap button of the windows: a push button with a glyph, a tag and a
// click handler that can be handed on to a copy of the button.
#pragma once

#include <QPixmap>
#include <QPushButton>

#include <cstdint>
#include <functional>

namespace tavlo {

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    const QPixmap& Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& glyph);

    intptr_t Tag = 0;
    // Called with the button on every click.
    std::function<void(TBitBtn* sender)> OnClick;

private:
    QPixmap glyph_;
};

} // namespace tavlo
