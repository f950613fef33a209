/*
 * Exercises the media picture helpers with pictures that Qt encodes in memory and with files in a
 * temporary folder. DetectPictureKind and the read helpers decide by content, not by extension.
 * ResolveMediaFileName maps a leading ".\" or "./" onto a base folder. LoadMediaPicture and
 * ShowPictureData hide the TImage control when the file or bytes fail to load. PictureRect places
 * the picture by the control's Center, Stretch and Proportional settings.
 */
#include "kernel/media_picture.h"

#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

namespace tavlo {
namespace {

// Returns the bytes of a dark-green picture in the given Qt format. A format Qt cannot write fails
// the test but still returns whatever was written.
std::string Encoded(const char* format, const QSize& size = {6, 4})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

// Parent folders are created first so that names below sub-folders can be written.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DetectPictureKind, FindsTheFormatByContent)
{
    EnsureQtApp();
    // The cut PNG keeps its leading signature bytes, so None for it shows that detection needs
    // more than the signature.
    const struct {
        std::string Bytes;
        TMediaPictureKind Kind;
    } cases[] = {
        {Encoded("BMP"), TMediaPictureKind::Bitmap},
        {Encoded("JPEG"), TMediaPictureKind::Jpeg},
        {Encoded("PNG"), TMediaPictureKind::Png},
        {Encoded("ICO", {16, 16}), TMediaPictureKind::Icon},
        {"", TMediaPictureKind::None},
        {"0 @I1@ INDI\r\n1 NAME Anna /Zott/\r\n", TMediaPictureKind::None},
        // A PNG cut short is no picture.
        {Encoded("PNG").substr(0, 20), TMediaPictureKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectPictureKind(c.Bytes), c.Kind) << c.Bytes.size();
}

TEST(ResolveMediaFileName, OnlyALeadingDotBackslashTakesTheBaseFolder)
{
    const struct {
        const char* Name;
        const char* Expected;
    } cases[] = {
        {".\\sub\\pic.png", "/base/sub/pic.png"},
        {"./sub/pic.png", "/base/sub/pic.png"},
        {"a.\\b.png", "a./b.png"},
        {"/abs/.\\x.png", "/abs/./x.png"},
        {"pic.png", "pic.png"},
    };
    // Per the cases, every backslash becomes a slash, but only a leading dot and separator is
    // replaced by the base; "a.\b.png" and "/abs/.\x.png" keep their dot.
    for (const auto& c : cases)
        EXPECT_EQ(ResolveMediaFileName(c.Name, "/base"), c.Expected) << c.Name;
    // A base that already ends in a separator gives a single slash before the name.
    EXPECT_EQ(ResolveMediaFileName(".\\p.png", "C:\\base\\"), "C:/base/p.png");
}

class LoadMediaPictureTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the application exists before image_ is
    // built.
    QApplication* app_ = EnsureQtApp(); // before the control
    TempFolder folder_;
    TImage image_;
};

TEST_F(LoadMediaPictureTest, APngNamedJpgIsShown)
{
    WriteFile(folder_.File("photo.jpg"), Encoded("PNG", {7, 5}));
    image_.hide();
    // The .jpg name holds PNG bytes; the 7x5 size shows that the content decided.
    LoadMediaPicture(folder_.File("photo.jpg"), "", image_);
    EXPECT_FALSE(image_.isHidden());
    EXPECT_EQ(image_.Picture().size(), QSize(7, 5));
}

TEST_F(LoadMediaPictureTest, WhatIsNoPictureHidesTheControl)
{
    WriteFile(folder_.File("notes.png"), "Dies ist kein Bild.\r\n");
    WriteFile(folder_.File("empty.bmp"), "");
    for (const std::string& name : {folder_.File("notes.png"), folder_.File("empty.bmp"), folder_.File("missing.png"),
                                   std::string()}) {
        // The control is shown before each call, so a hidden control afterwards means this call
        // hid it.
        image_.show();
        LoadMediaPicture(name, "", image_);
        EXPECT_TRUE(image_.isHidden()) << name;
    }
}

TEST_F(LoadMediaPictureTest, ADotBackslashNameIsReadBelowTheBaseFolder)
{
    WriteFile(folder_.File("sub/pic.png"), Encoded("PNG", {3, 3}));
    LoadMediaPicture(".\\sub\\pic.png", folder_.Path(), image_);
    EXPECT_FALSE(image_.isHidden());
    EXPECT_EQ(image_.Picture().size(), QSize(3, 3));

    // "a.\b.png" is a name of its own, not one below the base folder.
    WriteFile(folder_.File("b.png"), Encoded("PNG"));
    // "a.\b.png" resolves to the relative name "a./b.png", not to b.png in the base folder, so
    // nothing loads.
    LoadMediaPicture("a.\\b.png", folder_.Path(), image_);
    EXPECT_TRUE(image_.isHidden());
}

TEST_F(LoadMediaPictureTest, ShowPictureDataOfBytesThatDoNotLoadLeavesTheControlHidden)
{
    image_.show();
    // The given kind decides: PNG bytes loaded as JPEG fail and hide the control, while JPEG bytes
    // loaded as JPEG show it.
    ShowPictureData(Encoded("PNG"), image_, TMediaPictureKind::Jpeg);
    EXPECT_TRUE(image_.isHidden());
    ShowPictureData(Encoded("JPEG"), image_, TMediaPictureKind::Jpeg);
    EXPECT_FALSE(image_.isHidden());
    // Outside 1 to 4 nothing is loaded and the control is shown.
    image_.hide();
    ShowPictureData("", image_, TMediaPictureKind::None);
    EXPECT_FALSE(image_.isHidden());
}

TEST_F(LoadMediaPictureTest, ReadMediaFileReadsWholeFilesBelowTheProgramFolder)
{
    const std::string saved = ProgramDir;
    ProgramDir = folder_.Path();
    const std::string bytes(100000, 'x');
    WriteFile(folder_.File("media/data.bin"), bytes);
    std::string read;
    // All 100000 bytes must come back when the file is named through a leading ".\" below
    // ProgramDir.
    EXPECT_TRUE(ReadMediaFile(".\\media\\data.bin", &read));
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(ReadMediaFile(folder_.File("media/data.bin")));
    EXPECT_FALSE(ReadMediaFile(".\\media\\missing.bin"));
    EXPECT_FALSE(ReadMediaFile(""));
    // A folder opens but cannot be read as a file.
    EXPECT_FALSE(ReadMediaFile(folder_.File("media")));
    ProgramDir = saved;
}

TEST_F(LoadMediaPictureTest, ScalingFollowsTheControlsSettings)
{
    image_.resize(100, 50);
    image_.SetPicture(QImage(QSize(20, 20), QImage::Format_RGB32));
    EXPECT_EQ(image_.PictureRect(), QRect(0, 0, 20, 20));
    image_.SetCenter(true);
    EXPECT_EQ(image_.PictureRect(), QRect(40, 15, 20, 20));
    image_.SetStretch(true);
    EXPECT_EQ(image_.PictureRect(), QRect(0, 0, 100, 50));
    image_.SetProportional(true);
    // Control 100x50, picture 20x20. Centred gives ((100-20)/2, (50-20)/2) = (40, 15). The
    // proportional stretch scales by min(100/20, 50/20) = 2.5 to 50x50, at x = (100-50)/2 = 25.
    EXPECT_EQ(image_.PictureRect(), QRect(25, 0, 50, 50));
    // Without Stretch only a picture larger than the control is made smaller.
    image_.SetStretch(false);
    EXPECT_EQ(image_.PictureRect(), QRect(40, 15, 20, 20));
    image_.SetPicture(QImage(QSize(200, 40), QImage::Format_RGB32));
    // 200x40 scales by min(100/200, 50/40) = 0.5 to 100x20, centred at y = (50-20)/2 = 15.
    EXPECT_EQ(image_.PictureRect(), QRect(0, 15, 100, 20));
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

TEST_F(LoadMediaPictureTest, AFileWithoutPictureSignatureIsNotReadPastItsFirstBlock)
{
    const std::string film = folder_.File("film.mp4");
    // The length 12 keeps the embedded NUL bytes; built from the pointer alone, the string would
    // end at the first one. The file then grows to 1 GiB with no picture signature.
    WriteFile(film, std::string("\0\0\0\x18" "ftypmp42", 12));
    std::filesystem::resize_file(film, std::uintmax_t(1) << 30);
    int64_t read = 0;
    // The hook adds up the bytes read. The bound of 2 * 4096 allows 4096 for each of the two calls
    // below, far short of the file.
    SetMediaReadHook([&](int64_t n) { read += n; });
    image_.show();
    LoadMediaPicture(film, "", image_);
    std::string bytes;
    // A file without a signature gives true with no bytes; only a missing file gives false.
    EXPECT_TRUE(ReadMediaForShow(film, bytes));
    SetMediaReadHook(nullptr);
    EXPECT_TRUE(image_.isHidden());
    EXPECT_TRUE(bytes.empty());
    EXPECT_LE(read, 2 * 4096);

    // Every reader's signature lets the file be read whole.
    for (const char* format : {"BMP", "JPG", "PNG", "ICO"}) {
        const std::string data = Encoded(format, {16, 16});
        EXPECT_TRUE(HasPictureSignature(data.substr(0, 8))) << format;
        WriteFile(folder_.File("p"), data);
        ASSERT_TRUE(ReadMediaForShow(folder_.File("p"), bytes));
        EXPECT_EQ(bytes, data) << format;
    }
    EXPECT_FALSE(ReadMediaForShow(folder_.File("missing"), bytes));
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

// A 40-megapixel photograph decodes to more than Qt's default limit of
// 128 MB; it is still a picture.
TEST(DetectPictureKind, FortyMegapixelsAreAPicture)
{
    EnsureQtApp();
    // 7744 x 5164 = 39,990,016 pixels, which is 159,960,064 bytes at 4 bytes per RGB32 pixel,
    // above 128 MB.
    QImage big(7744, 5164, QImage::Format_RGB32);
    big.fill(QColor(90, 140, 60));
    const std::string bytes = [&big] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        big.save(&buffer, "JPG", 10);
        return data.toStdString();
    }();
    QImage decoded;
    EXPECT_EQ(DetectPictureKind(bytes, decoded), TMediaPictureKind::Jpeg);
    EXPECT_EQ(decoded.size(), QSize(7744, 5164));
}

} // namespace
} // namespace tavlo
