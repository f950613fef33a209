// Pictures of multimedia objects: the file is read whole, its format found
// by trying the readers on the bytes (not by the extension), and the picture
// shown in an image control.
#pragma once

#include "core/file_name_parts.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

// The reader that accepted the bytes; the numbers are the order of trying.
enum class TMediaPictureKind : int32_t { None = 0, Bitmap = 1, Jpeg = 2, Png = 3, Icon = 4 };

// A picture holder that windows place like a label. The picture keeps its
// size (in the middle with Center, else top left); Stretch makes it fill the
// control; Proportional keeps its ratio, making a picture larger than the
// control fit into it and, with Stretch, a smaller one as large as fits.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

    bool Center() const { return center_; }
    bool Stretch() const { return stretch_; }
    bool Proportional() const { return proportional_; }
    void SetCenter(bool on);
    void SetStretch(bool on);
    void SetProportional(bool on);

    // Where the picture lands inside the control.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool proportional_ = false;
};

// The file a multimedia name stands for: a name beginning with ".\" (or "./")
// lies below baseFolder; "\" counts as a folder separator.
std::string ResolveMediaFileName(const std::string& fileName, const std::string& baseFolder);

// LastPathElement (core/file_name_parts.h) names a multimedia file's copy.

// Reads the file whole into bytes; without bytes it is read through in
// blocks and nothing is kept. False for an empty name or a file that cannot be
// opened or read completely. ".\" names are taken below ProgramDir.
bool ReadMediaFile(const std::string& fileName, std::string* bytes = nullptr);

// Called with the resolved path before every read of a picture file (empty:
// none); tests count the reads with it.
void SetMediaOpenHook(std::function<void(const std::string& path)> hook);

TMediaPictureKind DetectPictureKind(const std::string& bytes);
// The same, keeping the picture the accepting reader made, so that a large
// picture is decoded once.
TMediaPictureKind DetectPictureKind(const std::string& bytes, QImage& decoded);

// True when the bytes begin with the signature of a BMP, JPEG, PNG or icon
// file; every picture reader requires one, so no other file is worth reading
// whole.
bool HasPictureSignature(const std::string& head);

// Reads a resolved file for showing: a file that begins with a picture
// signature whole into bytes, any other only its first block (the test that
// it can be read; bytes stay empty), so a film of gigabytes is never loaded.
// False when the file cannot be opened or read.
bool ReadMediaForShow(const std::string& path, std::string& bytes);

// Tests count the bytes read from media files (empty: no counting).
void SetMediaReadHook(std::function<void(int64_t bytes)> hook);

// Loads the bytes in the given format into the control. The control is hidden
// while loading and shown afterwards; bytes that do not load leave it hidden.
// A kind outside 1 to 4 loads nothing and shows the control.
void ShowPictureData(const std::string& bytes, TImage& image, TMediaPictureKind kind);

// Shows the file's picture in the control, or hides the control when the
// name is empty or the file is unreadable or holds no known picture (a file
// without a picture signature is not read past its first block).
void LoadMediaPicture(const std::string& fileName, const std::string& baseFolder, TImage& image);

} // namespace tavlo
