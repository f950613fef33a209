/*
 * Tests how a picture becomes a one-page PDF. PdfPageSizeForPicture adds a 32-pixel margin on each
 * side and, where a side would exceed 14400, scales the page down and keeps its ratio.
 * PdfPictureBox places the picture inside that margin. SavePictureAsPdf is checked through the
 * written file's MediaBox and page count, and must raise EPdfWriteError and leave no file when it
 * cannot write.
 */
#include "kernel/pdf_picture.h"

#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <fstream>

namespace tavlo {
namespace {

TEST(PdfPageSizeForPicture, AddsTheMarginAndKeepsTheBound)
{
    // First case: 1000x700 plus 64 gives 1064x764. Scaled pages lose the margin from the box too:
    // 14400 - 64 = 14336 and 7223 - 64 = 7159.
    const struct {
        QSize Picture;
        QSize Page;
        QRect Box;
    } cases[] = {
        {{1000, 700}, {1064, 764}, {32, 32, 1000, 700}},
        // 14400 / (20064 / 10064) = 7222.97
        {{20000, 10000}, {14400, 7223}, {32, 32, 14336, 7159}},
        // Higher than wide: the height is limited, 14400 / (30064 / 1064) = 509.6
        {{1000, 30000}, {510, 14400}, {32, 32, 446, 14336}},
        {{14336, 14336}, {14400, 14400}, {32, 32, 14336, 14336}},
    };
    for (const auto& c : cases) {
        const QSize page = PdfPageSizeForPicture(c.Picture);
        EXPECT_EQ(page, c.Page) << c.Picture.width() << "x" << c.Picture.height();
        EXPECT_EQ(PdfPictureBox(page), c.Box);
    }
}

// The first page's MediaBox of a written PDF file.
QRectF MediaBox(const std::string& fileName)
{
    // The file is read as Latin-1 so that every byte maps to one character. The first /MediaBox's
    // four numbers become two corners. A file that cannot be opened, or one with no match, gives
    // an empty rectangle whose size fails the compare.
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    const auto match = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"))
                           .match(text);
    if (!match.hasMatch())
        return {};
    return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                  QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
}

TEST(SavePictureAsPdf, WritesOnePageOfThePictureSizeAndMargin)
{
    EnsureQtApp();
    TempFolder folder;
    const struct {
        QSize Picture;
        QSizeF Page;
    } cases[] = {
        {{1000, 700}, {1064, 764}},
        // 14400 / (15064 / 164) = 156.77; a long strip keeps the test quick.
        {{15000, 100}, {14400, 157}},
    };
    for (const auto& c : cases) {
        QImage picture(c.Picture, QImage::Format_RGB888);
        picture.fill(Qt::blue);
        const std::string name = folder.File("chart.pdf");
        EXPECT_TRUE(SavePictureAsPdf(picture, name));
        EXPECT_EQ(MediaBox(name).size(), c.Page) << c.Picture.width();
        QFile file(QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        // Counting "/Type /Page" only before a newline, CR or space leaves out "/Type /Pages", so
        // this checks for exactly one page object.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    }
}

TEST(SavePictureAsPdf, AnUnwritableFileRaisesTheErrorAndLeavesNoFile)
{
    EnsureQtApp();
    TempFolder folder;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The folders above the file do not exist, so the file cannot be created.
    const std::string name = folder.File("missing/folder/chart.pdf");
    try {
        SavePictureAsPdf(picture, name);
        FAIL() << "no error raised";
    } catch (const EPdfWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
}

} // namespace
} // namespace tavlo
