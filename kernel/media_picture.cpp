/*
 * Resolves the names of multimedia pictures, reads their files with QFile and shows the pictures
 * in a TImage control. The format is found by trying the BMP, JPEG, PNG and icon readers on the
 * bytes in that order. Two function-local hooks let tests watch the reading: one gets a path
 * before a picture file is read, the other the byte count of each read. Both are empty until set.
 * LoadMediaPicture chains ResolveMediaFileName, ReadMediaForShow, DetectPictureKind and
 * ShowPictureData, and hides the control at the first step that fails.
 */
#include "kernel/media_picture.h"

#include "services/var_const_type.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <string_view>

namespace tavlo {

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes);

std::function<void(const std::string&)>& MediaReadHook()
{
    // A function-local static exists from its first use, whatever order the statics are
    // initialized in; an empty function means no call.
    static std::function<void(const std::string&)> hook;
    return hook;
}

bool ReadPictureFile(const std::string& path, std::string& bytes)
{
    if (MediaReadHook())
        MediaReadHook()(path);
    return ReadWholeFile(path, bytes);
}

} // namespace

void SetMediaOpenHook(std::function<void(const std::string& path)> hook)
{
    MediaReadHook() = std::move(hook);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    // Each setter calls update so the next paint uses the new setting.
    update();
}

void TImage::SetCenter(bool on)
{
    center_ = on;
    update();
}

void TImage::SetStretch(bool on)
{
    stretch_ = on;
    update();
}

void TImage::SetProportional(bool on)
{
    proportional_ = on;
    update();
}

QRect TImage::PictureRect() const
{
    if (picture_.isNull())
        return {};
    QSize size = picture_.size();
    // Example: an 800x600 picture in a 400x400 control is too large; with Proportional alone it
    // becomes 400x300, and centred it lands at (0,50).
    const bool tooLarge = size.width() > width() || size.height() > height();
    // Stretch without Proportional fills the whole control and ignores the picture's ratio.
    if (stretch_ && !proportional_)
        size = this->size();
    else if (proportional_ && (stretch_ || tooLarge))
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    if (!center_)
        return QRect(QPoint(0, 0), size);
    // Integer halves; a picture larger than the control gets negative offsets and is cut evenly on
    // both sides.
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // Smooths the picture when it is scaled to a rect of another size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), picture_);
}

std::string ResolveMediaFileName(const std::string& fileName, const std::string& baseFolder)
{
    std::string name = fileName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // The backslashes are already turned into slashes, so ".\" names match here too. Example:
    // ".\a.png" with base "C:\m" becomes "C:/m/a.png".
    if (name.starts_with("./")) {
        std::string base = baseFolder;
        for (char& c : base)
            if (c == '\\')
                c = '/';
        if (!base.empty() && base.back() != '/')
            base += '/';
        name = base + name.substr(2);
    }
    return name;
}

namespace {

constexpr qint64 kHeadSize = 4096;

std::function<void(int64_t)>& ReadHook()
{
    static std::function<void(int64_t)> hook;
    return hook;
}

qint64 CountedRead(QFile& file, char* data, qint64 size)
{
    const qint64 n = file.read(data, size);
    // Only reads that returned bytes are counted.
    if (n > 0 && ReadHook())
        ReadHook()(n);
    return n;
}

// The whole file, or false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // The size is taken once at opening; if the file shrinks, a read returns 0 and the function
    // returns false.
    std::string data(static_cast<std::size_t>(size), '\0');
    qint64 done = 0;
    while (done < size) {
        const qint64 n = CountedRead(file, data.data() + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    bytes = std::move(data);
    return true;
}

const char* FormatOf(TMediaPictureKind kind)
{
    switch (kind) {
    case TMediaPictureKind::Bitmap:
        return "BMP";
    case TMediaPictureKind::Jpeg:
        return "JPEG";
    case TMediaPictureKind::Png:
        return "PNG";
    case TMediaPictureKind::Icon:
        return "ICO";
    default:
        return nullptr;
    }
}

QImage LoadAs(const std::string& bytes, TMediaPictureKind kind)
{
    // Qt refuses pictures above 128 MB decoded; a 40-megapixel photograph
    // needs 160 MB and is one of the pictures the program must show.
    static const bool limitRaised = [] {
        // The limit is given in megabytes; the static initializer runs this once, before the first
        // decode.
        QImageReader::setAllocationLimit(1024);
        return true;
    }();
    (void)limitRaised;
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), FormatOf(kind));
    return image;
}

} // namespace

namespace {

// Reads the file to its end in blocks and keeps nothing: whether it can be
// read completely, without holding a film of gigabytes in memory.
bool ReadThrough(const std::string& path)
{
    if (MediaReadHook())
        MediaReadHook()(path);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    std::string block(static_cast<std::size_t>(64 * 1024), '\0');
    qint64 done = 0;
    while (done < size) {
        // Reads at most 64 KiB at a time into the same block, so memory stays flat for any file
        // size.
        const qint64 n = CountedRead(file, block.data(), std::min<qint64>(size - done, qint64(block.size())));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool ReadMediaFile(const std::string& fileName, std::string* bytes)
{
    if (fileName.empty())
        return false;
    // Without a target the file is only read through, and its bytes are not kept.
    if (!bytes)
        return ReadThrough(ResolveMediaFileName(fileName, ProgramDir));
    std::string data;
    if (!ReadPictureFile(ResolveMediaFileName(fileName, ProgramDir), data))
        return false;
    if (bytes)
        *bytes = std::move(data);
    return true;
}

TMediaPictureKind DetectPictureKind(const std::string& bytes)
{
    QImage decoded;
    return DetectPictureKind(bytes, decoded);
}

TMediaPictureKind DetectPictureKind(const std::string& bytes, QImage& decoded)
{
    decoded = QImage();
    if (bytes.empty())
        return TMediaPictureKind::None;
    // The first reader that yields a picture decides the kind, so the order of this array matters.
    static constexpr std::array kinds{TMediaPictureKind::Bitmap, TMediaPictureKind::Jpeg, TMediaPictureKind::Png,
                                      TMediaPictureKind::Icon};
    for (TMediaPictureKind kind : kinds) {
        decoded = LoadAs(bytes, kind);
        if (!decoded.isNull())
            return kind;
    }
    return TMediaPictureKind::None;
}

bool HasPictureSignature(const std::string& head)
{
    const auto starts = [&head](std::string_view signature) { return head.starts_with(signature); };
    using namespace std::string_view_literals;
    // As string_view literals the signatures keep their embedded zero bytes; the icon one is four
    // bytes long, not zero.
    return starts("BM"sv) || starts("\xFF\xD8\xFF"sv) || starts("\x89PNG"sv) || starts("\0\0\1\0"sv);
}

bool ReadMediaForShow(const std::string& path, std::string& bytes)
{
    bytes.clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string head(static_cast<std::size_t>(kHeadSize), '\0');
    const qint64 n = CountedRead(file, head.data(), kHeadSize);
    // A zero-byte read counts as failure only for a non-empty file; an empty file passes with an
    // empty head.
    if (n < 0 || (n == 0 && file.size() > 0))
        return false;
    head.resize(static_cast<std::size_t>(n));
    // Success with empty bytes: the caller takes that as no picture.
    if (!HasPictureSignature(head))
        return true;
    // ReadWholeFile opens the file again from its start, so the head bytes pass the read hook a
    // second time.
    file.close();
    return ReadWholeFile(path, bytes);
}

void SetMediaReadHook(std::function<void(int64_t)> hook)
{
    ReadHook() = std::move(hook);
}

void ShowPictureData(const std::string& bytes, TImage& image, TMediaPictureKind kind)
{
    // Hidden first, so a failed decode returns with the control hidden.
    image.hide();
    if (FormatOf(kind)) {
        const QImage picture = LoadAs(bytes, kind);
        if (picture.isNull())
            return;
        image.SetPicture(picture);
    }
    image.show();
}

void LoadMediaPicture(const std::string& fileName, const std::string& baseFolder, TImage& image)
{
    std::string bytes;
    if (fileName.empty()) {
        image.hide();
        return;
    }
    const std::string path = ResolveMediaFileName(fileName, baseFolder);
    // The open hook fires once here, because ReadMediaForShow does not call it.
    if (MediaReadHook())
        MediaReadHook()(path);
    if (!ReadMediaForShow(path, bytes) || bytes.empty()) {
        image.hide();
        return;
    }
    // The kind comes from a trial decode; ShowPictureData then decodes again with that format.
    const TMediaPictureKind kind = DetectPictureKind(bytes);
    if (kind == TMediaPictureKind::None) {
        image.hide();
        return;
    }
    ShowPictureData(bytes, image, kind);
}

} // namespace tavlo
