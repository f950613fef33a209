#include "kernel/pdf_picture.h"

#include "core/rounding.h"
#include "services/nls_support.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tavlo {

namespace {

constexpr int kPdfMargin = 32;
constexpr int kPdfMaxSide = 14400;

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

bool SavePictureAsPdf(const QImage& picture, const std::string& fileName)
{
    const QSize page = PdfPageSizeForPicture(picture.size());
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
        painter.drawImage(PdfPictureBox(page), picture);
        if (!painter.end())
            throw EPdfWriteError(FailureText(fileName, file.errorString()));
    }
    if (!file.commit())
        throw EPdfWriteError(FailureText(fileName, file.errorString()));
    return true;
}

} // namespace tavlo
