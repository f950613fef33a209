/*
 * A push button that forwards clicks to OnClick and shows its glyph at the glyph's own size.
 */
#include "core/ui/bit_btn.h"

namespace tavlo {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TBitBtn::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    setIcon(QIcon(glyph));
    if (!glyph.isNull())
        setIconSize(glyph.size());
}

} // namespace tavlo
