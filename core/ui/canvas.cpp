/*
 * Gives the program's drawing code one surface over a QPainter, which is either borrowed from the
 * caller or owned together with a small image used only for measuring. The current font is kept as
 * a TGridFont; each change that affects the QFont goes through ApplyFont, which sets the converted
 * font on the painter and drops the cached metrics, so Metrics rebuilds them at the next measure.
 * The drawing methods do nothing without a painter. They turn rectangles through ToQRect, whose
 * right and bottom edges are exclusive, and colours through ToQColor. MoveTo and LineTo share the
 * pen position.
 */
#include "core/ui/canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace tavlo {

// A value with the top bit set picks a palette role, and any system colour not listed falls back
// to the Window role. Other values keep red in the low byte, then green, then blue: 0x0000FF gives
// (255, 0, 0).
QColor ToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (color) {
        case clHighlight:
            return pal.color(QPalette::Highlight);
        case clWindow:
            return pal.color(QPalette::Base);
        case clWindowText:
            return pal.color(QPalette::Text);
        default:
            return pal.color(QPalette::Window);
        }
    }
    // Only values without the top bit get here; clDefault takes the Base role, as clWindow does.
    if (color == clDefault)
        return QGuiApplication::palette().color(QPalette::Base);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QRect ToQRect(const TRect& r)
{
    // QRect built from two points includes both corners, so one is taken off the exclusive edges:
    // TRect(0, 0, 10, 5) gives x 0..9 and y 0..4, which is 10 by 5.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

TCanvas::TCanvas(QPainter* painter) : painter_(painter)
{
    // The painter gets the default font at once, so text drawn before any SetFont already uses it.
    ApplyFont();
}

TCanvas::TCanvas()
{
    // The 8 by 8 image only serves as a paint device for the painter and the metrics.
    ownImage_ = std::make_unique<QImage>(8, 8, QImage::Format_ARGB32_Premultiplied);
    // 96 pixels per inch.
    ownImage_->setDotsPerMeterX(3780);
    ownImage_->setDotsPerMeterY(3780);
    // The painter is declared after the image, so it is destroyed first and never outlives its
    // device.
    ownPainter_ = std::make_unique<QPainter>(ownImage_.get());
    painter_ = ownPainter_.get();
    ApplyFont();
}

TCanvas::~TCanvas() = default;

int32_t TCanvas::PixelsPerInch() const
{
    const QPaintDevice* dev = painter_ ? painter_->device() : nullptr;
    // Without a painter or a device, 96 is assumed.
    return dev ? dev->logicalDpiY() : 96;
}

QFont TCanvas::ToQFont() const
{
    QFont f = QGuiApplication::font();
    // An empty name or "default" keeps the application font's family.
    if (!font_.Name.empty() && font_.Name != "default")
        f.setFamily(QString::fromStdString(font_.Name));
    // A zero height keeps the application font's size. Height 20 gives lround(16.0) = 16 pixels,
    // and height 1 still gives 1.
    if (font_.Height < 0)
        f.setPixelSize(-font_.Height);
    else if (font_.Height > 0)
        // A cell height holds the internal leading too: about a fifth.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(font_.Height * 0.8))));
    f.setBold(font_.Style & fsBold);
    f.setItalic(font_.Style & fsItalic);
    f.setUnderline(font_.Style & fsUnderline);
    f.setStrikeOut(font_.Style & fsStrikeOut);
    return f;
}

void TCanvas::ApplyFont()
{
    // The metrics are dropped even without a painter, so a later measure uses the new font.
    metrics_.reset();
    if (!painter_)
        return;
    painter_->setFont(ToQFont());
}

void TCanvas::SetFont(const TGridFont& font)
{
    font_ = font;
    ApplyFont();
}

void TCanvas::SetFontHeight(int32_t height)
{
    font_.Height = height;
    ApplyFont();
}

void TCanvas::SetFontSize(int32_t points)
{
    // The size becomes a negative height, meaning the character height: 12 points at 96 pixels per
    // inch gives -16, which ToQFont turns into a pixel size of 16.
    font_.Height = -static_cast<int32_t>(std::lround(points * PixelsPerInch() / 72.0));
    ApplyFont();
}

void TCanvas::SetFontColor(TColor color)
{
    // The colour is not part of the QFont, so ApplyFont is not needed; each draw sets it as the
    // pen.
    font_.Color = color;
}

void TCanvas::SetFontStyle(TFontStyles style)
{
    font_.Style = style;
    ApplyFont();
}

const QFontMetrics& TCanvas::Metrics() const
{
    // Built on the painter's device, so widths and heights follow that device's resolution.
    if (!metrics_)
        metrics_ = std::make_unique<QFontMetrics>(ToQFont(), painter_ ? painter_->device() : nullptr);
    return *metrics_;
}

int32_t TCanvas::TextWidth(const std::string& text) const
{
    return Metrics().horizontalAdvance(QString::fromStdString(text));
}

// "a\nb" has one line break, so it is two line heights tall.
int32_t TCanvas::TextHeight(const std::string& text) const
{
    const QFontMetrics& fm = Metrics();
    const QString t = QString::fromStdString(text);
    // Line breaks in a cell text make it taller.
    return fm.height() * static_cast<int32_t>(t.count(QLatin1Char('\n')) + 1);
}

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    if (!painter_)
        return;
    const QString t = QString::fromStdString(text);
    // The fill rectangle spans the text's advance and line height. drawText at a point takes the
    // baseline, hence the ascent is added to y.
    const QFontMetrics fm(ToQFont(), painter_->device());
    const QRect r(x, y, fm.horizontalAdvance(t), fm.height());
    if (!BrushClear)
        painter_->fillRect(r, ToQColor(BrushColor));
    painter_->setPen(ToQColor(font_.Color));
    painter_->drawText(QPoint(x, y + fm.ascent()), t);
}

void TCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, const std::string& text, bool centred)
{
    if (!painter_)
        return;
    const QRect r = ToQRect(rect);
    // save and restore keep the clip and pen from leaking into later drawing.
    painter_->save();
    painter_->setClipRect(r);
    if (!BrushClear)
        painter_->fillRect(r, ToQColor(BrushColor));
    painter_->setPen(ToQColor(font_.Color));
    const QString t = QString::fromStdString(text);
    if (centred) {
        painter_->drawText(r, Qt::AlignCenter, t);
    } else {
        // The text box runs from (x, y) to the rect's lower right corner: TRect(0, 0, 100, 20)
        // with x 4 and y 2 gives QRect(4, 2, 96, 18).
        painter_->drawText(QRect(x, y, r.right() - x + 1, r.bottom() - y + 1), Qt::AlignLeft | Qt::AlignTop, t);
    }
    painter_->restore();
}

void TCanvas::FillRect(const TRect& rect)
{
    if (painter_ && !BrushClear)
        painter_->fillRect(ToQRect(rect), ToQColor(BrushColor));
}

void TCanvas::StretchDraw(const TRect& rect, const QImage& picture)
{
    // A null image is skipped; otherwise it is scaled to fill the rectangle.
    if (painter_ && !picture.isNull())
        painter_->drawImage(ToQRect(rect), picture);
}

namespace {

QPen MakePen(TColor color, int32_t width)
{
    QPen pen(ToQColor(color));
    // Widths of 0 or below draw one pixel wide.
    pen.setWidth(std::max(1, width));
    // Square ends, so a frame's corners are closed as with a cosmetic pen.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void TCanvas::Rectangle(const TRect& rect)
{
    if (!painter_)
        return;
    const QRect r = ToQRect(rect);
    if (!BrushClear)
        painter_->fillRect(r, ToQColor(BrushColor));
    // The brush fills all of r. The frame's outline then covers the same pixels: TRect(0, 0, 10,
    // 5) strokes drawRect(0, 0, 9, 4) over pixels 0..9 and 0..4.
    painter_->save();
    painter_->setPen(MakePen(PenColor, PenWidth));
    painter_->setBrush(Qt::NoBrush);
    // A stroked rectangle is one pen width larger than its size.
    painter_->drawRect(QRect(r.x(), r.y(), std::max(0, r.width() - 1), std::max(0, r.height() - 1)));
    painter_->restore();
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    penPos_ = {x, y};
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    if (painter_) {
        painter_->save();
        painter_->setPen(MakePen(PenColor, PenWidth));
        painter_->drawLine(penPos_.X, penPos_.Y, x, y);
        painter_->restore();
    }
    // The pen position moves even without a painter, so a following LineTo starts from here.
    penPos_ = {x, y};
}

void TCanvas::Draw(int32_t x, int32_t y, const QImage& picture)
{
    if (painter_ && !picture.isNull())
        painter_->drawImage(QPoint(x, y), picture);
}

} // namespace tavlo
