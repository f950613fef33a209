// A picture saved as a PDF document of one page that follows its size.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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

// A picture handed out part by part, so one of any size never lies in memory
// whole: Part gives the pixels of a rectangle inside Size, as a picture of
// that rectangle's size that stays valid until the next part is asked for.
struct TPictureParts {
    QSize Size;
    std::function<QImage(const QRect& part)> Part;
    // Where set, the same pixels in a picture that stays valid while buffer
    // is neither changed nor asked for again (painted into it, grown as
    // needed, or a view on a picture in memory), so a writer can hold
    // several parts at once and hand them to other threads.
    std::function<QImage(const QRect& part, QImage& buffer)> PartInto;
    // Whether PartInto may be called on several threads at once, each with
    // a buffer of its own; otherwise only on the calling thread.
    bool PartsSideBySide = false;
};

// Asks the parts rects of picture and hands each to treat(k, part) (its
// index and pixels); then inOrder(k) is called for every part in the order
// of rects, each call once every part before it was treated, one call at a
// time (a writer that puts the treated parts in order). Where the picture
// allows it, parts are painted and treated on several threads, at most
// mostHeld parts held at once; otherwise all on the calling thread. False as
// soon as inOrder returned false or a part came back in another size; an
// error raised by painting or treat is raised once every thread has ended.
bool TreatPartsSideBySide(const TPictureParts& picture, const std::vector<QRect>& rects, std::size_t mostHeld,
                          const std::function<void(std::size_t k, const QImage& part)>& treat,
                          const std::function<bool(std::size_t k)>& inOrder);

// A picture of size on buffer's memory, buffer grown (32 bits per pixel)
// when it is smaller: one buffer serves every part, since fresh memory for
// each would cost the system a page fault per four kilobytes, more than
// painting the part. Raises std::bad_alloc when no memory is left.
QImage PartBuffer(QImage& buffer, const QSize& size);

// The parts of a picture that lies in memory (views on its rows, or copies
// of its rectangles); valid while the picture lives.
TPictureParts PictureParts(const QImage& picture);

// The side of the square parts a picture is written in: a part's pixels
// take 64 MB; a multiple of 16, so the compressed blocks of the parts are
// those of the whole picture.
constexpr int kPicturePartSide = 4096;
// The side of the parts of a PDF picture: a part of 4 MB, so that the parts
// held at once (128 MB) keep every core painting and compressing one.
// Smaller parts cost a few per cent more file for their rims.
constexpr int kPdfPartSide = 1024;

// The page for a picture that keeps its aspect ratio: that of
// PdfPageSizeForPicture, made as large as the margins and the picture shrunk
// to the largest side need (a picture hundreds of times wider than high
// would otherwise get a page lower than its margins).
QSize PdfPageSizeKeepingRatio(const QSize& picture);
// Where a picture of the given pixels lies on that page: as large as the
// margins allow without changing its aspect ratio, centred; a picture that
// needs no shrinking fills the box of PdfPictureBox exactly.
QRectF PdfPictureBoxKeepingRatio(const QSize& page, const QSize& picture);

// Writes the picture to fileName as a one-page PDF document of the page size
// of PdfPageSizeKeepingRatio, the picture keeping its aspect ratio, drawn part
// by part (parts of partSide pixels square); true when it was written. A
// file that cannot be created or written raises EPdfWriteError, and an
// earlier file of that name stays as it was.
bool SavePicturePartsAsPdf(const TPictureParts& picture, const std::string& fileName,
                           int partSide = kPdfPartSide);

} // namespace tavlo
