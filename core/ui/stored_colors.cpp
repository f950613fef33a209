#include "core/ui/stored_colors.h"

#include <QGuiApplication>

namespace tavlo {

namespace {

// The palette role of a system colour index, with its colour group.
struct TSystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

TSystemColor SystemColorOf(uint32_t index)
{
    switch (index) {
    case 1:  // desktop
    case 12: // application workspace
        return {QPalette::Active, QPalette::Dark};
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot-tracked item
    case 27: // gradient of the active caption
    case 29: // highlighted menu item
        return {QPalette::Active, QPalette::Highlight};
    case 3:  // inactive caption
    case 28: // gradient of the inactive caption
        return {QPalette::Inactive, QPalette::Highlight};
    case 4:  // menu
    case 30: // menu bar
        return {QPalette::Active, QPalette::Window};
    case 5: // window background
        return {QPalette::Active, QPalette::Base};
    case 6:  // window frame
    case 21: // dark 3D shadow
        return {QPalette::Active, QPalette::Shadow};
    case 7:  // menu text
    case 8:  // window text
        return {QPalette::Active, QPalette::WindowText};
    case 9:  // caption text
    case 14: // highlighted text
        return {QPalette::Active, QPalette::HighlightedText};
    case 16: // button shadow
        return {QPalette::Active, QPalette::Mid};
    case 17: // grey text
        return {QPalette::Disabled, QPalette::Text};
    case 18: // button text
        return {QPalette::Active, QPalette::ButtonText};
    case 19: // inactive caption text
        return {QPalette::Inactive, QPalette::HighlightedText};
    case 20: // button highlight
        return {QPalette::Active, QPalette::Light};
    case 22: // 3D light
        return {QPalette::Active, QPalette::Midlight};
    case 23: // tooltip text
        return {QPalette::Active, QPalette::ToolTipText};
    case 24: // tooltip background
        return {QPalette::Active, QPalette::ToolTipBase};
    default: // scroll bar, menu, borders, button face and the rest
        return {QPalette::Active, QPalette::Button};
    }
}

} // namespace

QColor StoredColorToQColor(int32_t value, const QPalette& palette, const QColor& defaultColor)
{
    const auto bits = static_cast<uint32_t>(value);
    if (bits == static_cast<uint32_t>(kDefaultStoredColor))
        return defaultColor;
    if (bits & 0x80000000u) {
        const TSystemColor system = SystemColorOf(bits & 0xFFu);
        return palette.color(system.group, system.role);
    }
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

QColor StoredColorToQColor(int32_t value, const QColor& defaultColor)
{
    return StoredColorToQColor(value, QGuiApplication::palette(), defaultColor);
}

int32_t QColorToStored(const QColor& color)
{
    return static_cast<int32_t>(static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
                                (static_cast<uint32_t>(color.blue()) << 16));
}

} // namespace tavlo
