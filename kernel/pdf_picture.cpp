#include "kernel/pdf_picture.h"

#include "core/rounding.h"
#include "services/nls_support.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavlo {

namespace {

constexpr int kPdfMargin = 32;
constexpr int kPdfMaxSide = 14400;
// A multiple of the compressed picture's 16-pixel blocks.
constexpr int kPartRim = 16;

std::string FailureText(const std::string& fileName, const QString& reason)
{
    return NLSObject.GetText("Errors", "EPdfNotWritten", "PDF-Datei konnte nicht geschrieben werden") + ": " + fileName +
           " (" + reason.toStdString() + ")";
}

} // namespace

QSize PdfPageSizeForPicture(const QSize& picture)
{
    const int width = picture.width() + 2 * kPdfMargin;
    const int height = picture.height() + 2 * kPdfMargin;
    if (width > kPdfMaxSide) {
        const double ratio = static_cast<double>(width) / height;
        return QSize(kPdfMaxSide, RoundHalfEven(kPdfMaxSide / ratio));
    }
    if (height > kPdfMaxSide) {
        const double ratio = static_cast<double>(height) / width;
        return QSize(RoundHalfEven(kPdfMaxSide / ratio), kPdfMaxSide);
    }
    return QSize(width, height);
}

QRect PdfPictureBox(const QSize& page)
{
    return QRect(kPdfMargin, kPdfMargin, page.width() - 2 * kPdfMargin, page.height() - 2 * kPdfMargin);
}

namespace {

// Writes one page of the page size through a save file; draw paints on it in
// points.
void WritePdfPage(const QSize& page, const std::string& fileName, const std::function<void(QPainter&)>& draw)
{
    // Let pending layout work finish, so a picture taken from a window is final.
    QCoreApplication::processEvents();

    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw EPdfWriteError(FailureText(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        // One point per device unit, so the page and the box are in points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(page), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer))
            throw EPdfWriteError(FailureText(fileName, file.errorString()));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter);
        if (!painter.end())
            throw EPdfWriteError(FailureText(fileName, file.errorString()));
    }
    if (!file.commit())
        throw EPdfWriteError(FailureText(fileName, file.errorString()));
}

} // namespace

bool SavePictureAsPdf(const QImage& picture, const std::string& fileName)
{
    const QSize page = PdfPageSizeForPicture(picture.size());
    WritePdfPage(page, fileName, [&](QPainter& painter) { painter.drawImage(PdfPictureBox(page), picture); });
    return true;
}

TPictureParts PictureParts(const QImage& picture)
{
    return {picture.size(), [picture](const QRect& part) {
                // A picture of 32 bits per pixel is handed out as a view on
                // its own rows, without copying them.
                if (picture.depth() != 32 || !QRect(QPoint(0, 0), picture.size()).contains(part))
                    return picture.copy(part);
                const uchar* first = picture.constScanLine(part.top()) + std::size_t(part.left()) * 4;
                return QImage(first, part.width(), part.height(), picture.bytesPerLine(), picture.format());
            }};
}

QSize PdfPageSizeKeepingRatio(const QSize& picture)
{
    const QSize page = PdfPageSizeForPicture(picture);
    if (picture.isEmpty())
        return page;
    const double room = kPdfMaxSide - 2 * kPdfMargin;
    const double scale = std::min({1.0, room / picture.width(), room / picture.height()});
    const QSize needed(static_cast<int>(std::ceil(picture.width() * scale)) + 2 * kPdfMargin,
                       static_cast<int>(std::ceil(picture.height() * scale)) + 2 * kPdfMargin);
    return page.expandedTo(needed);
}

QRectF PdfPictureBoxKeepingRatio(const QSize& page, const QSize& picture)
{
    const QRect box = PdfPictureBox(page);
    if (picture.isEmpty() || box.isEmpty())
        return QRectF(box);
    const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                  static_cast<double>(box.height()) / picture.height());
    const double width = picture.width() * scale;
    const double height = picture.height() * scale;
    return QRectF(box.x() + (box.width() - width) / 2, box.y() + (box.height() - height) / 2, width, height);
}

bool SavePicturePartsAsPdf(const TPictureParts& picture, const std::string& fileName, int partSide)
{
    const QSize page = PdfPageSizeKeepingRatio(picture.Size);
    const QRectF box = PdfPictureBoxKeepingRatio(page, picture.Size);
    const int side = std::max(16, partSide / 16 * 16);
    WritePdfPage(page, fileName, [&](QPainter& painter) {
        if (picture.Size.isEmpty() || !picture.Part)
            return;
        const double sx = box.width() / picture.Size.width();
        const double sy = box.height() / picture.Size.height();
        const QRect whole(QPoint(0, 0), picture.Size);
        const bool onePart = picture.Size.width() <= side && picture.Size.height() <= side;
        const auto place = [&](const QRect& r) {
            return QRectF(box.x() + r.x() * sx, box.y() + r.y() * sy, r.width() * sx, r.height() * sy);
        };
        for (int top = 0; top < picture.Size.height(); top += side)
            for (int left = 0; left < picture.Size.width(); left += side) {
                const QRect part(left, top, std::min(side, picture.Size.width() - left),
                                 std::min(side, picture.Size.height() - top));
                if (onePart) {
                    painter.drawImage(place(part), picture.Part(part));
                    continue;
                }
                // Each part is stored with a rim of its neighbours' pixels
                // and shown only inside its own rectangle: the compressed
                // picture's blocks and their smoothing across block edges
                // then are those of the whole picture, and no seam shows.
                const QRect rimmed = part.adjusted(-kPartRim, -kPartRim, kPartRim, kPartRim).intersected(whole);
                painter.save();
                painter.setClipRect(place(part));
                painter.drawImage(place(rimmed), picture.Part(rimmed));
                painter.restore();
            }
    });
    return true;
}

} // namespace tavlo
