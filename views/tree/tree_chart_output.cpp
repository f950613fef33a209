/*
 * Turns the active tree tab's grid into a drawn chart and writes it out, either as one BMP or PDF
 * file or as JPEG page files named with a .TVP extension in MultiMediaDir. PrepareTreeChart drives
 * the run. It first sends the user to any pages already prepared, then reads the settings dialog,
 * optionally compresses the grid and calls BuildNiceTreeView. That routine turns the tab to
 * orientation 0 through ButtonDClick, asks about large files, plans the picture and hands its
 * parts to WriteChartPages, SavePictureAsBmp or the PDF writer, then turns the tab back.
 * PrintPreparedTreePages then loops over the page picker to print or delete the pages.
 */
#include "views/tree/tree_chart_output.h"

#include "core/date_format.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/sort_keys.h"
#include "core/text_utils.h"
#include "kernel/html_templates.h"
#include "kernel/pdf_picture.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "platform/platform_info.h"
#include "platform/ui/desktop_actions.h"
#include "services/error_form.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lineage/get_strings_form.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/stamm_baum_form.h"
#include "views/tree/tree_chart_drawing.h"
#include "views/tree/tree_grid_compression.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <mutex>

namespace tavlo {

namespace {

// Returns the extension with its dot, upper-cased byte by byte, so "tree.bmp" and "tree.Bmp" both
// give ".BMP"; a name without an extension gives an empty string, which matches neither accepted
// format.
std::string UpperExtension(const std::string& fileName)
{
    const std::string ext = std::filesystem::path(fileName).extension().string();
    std::string upper = ext;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return upper;
}

// The one text reported whenever the picture is too large to plan, hold or fit the BMP header;
// looked up in the Errors section with the German text as fallback.
std::string OutOfMemoryText()
{
    return GetText("Errors", "EOutOfMemory_SB",
                   "Zu wenig Speicher verfügbar! Das liegt wohl daran, dass Sie die Ansicht mit zu vielen Personen "
                   "bzw. Generationen erstellen wollen. Bei sehr umfangreichen Stammbäumen kommt es dann zu diesem "
                   "Fehler.");
}

// What the parts held at once may take together.
constexpr std::size_t kBmpBatchBytes = std::size_t{128} << 20;

// Appends value little-endian, lowest byte first, in the given number of bytes; with 2 bytes only
// the low 16 bits are kept, so 24 becomes 0x18 0x00.
void PutUInt(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The "Sichere Datei ..." window of the writing steps, without Cancel.
struct TSaveProgress {
    // Opens the window with the given maximum at construction and closes it in the destructor, so
    // every return and every exception leaving the caller's scope closes it.
    TSaveProgress(TTreeProgress& progress, int32_t maximum) : progress_(progress)
    {
        progress_.Start(GetText("Information", "ISavePictureToDisk", "Sichere Datei ..."), maximum, false);
    }
    ~TSaveProgress() { progress_.Close(); }
    // Held by reference and not owned: the caller's progress object must be declared before this
    // guard so it outlives the Close call.
    TTreeProgress& progress_;
};

} // namespace

// BMP asks when the estimate exceeds half the free physical memory, PDF when it exceeds a quarter,
// any other extension not at all. With 4 GiB free, a 2.5 GiB estimate asks for both formats and a
// 1.5 GiB one only for PDF.
bool ChartSizeNeedsQuestion(uint64_t estimate, uint64_t availPhys, const std::string& upperExtension)
{
    if (upperExtension == ".BMP")
        return estimate > availPhys / 2;
    if (upperExtension == ".PDF")
        return estimate > availPhys / 4;
    return false;
}

// With paper saving or no tile width the page is 1417 by 1002. Otherwise the width is cut to a
// whole number of tiles (at least one) and the height follows by the fixed ratio: tile 200 gives 7
// tiles, width 1400 and height 990. A tile wider than 1417 still gives one whole tile, so that
// page is wider than 1417.
QSize ChartPageSize(int32_t tileWidth, bool savePaper)
{
    if (savePaper || tileWidth <= 0)
        return {1417, 1002};
    const int32_t width = std::max(1, 1417 / tileWidth) * tileWidth;
    return {width, static_cast<int32_t>(std::lround(width / 1.4141716566866267))};
}

// Takes what follows the last backslash, slash or colon. If that is empty, it falls back to the
// caption up to its first slash or digit: "C:\data\smith" gives "smith", and "smith/" gives
// "smith" by the fallback.
std::string ChartTreeName(const std::string& caption)
{
    const std::size_t last = caption.find_last_of("\\/:");
    std::string name = last == std::string::npos ? caption : caption.substr(last + 1);
    if (!name.empty())
        return name;
    const std::size_t stop = caption.find_first_of("/0123456789");
    return caption.substr(0, stop);
}

// Joins tree name, column text and column number, then row text and row number, each number padded
// with '0' to three places, so column 3, row 12 of "smith" gives "smith_Spalte_003_Reihe_012.TVP"
// with the default texts.
std::string ChartPageFileName(const std::string& caption, int32_t column, int32_t row)
{
    const std::string page = ChartTreeName(caption) + " " + GetText("CommonTXT", "ColS", "Spalte") + " " +
                             PadLeft(std::to_string(column), '0', 3) + "_" + GetText("CommonTXT", "RowS", "Reihe") +
                             " " + PadLeft(std::to_string(row), '0', 3);
    std::string name = EscapeUmlautsForFileName(page);
    // A blank in a file name would be the only one the program writes; the
    // separators are gone already, so no page name leaves the folder.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + ".TVP";
}

bool SavePictureAsBmp(const TPictureParts& picture, const std::string& fileName, std::string& error, int partSide)
{
    // Negative sizes count as 0 here, and the isEmpty check below then rejects them.
    const uint64_t width = static_cast<uint64_t>(std::max(0, picture.Size.width()));
    const uint64_t height = static_cast<uint64_t>(std::max(0, picture.Size.height()));
    // Each BMP row is padded up to a multiple of four bytes: a width of 1001 gives 3003 pixel
    // bytes and a rowBytes of 3004.
    const uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    // 54 bytes of file header (14) and info header (40) come before the pixels.
    const uint64_t fileSize = 54 + rowBytes * height;
    // Refuses an empty picture, one with neither way of painting parts, a file too large for the
    // 32-bit size field, or a width beyond the signed 32-bit header field; each case reports the
    // out-of-memory text.
    if (picture.Size.isEmpty() || (!picture.Part && !picture.PartInto) ||
        fileSize > std::numeric_limits<uint32_t>::max() ||
        width > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        error = OutOfMemoryText();
        return false;
    }
    // File header: signature, file size, reserved zero, pixel offset 54. Then the 40-byte info
    // header: width, positive height (rows stored bottom-up), one plane, 24 bits, no compression,
    // pixel byte count, resolution, and no palette.
    std::string header;
    header += "BM";
    PutUInt(header, static_cast<uint32_t>(fileSize), 4);
    PutUInt(header, 0, 4);
    PutUInt(header, 54, 4);
    PutUInt(header, 40, 4);
    PutUInt(header, static_cast<uint32_t>(width), 4);
    PutUInt(header, static_cast<uint32_t>(height), 4);
    PutUInt(header, 1, 2);
    PutUInt(header, 24, 2);
    PutUInt(header, 0, 4);
    PutUInt(header, static_cast<uint32_t>(rowBytes * height), 4);
    PutUInt(header, 3780, 4); // 96 dots per inch
    PutUInt(header, 3780, 4);
    PutUInt(header, 0, 4);
    PutUInt(header, 0, 4);
    // A part side of zero or less is raised to 1, so the loops below always advance.
    const int side = std::max(1, partSide);
    // Bands of a quarter part high: each band's rows are one stretch of the
    // file that goes to the disk while the next band is painted.
    const int bandHeight = std::max(1, side / 4);
    // The parts, band by band: painted and turned into file rows side by
    // side, each row written to its place among the bottom-up rows (blue,
    // green, red), the row's padding with the part at the right edge.
    std::vector<QRect> rects;
    // Rects go band by band, left to right within a band, and edge ones are clipped. Width 1000,
    // side 400 and bandHeight 100 give parts at x 0, 400 and 800, the last 200 wide.
    for (int top = 0; top < picture.Size.height(); top += bandHeight)
        for (int left = 0; left < picture.Size.width(); left += side)
            rects.emplace_back(left, top, std::min(side, picture.Size.width() - left),
                               std::min(bandHeight, picture.Size.height() - top));
    // The first rect is the largest part, counted at four bytes a pixel; the batch count passed
    // below is kBmpBatchBytes divided by it, at least 1.
    const std::size_t partBytes = std::size_t(rects.empty() ? 1 : rects[0].width()) *
                                  std::size_t(rects.empty() ? 1 : rects[0].height()) * 4;
    // One flag per part, set only after all its rows were written. It is a vector of char, not of
    // bool, so parts finished on different threads set separate bytes.
    std::vector<char> written(rects.size(), 0);
    // Rows go to the file one at a time: writes of several threads to one
    // file only wait for each other.
    std::mutex writing;
    // All bytes go to a temporary path first, which is committed over fileName only when every
    // write succeeded.
    const std::string temp = TempPathFor(fileName);
    const bool ok = WriteTempFileAt(temp, [&](const TPlacedWrites& writes) {
        // The header goes to offset 0 before any part.
        if (!writes.Write(0, header.data(), header.size()))
            return false;
        // Converts one painted part to 3-byte pixels and writes each of its rows at that row's own
        // offset in the file.
        const auto writePart = [&](std::size_t k, const QImage& part) {
            const QRect& rect = rects[k];
            // The rightmost part of a band also covers the row padding. With width 1001 (rowBytes
            // 3004) and left 800 it writes 604 bytes: 603 of pixels and one zero.
            const std::size_t length = rect.right() + 1 == picture.Size.width()
                                           ? static_cast<std::size_t>(rowBytes - uint64_t(rect.left()) * 3)
                                           : std::size_t(rect.width()) * 3;
            // Zero-filled once and reused for every row; the pixel bytes are overwritten per row,
            // and the padding bytes stay zero.
            std::string piece(length, '\0');
            for (int y = 0; y < rect.height(); ++y) {
                // Reads each scan line as 32-bit QRgb values and stores them in the order blue,
                // green, red.
                const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
                auto* out = reinterpret_cast<unsigned char*>(piece.data());
                for (int x = 0; x < rect.width(); ++x, out += 3) {
                    const QRgb pixel = line[x];
                    out[0] = static_cast<unsigned char>(qBlue(pixel));
                    out[1] = static_cast<unsigned char>(qGreen(pixel));
                    out[2] = static_cast<unsigned char>(qRed(pixel));
                }
                // Bottom-up storage: picture row 0 is the last file row, at offset 54 + (height -
                // 1) * rowBytes.
                const uint64_t row = height - 1 - static_cast<uint64_t>(rect.top() + y);
                std::lock_guard<std::mutex> hold(writing);
                // A failed write leaves the part without its flag, and bandDone then reports the
                // part as not written.
                if (!writes.Write(54 + row * rowBytes + uint64_t(rect.left()) * 3, piece.data(), piece.size()))
                    return;
            }
            written[k] = 1;
        };
        // Tells TreatPartsSideBySide whether part k was fully written. For the band's rightmost
        // part it reports the band's stretch: top 0 and height 100 of a 1000-high picture start at
        // file row 900, offset 54 + 900 * rowBytes, with length 100 * rowBytes.
        const auto bandDone = [&](std::size_t k) {
            const QRect& rect = rects[k];
            // The band's rows are whole once its last part is written:
            // one stretch of the file that goes to the disk while the
            // next bands are painted.
            if (written[k] && rect.right() + 1 == picture.Size.width())
                writes.Finished(54 + (height - uint64_t(rect.top()) - uint64_t(rect.height())) * rowBytes,
                                uint64_t(rect.height()) * rowBytes);
            return written[k] != 0;
        };
        // Batch count example: 128 MiB over parts of 400 by 100 pixels at 160,000 bytes gives 838
        // parts.
        return TreatPartsSideBySide(picture, rects, std::max<std::size_t>(1, kBmpBatchBytes / partBytes),
                                    writePart, bandDone);
    });
    // A failed write or commit removes the temporary file and reports the target name.
    if (!ok || !CommitTempFile(temp, fileName)) {
        std::remove(temp.c_str());
        error = FillTextTemplate(GetText("Errors", "ECanNotWriteChartFile", "Die Datei %s kann nicht geschrieben werden."),
                                 {fileName});
        return false;
    }
    return true;
}

// Succeeds when the file's absolute folder exists or mkpath creates it with its parents; otherwise
// reports the write error naming the file.
bool MakeOutputFolder(const std::string& fileName, std::string& error)
{
    const QString folder = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    error = FillTextTemplate(GetText("Errors", "ECanNotWriteChartFile", "Die Datei %s kann nicht geschrieben werden."),
                             {fileName});
    return false;
}

// Passes the whole image through PictureParts and on to the part-wise writer with the default part
// side.
bool SavePictureAsBmp(const QImage& picture, const std::string& fileName, std::string& error)
{
    return SavePictureAsBmp(PictureParts(picture), fileName, error);
}

bool WriteChartPages(const TPictureParts& picture, const std::string& caption, int32_t tileWidth, int32_t tileHeight,
                     bool savePaper, std::string& error)
{
    const QSize pageSize = ChartPageSize(tileWidth, savePaper);
    // The tile height may be negative; only its magnitude cuts pages.
    tileHeight = std::abs(tileHeight);
    // A piece is the largest whole number of tiles that fits the page: page width 1400 with
    // 200-wide tiles takes seven tiles, and page height 990 with 150-high tiles takes six (900),
    // leaving the rest of the page white.
    const int32_t pieceWidth = savePaper || tileWidth <= 0 ? pageSize.width()
                                                           : pageSize.width() / tileWidth * tileWidth;
    const int32_t pieceHeight = savePaper || tileHeight <= 0
                                    ? pageSize.height()
                                    : std::max(1, pageSize.height() / tileHeight) * tileHeight;
    // One page image is reused for every piece; a null image means it could not be allocated.
    QImage page(pageSize, QImage::Format_RGB32);
    if (page.isNull()) {
        error = OutOfMemoryText();
        return false;
    }
    const int32_t pictureWidth = picture.Size.width();
    const int32_t pictureHeight = picture.Size.height();
    TProgressWindowTreeProgress progress;
    // The progress maximum counts one more column and row than whole division gives, for the
    // partial last piece. 3000 by 2000 with 1400 by 900 pieces gives (2+1) * (2+1) = 9, which
    // matches the 3 by 3 pages written (1400, 1400, 200 wide; 900, 900, 200 high).
    const int32_t columns = pictureWidth / std::max(1, pieceWidth);
    const int32_t rows = pictureHeight / std::max(1, pieceHeight);
    // Declared after progress, so it is destroyed first and closes the window while progress is
    // still alive.
    TSaveProgress window(progress, (rows + 1) * (columns + 1));
    int32_t written = 0;
    // Rows and columns are numbered from 1 for the file names; the last piece of each row and
    // column is narrower or lower.
    for (int32_t y = 0, row = 1; y < pictureHeight; ++row) {
        int32_t h = std::min(pieceHeight, pictureHeight - y);
        for (int32_t x = 0, column = 1; x < pictureWidth; ++column) {
            const int32_t w = std::min(pieceWidth, pictureWidth - x);
            // Cleared to white for each piece, so an edge piece leaves the rest of its page blank.
            page.fill(Qt::white);
            {
                // The painter lives in its own block so it has finished with the page before the
                // page is saved.
                QPainter painter(&page);
                // Source mode copies the piece's pixels as they are instead of blending them over
                // the white.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(QPoint(0, 0), picture.Part(QRect(x, y, w, h)));
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            const std::string path = MultiMediaDir + ChartPageFileName(caption, column, row);
            // Encodes at JPEG quality 100 into memory, then writes the bytes in one atomic write.
            // A failure in either step names the page path and stops, keeping the pages already
            // written.
            if (!page.save(&buffer, "JPEG", 100) ||
                !WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
                error = FillTextTemplate(
                    GetText("Errors", "ECanNotWriteChartFile", "Die Datei %s kann nicht geschrieben werden."), {path});
                return false;
            }
            // Progress counts pages written, starting at 1.
            progress.SetPosition(++written);
            x += w;
        }
        y += h;
    }
    return true;
}

void ListPreparedChartPages(std::vector<std::string>& pages)
{
    const QDir dir(QString::fromStdString(MultiMediaDir));
    // QDir's name filters ignore case unless told otherwise.
    for (const QString& name : dir.entryList({QStringLiteral("*.TVP")}, QDir::Files)) {
        // Names starting with a dot are skipped. The list is only appended to, so callers clear it
        // before listing again.
        if (!name.startsWith(QLatin1Char('.')))
            pages.push_back(name.toStdString());
    }
}

bool BuildNiceTreeView(TTreeWindowModel& window, const TNiceTreeViewOptions& options, bool& written)
{
    // Without a tab or grid it returns false before turning anything and leaves written untouched.
    TTreeTab* tab = window.ActiveTabPtr();
    if (!tab || !tab->Grid)
        return false;
    // Keeps the orientation to restore, then turns to 0 with at most four ButtonDClick calls; the
    // cap ends the loop even if 0 is never reached.
    const int32_t orientation = tab->Orientation;
    for (int32_t turns = 0; turns < 4 && tab->Orientation != 0; ++turns)
        window.ButtonDClick();
    bool result = false;
    const std::string upperExt = UpperExtension(options.FileName);
    // Turns back the same way. Every return after the turn above calls it.
    const auto putBack = [&] {
        for (int32_t turns = 0; turns < 4 && tab->Orientation != orientation; ++turns)
            window.ButtonDClick();
    };
    // An unknown extension would write nothing and still report success.
    if (!options.FileName.empty() && upperExt != ".BMP" && upperExt != ".PDF") {
        putBack();
        return false;
    }
    // Read after the turn, so the estimate and the build use the grid as it stands at orientation
    // 0.
    const TStringGrid& grid = *tab->Grid;

    // The size check; page output never asks.
    try {
        // The StartN tile is loaded only for its size; if loading throws, start stays empty, the
        // estimate is 0 and no question is asked.
        QImage start;
        try {
            LoadChartTile(options.Schema, "StartN", start, -1, false);
        } catch (...) {
        }
        // Tile pixels times cells times 3 bytes: a 300 by 200 tile with 40 columns and 30 rows
        // gives 216,000,000 bytes, shown as 210,937 kilobytes.
        const uint64_t estimate = static_cast<uint64_t>(std::max(0, start.width())) *
                                  static_cast<uint64_t>(std::max(0, start.height())) *
                                  static_cast<uint64_t>(std::max(0, grid.ColCount())) *
                                  static_cast<uint64_t>(std::max(0, grid.RowCount())) * 3;
        const uint64_t avail = platform::GlobalMemoryStatus().AvailPhys;
        // Page output (an empty file name) is never asked about.
        if (!options.FileName.empty() && ChartSizeNeedsQuestion(estimate, avail, upperExt)) {
            const std::string text = FillTextTemplate(
                GetText("Confirmation", "CBuildBigNiceTreeView",
                        "Der aktuelle Baum ist mit %s Kilobyte recht groß, der Aufbau wird einige Zeit in Anspruch "
                        "nehmen und es kann sogar sein, dass die Ausführung wegen Speichermangels abgebrochen wird! "
                        "\r\n\r\nSie können eine komprimierte Ansicht wählen oder es auch mit einer anderen, "
                        "kompakteren Vorlage versuchen. \r\n\r\nDennoch fortfahren?"),
                {FormatThousands(estimate / 1024)});
            // Declining is not a failure: written becomes false and the function returns true.
            if (ShowMessageDialog(text, mtConfirmation, mbYes | mbNo) != mrYes) {
                written = false;
                putBack();
                return true;
            }
        }
        // Set before building; a later failure returns false instead of clearing it.
        written = true;
    } catch (...) {
        // A failure in the size check only shows the memory text. The build still goes ahead, and
        // written keeps the caller's value.
        ShowInfoMessage(OutOfMemoryText());
    }

    try {
        // The run takes every drawing choice from options and the view kind from the window;
        // HasFont marks the given font as the one to use.
        TChartRun run;
        run.Schema = options.Schema;
        run.ViewKind = window.Kind();
        run.NilSender = options.NilSender;
        run.DynamicFactor = options.DynamicFactor;
        run.RandomSize = options.RandomSize;
        run.Progress = options.Progress;
        run.Font = options.Font;
        run.HasFont = true;
        run.LoadTiles(grid.RowCount());
        // Computed in 64 bits so the products cannot overflow before the check; the limit is
        // 536,870,911 pixels each way.
        const int64_t width = int64_t{grid.ColCount()} * std::max(1, run.TileWidth);
        const int64_t height = int64_t{grid.RowCount()} * std::max(1, std::abs(run.TileHeight));
        // Pixel places are whole numbers of the drawing; a chart beyond
        // them cannot be drawn.
        if (width > std::numeric_limits<int32_t>::max() / 4 || height > std::numeric_limits<int32_t>::max() / 4)
            throw std::runtime_error(OutOfMemoryText());
        TChartPicture picture;
        // A false plan, which the header describes as a cancelled drawing, returns true with
        // written false, like a declined question.
        if (!PlanChart(run, grid, picture)) {
            written = false;
            putBack();
            return true;
        }
        const TPictureParts parts = picture.Parts();
        std::string error;
        // An empty file name means page output into MultiMediaDir.
        if (options.FileName.empty()) {
            if (!WriteChartPages(parts, tab->Caption, run.TileWidth, run.TileHeight, options.SavePaper, error))
                throw std::runtime_error(error);
        } else {
            // The folder is made before the file is written.
            if (!MakeOutputFolder(options.FileName, error))
                throw std::runtime_error(error);
            TProgressWindowTreeProgress programProgress;
            // A three-step window declared after its progress object, so it closes first.
            TSaveProgress window3(programProgress, 3);
            // The file is made on another thread while the progress window
            // gets its moment on the screen: painting a part reads nothing
            // of the data space (the chart's texts were read while it was
            // planned), and the file is whole before the window goes.
            const bool bmp = upperExt == ".BMP";
            // Failures inside SavePicturePartsAsPdf arrive as exceptions that get() rethrows,
            // caught below. If anything threw before get(), the future from std::async would wait
            // in its destructor, so the thread never outlives parts, options or error.
            std::future<bool> saving = std::async(std::launch::async, [&parts, &options, &error, bmp] {
                return bmp ? SavePictureAsBmp(parts, options.FileName, error)
                           : (SavePicturePartsAsPdf(parts, options.FileName), true);
            });
            // The short pause and event pass give the window a chance to paint; position 2 of 3
            // then marks the writing step.
            QThread::msleep(220);
            QCoreApplication::processEvents();
            programProgress.SetPosition(2);
            // Waits for the file; false means the BMP writer put its reason in error.
            if (!saving.get())
                throw std::runtime_error(error);
        }
        result = true;
    } catch (const std::exception& e) {
        // Standard exceptions show their own text; anything else shows the memory text. Both
        // return false.
        ShowPlainMessageBox(e.what());
        result = false;
    } catch (...) {
        ShowPlainMessageBox(OutOfMemoryText());
        result = false;
    }
    // The tab is turned back on success and on every caught failure.
    putBack();
    return result;
}

void PrintPreparedTreePages(std::vector<std::string>& pages, QWidget* owner, TTreeProgress* progress)
{
    // The picker is created once and kept in the global for later calls.
    if (!frmGetStringsForm)
        frmGetStringsForm = new TfrmGetStringsForm();
    TfrmGetStringsForm& picker = *frmGetStringsForm;
    const std::string caption =
        GetText("CommonTXT", "SelectFamilyTreeToPrintNow", "Welchen Teilbaum wollen Sie nun drucken?");
    // Per the header, result 5 prints, 4 deletes the checked pages and 8 deletes all; any other
    // value ends the loop.
    int32_t result = picker.Execute(true, pages, caption, false, true);
    while (result == 4 || result == 5 || result == 8) {
        if (result == 5) {
            // A null printer (no printer chosen) prints nothing, and the picker is shown again.
            std::unique_ptr<TPrinter> printer = ChoosePrinter(owner, true);
            if (printer) {
                TProgressWindowTreeProgress programProgress;
                // Uses the caller's progress when one is given, else a local window that exists
                // only for this print run.
                TTreeProgress& window = progress ? *progress : programProgress;
                bool started = false;
                // Only checked pages are printed; i is still the index in pages, so the position
                // jumps over unchecked ones.
                for (std::size_t i = 0; i < pages.size(); ++i) {
                    if (!picker.IsItemChecked(pages[i]))
                        continue;
                    bool failed = false;
                    try {
                        const std::string path = MultiMediaDir + pages[i];
                        // The extension does not tell the format: pages are JPEG.
                        QImageReader reader(QString::fromStdString(path), "JPEG");
                        const QImage page = reader.read();
                        // An unreadable page is shown as a message and skipped; the next checked
                        // page still prints.
                        if (page.isNull())
                            throw std::runtime_error(FillTextTemplate(
                                GetText("Errors", "ECanNotReadChartPage", "Die Seite %s kann nicht gelesen werden."),
                                {path}));
                        std::vector<std::string> log;
                        // A printing failure shows the log and stops the whole run.
                        if (!PrintBitMap(page, *printer, log, "Printing a family tree...", false)) {
                            ShowErrorReport(log);
                            failed = true;
                        }
                    } catch (const std::exception& e) {
                        ShowInfoMessage(e.what());
                    }
                    if (failed)
                        break;
                    // The window starts only after the first page has been sent. Its maximum of
                    // pages.size() - 1 is the index of the last page.
                    if (!started) {
                        started = true;
                        window.Start(GetText("Information", "IPrintafamilyTree", "Print a family tree..."),
                                     static_cast<int32_t>(pages.size()) - 1, true);
                    }
                    QCoreApplication::processEvents();
                    // Cancelling in the window stops before the next page.
                    if (!window.MayGoOn())
                        break;
                    window.SetPosition(static_cast<int32_t>(i));
                }
                // Ends the document only if printing started, so pages already sent still go out.
                if (printer->Printing())
                    printer->EndDoc();
                if (started)
                    window.Close();
            }
        } else {
            // Result 8 deletes every listed page, 4 only the checked ones. A file that is not
            // removed, or a removal error, shows a message and deletion continues.
            for (const std::string& page : pages) {
                if (result == 4 && !picker.IsItemChecked(page))
                    continue;
                const std::string path = MultiMediaDir + page;
                std::error_code error;
                if (!std::filesystem::remove(path, error) || error)
                    ShowInfoMessage(FillTextTemplate(
                        GetText("Errors", "ECanNotDeleteChartPage", "Die Seite %s kann nicht gelöscht werden."),
                        {path}));
            }
        }
        // After each action the list is rebuilt from the folder; when no page is left, the loop
        // ends with result 0.
        result = 0;
        pages.clear();
        ListPreparedChartPages(pages);
        if (!pages.empty())
            result = picker.Execute(true, pages, caption, false, true);
    }
}

void PrepareTreeChart(TfrmStammBaumForm& form, QObject* sender)
{
    TTreeWindowModel& window = form.Model();
    // Nothing happens without an active tab that has a grid.
    if (!window.ActiveTabPtr() || !window.ActiveTabPtr()->Grid)
        return;
    // Existing pages come first: no new chart while any of them is left.
    std::vector<std::string> pages;
    ListPreparedChartPages(pages);
    if (!pages.empty()) {
        ShowInfoMessage(GetText("Information", "IFamilyTreeAlreadyExists",
                                "Es ist bereits ein Stammbaum für den Ausdruck angelegt! \r\nWenn Sie ein neues "
                                "anlegen möchten, so löschen Sie in dem folgenden Dialog alle vorbereiteten Seiten, "
                                "bevor Sie einen neuen Baum vorbereiten!"));
        // The user can print or delete there; any page still present afterwards ends the run.
        PrintPreparedTreePages(pages, &form, nullptr);
        pages.clear();
        ListPreparedChartPages(pages);
        if (!pages.empty())
            return;
    }
    // The settings form is created once and kept in the global.
    if (!frmGetFamilyTreeSettingsForm)
        frmGetFamilyTreeSettingsForm = new TfrmGetFamilyTreeSettingsForm();
    TfrmGetFamilyTreeSettingsForm& settings = *frmGetFamilyTreeSettingsForm;
    TChartFont font;
    // A chart the user asked for (a button, or the end of picking
    // descendants) shows its settings, asks before it starts and offers the
    // file when done; one started by another routine draws at once.
    const bool asked = sender != nullptr || form.ChartAsks();
    // Any dialog result other than 1 ends the run; a run that is not asked skips the dialog and
    // uses the form's current values.
    if (asked && settings.GetFamilyTreeSettings(font, window.Descendants, window.ActiveTabPtr()->Grid.get(), true) != 1)
        return;
    // Font and compression choices are read after the dialog, so they include the user's changes.
    settings.GetTreeFont(font);
    const bool compression = settings.GetCompression();
    const bool strong = settings.GetStrongCompression();
    const bool superStrong = settings.GetSuperStrongCompression();
    const std::string errorText =
        GetText("Errors", "EBuildFamilyTreeError",
                "Fehler bei der Erstellung des Stammbaumes! \r\nIst noch Platz auf dem Datenträger und haben Sie die "
                "Berechtigung, auf diesem zu schreiben? Bitte überprüfen Sie auch einen eventuell bestehenden "
                "Schreibschutz!");

    TNiceTreeViewOptions options;
    options.Schema = settings.GetSchemaName();
    options.Font = font;
    options.NilSender = sender == nullptr;
    options.SavePaper = settings.GetSavePaper();
    options.DynamicFactor = settings.GetDynamicLabelFactor();
    options.RandomSize = settings.GetRandomLabelSize();
    // A single-file choice names the output file; otherwise FileName stays empty, which selects
    // page output.
    options.FileName = settings.GetSingleFile() ? settings.GetOutputFileName() : std::string();
    options.Progress = window.Progress;

    if (!settings.GetSingleFile()) {
        // Asked also when another routine started the chart.
        if (ShowMessageDialog(
                GetText("Information", "IFamilyTreeBuildNote",
                        "Das Programm beginnt nun mit der Erstellung eines Stammbaumes! \r\n\r\nDas kann eine Weile "
                        "dauern. Nachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Baumes "
                        "nacheinander oder am Stück ausdrucken lassen. Der Baum ist auch nach dem Verlassen des "
                        "Programms noch verfügbar und Sie können jederzeit einzelne Seiten neu drucken.\r\n\r\n"
                        "Möchten Sie nun fortfahren?"),
                mtConfirmation, mbYes | mbCancel) != mrYes)
            return;
        // Compression runs before the build; if it fails, the run stops without a message.
        if (compression && !CompressActiveGrid(window, strong, superStrong))
            return;
        bool written = false;
        // After a successful build the new pages are listed and the picker opens for printing.
        if (!BuildNiceTreeView(window, options, written)) {
            ShowInfoMessage(errorText);
            return;
        }
        pages.clear();
        ListPreparedChartPages(pages);
        PrintPreparedTreePages(pages, &form, nullptr);
        return;
    }
    // A file of an earlier chart is never replaced unasked.
    if (!asked && !options.FileName.empty() && FileExists(options.FileName) &&
        ShowMessageDialog(FillTextTemplate(GetText("Confirmation", "CReplaceFamilyTreeFile",
                                                   "Die Datei \"%s\" existiert bereits. Soll sie ersetzt werden?"),
                                           {options.FileName}),
                          mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    if (asked &&
        ShowMessageDialog(GetText("Information", "IFamilyTreeBuildSingleNote",
                                  "Das Programm beginnt nun mit der Erstellung eines Stammbaumes! \r\n\r\nDie fertige "
                                  "Baumansicht wird nun unter dem angegebenen Namen als Bitmap (*.bmp) oder als PDF "
                                  "von Adobes (*.pdf) angelegt. Das kann eine gute Weile dauern...\r\nMöchten Sie "
                                  "nun fortfahren?"),
                          mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    if (compression && !CompressActiveGrid(window, strong, superStrong))
        return;
    bool written = false;
    if (!BuildNiceTreeView(window, options, written)) {
        ShowInfoMessage(errorText);
        return;
    }
    // Opening the file is offered only when it was written and the user started the run.
    if (written && asked &&
        ShowMessageDialog(GetText("Confirmation", "CBuildFamilyTreeReady",
                                  "Der Stammbaum ist nun fertig und unter dem angegebenen Dateinamen gespeichert!"
                                  "\r\n\r\nMöchten Sie die Datei mit der verknüpften Anwendung (Meist MSPaint) "
                                  "öffnen??"),
                          mtConfirmation, mbYes | mbNo) == mrYes)
        platform::OpenAddress(QUrl::fromLocalFile(QString::fromStdString(options.FileName)));
}

} // namespace tavlo
