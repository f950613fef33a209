#include "kernel/pdf_picture.h"

#include "core/file_io.h"
#include "core/parallel_slices.h"
#include "core/rounding.h"
#include "services/nls_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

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
    TPictureParts parts;
    parts.Size = picture.size();
    parts.Part = [picture](const QRect& part) {
        // A picture of 32 bits per pixel is handed out as a view on its own
        // rows, without copying them.
        if (picture.depth() != 32 || !QRect(QPoint(0, 0), picture.size()).contains(part))
            return picture.copy(part);
        const uchar* first = picture.constScanLine(part.top()) + std::size_t(part.left()) * 4;
        return QImage(first, part.width(), part.height(), picture.bytesPerLine(), picture.format());
    };
    // Views and copies stay valid side by side: no buffer is needed.
    parts.PartInto = [part = parts.Part](const QRect& rect, QImage&) { return part(rect); };
    parts.PartsSideBySide = true;
    return parts;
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

namespace {

// The compressed picture the PDF engine stores for a picture of 32 bits per
// pixel (JPEG, quality 94): written here, the parts can be compressed on
// several threads and the document holds the very same pictures. Empty when
// the picture could not be compressed.
QByteArray CompressedPart(const QImage& part)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(94);
    if (!writer.write(part))
        bytes.clear();
    return bytes;
}

// A number of a content stream: PDF knows no exponents.
std::string PdfNumber(double value)
{
    if (std::abs(value) < 5e-7)
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    return number;
}

// What the parts held at once may take together: parts are painted and
// compressed side by side, a square part alone takes 64 MB, and a chart of
// any size stays under 400 MB in all.
constexpr std::size_t kBatchBytes = std::size_t{128} << 20;

} // namespace

QImage PartBuffer(QImage& buffer, const QSize& size)
{
    if (buffer.width() < size.width() || buffer.height() < size.height() || buffer.depth() != 32) {
        const QSize grown(std::max(buffer.width(), size.width()), std::max(buffer.height(), size.height()));
        buffer = QImage();
        buffer = QImage(grown, QImage::Format_RGB32);
        if (buffer.isNull())
            throw std::bad_alloc();
    }
    return QImage(buffer.bits(), size.width(), size.height(), buffer.bytesPerLine(), QImage::Format_RGB32);
}

bool TreatPartsSideBySide(const TPictureParts& picture, const std::vector<QRect>& rects, std::size_t mostHeld,
                          const std::function<void(std::size_t k, const QImage& part)>& treat,
                          const std::function<bool(std::size_t k)>& inOrder)
{
    const auto ask = [&](std::size_t k, QImage& buffer) {
        QImage part = picture.PartInto ? picture.PartInto(rects[k], buffer) : picture.Part(rects[k]);
        if (part.format() != QImage::Format_RGB32 && part.format() != QImage::Format_ARGB32)
            part = part.convertToFormat(QImage::Format_ARGB32);
        return part;
    };
    if (!picture.PartInto || !picture.PartsSideBySide) {
        QImage buffer;
        for (std::size_t k = 0; k < rects.size(); ++k) {
            const QImage part = ask(k, buffer);
            if (part.size() != rects[k].size())
                return false;
            treat(k, part);
            if (!inOrder(k))
                return false;
        }
        return true;
    }
    // The buffers of the parts held at once, each lent to one thread at a
    // time; a thread waits for a free one.
    std::mutex lock;
    std::condition_variable bufferFreed;
    std::vector<QImage> buffers(std::max<std::size_t>(1, mostHeld));
    std::vector<std::size_t> freeBuffers;
    for (std::size_t b = buffers.size(); b-- > 0;)
        freeBuffers.push_back(b);
    std::vector<char> treated(rects.size(), 0);
    std::size_t nextInOrder = 0;
    bool failed = false;
    const auto one = [&](std::size_t k) {
        std::size_t slot = 0;
        {
            std::unique_lock<std::mutex> hold(lock);
            bufferFreed.wait(hold, [&] { return !freeBuffers.empty() || failed; });
            if (failed)
                return;
            slot = freeBuffers.back();
            freeBuffers.pop_back();
        }
        bool ok = false;
        try {
            const QImage part = ask(k, buffers[slot]);
            ok = part.size() == rects[k].size();
            if (ok)
                treat(k, part);
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock);
            failed = true;
            freeBuffers.push_back(slot);
            bufferFreed.notify_all();
            throw;
        }
        std::lock_guard<std::mutex> hold(lock);
        freeBuffers.push_back(slot);
        failed = failed || !ok;
        treated[k] = 1;
        // Whoever finds the next parts treated puts them in order.
        while (!failed && nextInOrder < rects.size() && treated[nextInOrder])
            failed = !inOrder(nextInOrder++);
        bufferFreed.notify_all();
    };
    ForEachChunk(rects.size(), 1, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            one(k);
    });
    return !failed && nextInOrder == rects.size();
}

bool SavePicturePartsAsPdf(const TPictureParts& picture, const std::string& fileName, int partSide)
{
    const QSize page = PdfPageSizeKeepingRatio(picture.Size);
    const QRectF box = PdfPictureBoxKeepingRatio(page, picture.Size);
    const int side = std::max(16, partSide / 16 * 16);

    // Each part is stored with a rim of its neighbours' pixels and shown only
    // inside its own rectangle: the compressed picture's blocks and their
    // smoothing across block edges then are those of the whole picture, and
    // no seam shows. A picture of one part is stored as it is.
    struct TPiece {
        QRect Stored;
        QRectF Shown;
        QRectF Clip;
        bool Clipped = false;
    };
    std::vector<TPiece> pieces;
    if (!picture.Size.isEmpty() && (picture.Part || picture.PartInto)) {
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
                TPiece piece;
                piece.Stored =
                    onePart ? part : part.adjusted(-kPartRim, -kPartRim, kPartRim, kPartRim).intersected(whole);
                piece.Shown = place(piece.Stored);
                piece.Clip = place(part);
                piece.Clipped = !onePart;
                pieces.push_back(piece);
            }
    }

    // Objects: 1 catalog, 2 page list, 3 page, 4 its content, 5 on the parts'
    // pictures in drawing order.
    const double pageHeight = page.height();
    std::string content;
    std::string names;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& p = pieces[i];
        const std::string name = "/Im" + std::to_string(i + 1);
        names += name + " " + std::to_string(i + 5) + " 0 R ";
        content += "q\n";
        if (p.Clipped)
            content += PdfNumber(p.Clip.x()) + " " + PdfNumber(pageHeight - p.Clip.y() - p.Clip.height()) + " " +
                       PdfNumber(p.Clip.width()) + " " + PdfNumber(p.Clip.height()) + " re W n\n";
        content += PdfNumber(p.Shown.width()) + " 0 0 " + PdfNumber(p.Shown.height()) + " " + PdfNumber(p.Shown.x()) +
                   " " + PdfNumber(pageHeight - p.Shown.y() - p.Shown.height()) + " cm\n" + name + " Do\nQ\n";
    }

    std::vector<uint64_t> offsets;
    uint64_t written = 0;
    const std::string temp = TempPathFor(fileName);
    const bool ok = WriteTempFile(temp, [&](const std::function<bool(const void*, std::size_t)>& write) {
        const auto put = [&](const std::string& text) {
            written += text.size();
            return write(text.data(), text.size());
        };
        const auto object = [&](const std::string& body) {
            offsets.push_back(written);
            return put(std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
        };
        if (!put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") || !object("<< /Type /Catalog /Pages 2 0 R >>") ||
            !object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>") ||
            !object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.width()) + " " +
                    std::to_string(page.height()) + "] /Resources << /XObject << " + names +
                    ">> >> /Contents 4 0 R >>") ||
            !object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"))
            return false;
        // Parts are painted and compressed side by side and written in
        // order; each compressed part waits only for those before it.
        std::size_t partBytes = 1;
        std::vector<QRect> rects;
        for (const TPiece& p : pieces) {
            partBytes = std::max(partBytes, std::size_t(p.Stored.width()) * std::size_t(p.Stored.height()) * 4);
            rects.push_back(p.Stored);
        }
        std::vector<QByteArray> compressed(pieces.size());
        std::vector<QSize> sizes(pieces.size());
        const auto compress = [&](std::size_t k, const QImage& part) {
            sizes[k] = part.size();
            compressed[k] = CompressedPart(part);
        };
        const auto writePart = [&](std::size_t k) {
            if (compressed[k].isEmpty())
                return false;
            offsets.push_back(written);
            const std::string head = std::to_string(offsets.size()) +
                                     " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
                                     std::to_string(sizes[k].width()) + " /Height " +
                                     std::to_string(sizes[k].height()) +
                                     " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Interpolate true"
                                     " /Filter /DCTDecode /Length " +
                                     std::to_string(compressed[k].size()) + " >>\nstream\n";
            if (!put(head))
                return false;
            written += static_cast<uint64_t>(compressed[k].size());
            const bool ok = write(compressed[k].constData(), static_cast<std::size_t>(compressed[k].size())) &&
                            put("\nendstream\nendobj\n");
            compressed[k] = QByteArray();
            return ok;
        };
        if (!TreatPartsSideBySide(picture, rects, std::max<std::size_t>(1, kBatchBytes / partBytes), compress,
                                  writePart))
            return false;
        const uint64_t xref = written;
        std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const uint64_t offset : offsets) {
            char line[24];
            std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
            table += line;
        }
        table += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
                 std::to_string(xref) + "\n%%EOF\n";
        return put(table);
    });
    if (!ok || !CommitTempFile(temp, fileName)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        std::remove(temp.c_str());
        throw EPdfWriteError(FailureText(fileName, reason));
    }
    return true;
}

} // namespace tavlo
