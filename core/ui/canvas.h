// A small drawing surface over a QPainter, in the terms the program's
// drawing code is written in: a font with a platform font height (pixels;
// negative for the character height), a brush that can be clear, text
// measures, text at a point or centred in a clipped rectangle, a picture
// stretched into a rectangle. Grids, charts and printing share it.
#pragma once

#include "core/string_grid.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

namespace tavlo {

// The Qt colour of a colour value (red in the lowest byte; system colours
// from the application's palette).
QColor ToQColor(TColor color);

class TCanvas {
public:
    // Draws with painter (not owned; its device sets the resolution).
    explicit TCanvas(QPainter* painter);
    // Measures only, on a small image at the screen's 96 pixels per inch.
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter* Painter() const { return painter_; }
    // Whether the canvas only measures, on its own image (see TCanvas()).
    bool MeasuresOnly() const { return ownPainter_ != nullptr; }
    int32_t PixelsPerInch() const;

    // Font: name, height (negative: character height in pixels, positive:
    // cell height, 0: the application font's size), size in points (sets
    // the height), colour and styles.
    const TGridFont& Font() const { return font_; }
    void SetFont(const TGridFont& font);
    void SetFontHeight(int32_t height);
    void SetFontSize(int32_t points);
    void SetFontColor(TColor color);
    void SetFontStyle(TFontStyles style);
    QFont ToQFont() const;

    TColor BrushColor = 0xFFFFFF;
    bool BrushClear = false;
    TColor PenColor = 0x000000;

    int32_t TextWidth(const std::string& text) const;
    int32_t TextHeight(const std::string& text) const;

    // Text with its top left corner at (x, y); the brush fills behind it
    // unless it is clear.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    // Text clipped to rect, placed at (x, y) or, when centred, in the middle.
    void TextRect(const TRect& rect, int32_t x, int32_t y, const std::string& text, bool centred = false);
    void FillRect(const TRect& rect);
    void StretchDraw(const TRect& rect, const QImage& picture);

    // Lines and frames in the pen's colour and width (pixels, at least 1).
    int32_t PenWidth = 1;
    // A frame around rect (its right and bottom edges excluded), filled with
    // the brush unless it is clear.
    void Rectangle(const TRect& rect);
    void MoveTo(int32_t x, int32_t y);
    // A line from the pen position to (x, y), which becomes the pen position.
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const { return penPos_; }
    // The picture at its own size with its top left corner at (x, y).
    void Draw(int32_t x, int32_t y, const QImage& picture);

private:
    void ApplyFont();

    std::unique_ptr<QImage> ownImage_;
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    TGridFont font_;
    TPoint penPos_;
    // The metrics of the current font, made at the first measure after a
    // font change: building a font per measured text costs more than the
    // measuring when a grid's columns are fitted over many rows.
    mutable std::unique_ptr<QFontMetrics> metrics_;
    const QFontMetrics& Metrics() const;
};

QRect ToQRect(const TRect& r);

} // namespace tavlo
