// A picture saved as a PDF document of one page that follows its size.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <stdexcept>
#include <string>

namespace tavlo {

// The PDF document could not be written; what() says why.
class EPdfWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Page size in points for a picture of the given pixels: 32 points of margin
// on each side, no side above 14400 (the larger side is cut to it, keeping
// the ratio of the page, halves rounded to even).
QSize PdfPageSizeForPicture(const QSize& picture);
// Where the picture is stretched to on that page.
QRect PdfPictureBox(const QSize& page);

// Writes the picture to fileName as a one-page PDF document; true when it was
// written. A file that cannot be created or written raises EPdfWriteError,
// and an earlier file of that name stays as it was.
bool SavePictureAsPdf(const QImage& picture, const std::string& fileName);

} // namespace tavlo
