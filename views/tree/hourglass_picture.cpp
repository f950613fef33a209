/*
 * Builds an hourglass picture for one person, with the ancestors and the descendants joined at the
 * person's box. RunHourglass picks the person and one of their own families. It opens an ancestor
 * list with its ancestor tree and a descendant tree as extra windows, and merges both trees' grids
 * into one grid for the family-tree settings dialog. It then renders each tree as a BMP in a
 * temporary folder and hands both files to JoinHourglassPictures, which aligns them on the
 * start-box positions the renderings leave in the globals read by FromCharts, and saves the result
 * as BMP or PDF. THourglassRun puts the tile folder and the output name back and closes the
 * windows on every return.
 */
#include "views/tree/hourglass_picture.h"

#include "core/file_io.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "core/tree_nodes.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/window_bar.h"
#include "kernel/family_checks.h"
#include "kernel/pdf_picture.h"
#include "platform/ui/desktop_actions.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/stamm_baum_form.h"
#include "views/tree/tree_chart_output.h"

#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>

namespace tavlo {

namespace {

// Returns the extension with its dot, upper-cased, so that the check is case-blind: "out.pdf"
// gives ".PDF", and a name without an extension gives an empty string.
std::string UpperExtension(const std::string& fileName)
{
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return ext;
}

// The message text is looked up under Errors; the German string is the fallback when no
// translation is found.
std::string NoStartBoxText()
{
    return GetText("Errors", "EHourglassNoStartBox",
                   "Die Sanduhransicht konnte nicht zusammengesetzt werden, weil eine der beiden Ansichten keine "
                   "Startperson enthält.");
}

std::string NotSavedText(const std::string& reason)
{
    return FillTextTemplate(
        GetText("Errors", "EHourglassNotSaved", "Die Sanduhransicht konnte nicht gespeichert werden: %s"), {reason});
}

// The size of the joined picture; false when the start boxes or the halves
// give none.
bool HourglassSize(const QImage& ancestors, const QImage& descendants, const THourglassStartBoxes& boxes,
                   QSize& size)
{
    // A rendering that left any box position unset, or a half that failed to load as an image,
    // ends here with no size.
    if (!boxes.Complete() || ancestors.isNull() || descendants.isNull())
        return false;
    // d is how far right the descendants must move so their start box lines up with the ancestors'
    // box. With AncestorLeft 300, DescendantLeft 100, wA 800 and wS 700: d = 200 and width =
    // max(700+200, 800) = 900.
    const int64_t d = int64_t{boxes.AncestorLeft} - boxes.DescendantLeft;
    const int64_t wA = ancestors.width();
    const int64_t wS = descendants.width();
    int64_t width = std::max(wA, wS);
    if (d < 0)
        width = std::max(wA - d, wS);
    else if (d > 0)
        width = std::max(wS + d, wA);
    // The halves overlap by AncestorTop rows: with heights 400 and 600 and AncestorTop 50, the
    // height is 950 and the ancestors start at row 550.
    const int64_t height = int64_t{ancestors.height()} + descendants.height() - boxes.AncestorTop;
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    // The sums are done in 64 bits so that a result too large for QSize's int is refused rather
    // than wrapped; a negative height from a large AncestorTop is refused too.
    if (width <= 0 || height <= 0 || width > limit || height > limit)
        return false;
    size = QSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

// Copies the picture unscaled into target at the point, cut to the target.
// The rendered halves are opaque 32-bit pictures and go in row by row; a
// picture with transparency is laid over the white.
void CopyInto(QImage& target, const QImage& picture, const QPoint& at)
{
    // Any other format goes through QPainter, which composes alpha over what is already there,
    // i.e. the white fill.
    if (picture.format() != QImage::Format_RGB32 || target.format() != QImage::Format_RGB32) {
        QPainter painter(&target);
        painter.drawImage(at, picture);
        return;
    }
    // Clipping in both directions: at.x = -10, a picture 100 wide and a target 50 wide give left
    // 0, right 50, and 200 bytes per row taken from byte 40 of each source row.
    const int left = std::max(0, at.x());
    const int right = std::min(target.width(), at.x() + picture.width());
    if (right <= left)
        return;
    const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
    // Rows above 0 or below the target are skipped, so y - at.y() always stays inside the picture.
    for (int y = std::max(0, at.y()); y < std::min(target.height(), at.y() + picture.height()); ++y)
        std::memcpy(target.scanLine(y) + static_cast<std::size_t>(left) * 4,
                    picture.constScanLine(y - at.y()) + static_cast<std::size_t>(left - at.x()) * 4, bytes);
}

// The start person's families (own families only), as numbers.
TIntArray OwnFamilies(int32_t persId)
{
    // The result is empty when there is no import interface or the lookup fails, and the caller
    // treats that as "no children".
    TIntArray families;
    TStringObjectList list;
    if (!TavloImport || !TavloImport->GetFamIdsByPersId(persId, list, false, false, SwitchParents))
        return families;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& text = list.Strings(i);
        int32_t id = 0;
        // Only whole strings that parse as positive numbers are kept, and each id is kept once.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec == std::errc{} && end == text.data() + text.size() && id > 0 &&
            std::find(families.begin(), families.end(), id) == families.end())
            families.push_back(id);
    }
    return families;
}

// Name and size are copied only when set (pointSize is not positive for a pixel-sized font), so
// TChartFont's own defaults stay otherwise.
TChartFont ChartFontOf(const QFont& font)
{
    TChartFont chart;
    if (!font.family().isEmpty())
        chart.Name = font.family().toStdString();
    if (font.pointSize() > 0)
        chart.Size = font.pointSize();
    chart.Style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
                  (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
    return chart;
}

// A new window of the class for the run, with its window-bar button named
// after the sheet's shown person.
template <class TForm>
TForm* OpenAuxiliaryWindow(TfrmSingleNameForm& sheet, TWindowBarButton*& button)
{
    // QPointer lets the creation callback's window disappear without leaving a dangling pointer;
    // the result is null when no window of TForm came back.
    QPointer<QWidget> window;
    QPointer<TForm> created;
    OpenWindowsBarButton(
        window, [&created]() -> QWidget* { return CreateForm<TForm>(created); }, SheetWindowBar(),
        SheetWindowBarClick(), false, true, sheet.cbxTop->currentText().left(200).trimmed(), button);
    // The button first gets the sheet's top text, at most 200 characters and trimmed, and is then
    // renamed to the window's caption plus the person.
    if (button && window)
        button->setText(OwnCaptionOf(window) + " " + sheet.GetShownPersonName());
    return qobject_cast<TForm*>(window.data());
}

// The ancestor list of the person for the run, up to generation
// generationsAsc + 1 (the list counts the person's children as its first).
TfrmAhnenListeForm* OpenHourglassAncestorList(TfrmSingleNameForm& sheet, int32_t persId, int32_t generationsAsc)
{
    TWindowBarButton* button = nullptr;
    QPointer<TfrmAhnenListeForm> list = OpenAuxiliaryWindow<TfrmAhnenListeForm>(sheet, button);
    if (!list)
        return nullptr;
    list->SetWindowButton(button);
    list->BuildKekuleList(TIntArray{}, persId, 1, generationsAsc + 1, 1);
    return list.data();
}

TfrmStammBaumForm* OpenHourglassDescendantTree(TfrmSingleNameForm& sheet, int32_t persId, const TIntArray& families,
                                               int32_t generationsDes)
{
    TWindowBarButton* button = nullptr;
    QPointer<TfrmNachkommenBaumForm> tree = OpenAuxiliaryWindow<TfrmNachkommenBaumForm>(sheet, button);
    if (!tree)
        return nullptr;
    tree->SetWindowButton(button);
    // The descendant tree is built for the families given and the same generation count for both
    // limits.
    tree->BuildTreeList(families, persId, true, false, false, std::string(), generationsDes, generationsDes,
                        StammBaumGridOrientation);
    return tree.data();
}

// What the run changes for its length, put back on every way out: the
// auxiliary windows close, the tile folder and the chart's output name
// return.
struct THourglassRun {
    QPointer<QWidget> AncestorList;
    QPointer<QWidget> AncestorTree;
    QPointer<QWidget> DescendantTree;
    std::string SavedPicDir;
    bool PicDirSwitched = false;
    std::string SavedOutput;
    bool OutputSwitched = false;

    // Undoes the run's changes in reverse: output name, then tile folder, then windows. QPointer
    // skips any window the user already closed.
    ~THourglassRun()
    {
        if (OutputSwitched && frmGetFamilyTreeSettingsForm)
            frmGetFamilyTreeSettingsForm->SetOutputFileName(SavedOutput);
        if (PicDirSwitched)
            PicDir = SavedPicDir;
        for (QPointer<QWidget>* window : {&AncestorTree, &AncestorList, &DescendantTree})
            if (*window)
                (*window)->close();
    }
    void UseHourglassTiles()
    {
        SavedPicDir = PicDir;
        PicDirSwitched = true;
        PicDir = HourGlassDir;
    }
    // The original output name is kept only on the first call, so rendering the second half cannot
    // overwrite it with the first half's temporary file name.
    void RenderInto(TfrmStammBaumForm& tree, TfrmGetFamilyTreeSettingsForm& settings, const std::string& file)
    {
        if (!OutputSwitched) {
            SavedOutput = settings.GetOutputFileName();
            OutputSwitched = true;
        }
        settings.SetOutputFileName(file);
        // Renders the tree to the file just set as output; the start-box globals are presumably
        // written here, since they are reset before these renderings and read afterwards.
        tree.btnNiceViewClick(nullptr);
    }
};

// The active grid of a tree window when its tree list holds the start
// person and at least one more; null otherwise.
TStringGrid* GridWithRelatives(QWidget* window)
{
    auto* tree = qobject_cast<TfrmStammBaumForm*>(window);
    if (!tree)
        return nullptr;
    TTreeNodes* nodes = nullptr;
    TStringGrid* grid = nullptr;
    tree->Model().GetActiveGrid(nodes, grid);
    // Two nodes are required because the start person alone gives no ancestors or descendants to
    // draw.
    return grid && nodes && nodes->Count() >= 2 ? grid : nullptr;
}

void RunHourglass(TfrmSingleNameForm& sheet, int32_t generationsAsc, int32_t generationsDes,
                  const TStringObjectList& candidates, const THourglassPersonPick& pick)
{
    int32_t persId = 0;
    // Only an accepted pick (result 1) with a valid person id goes on.
    if (!pick || pick(persId, candidates) != 1 || persId <= 0)
        return;
    const TIntArray families = OwnFamilies(persId);
    int32_t family = 0;
    if (families.size() >= 2) {
        // A negative result from the family choice means it was cancelled.
        family = SelectFamilyOfPerson(families);
        if (family < 0)
            return;
    } else if (families.size() == 1) {
        family = families.front();
    } else {
        ShowInfoMessage(GetText("Errors", "EPersonHasNoChilds",
                                "Die gewählte Person hat keine Kinder, die Ansicht kann nicht erstellt werden!"));
        return;
    }
    // Everything from the next line on runs with run alive, so each early return restores the
    // state.
    ExplainPictureFileFormatsOnce();

    THourglassRun run;
    QPointer<TfrmAhnenListeForm> list = OpenHourglassAncestorList(sheet, persId, generationsAsc);
    run.AncestorList = list.data();
    if (list)
        run.AncestorTree = list->OpenAncestorTree();
    run.DescendantTree = OpenHourglassDescendantTree(sheet, persId, TIntArray{family}, generationsDes);

    // The combined grid starts with one empty row, so the ancestor rows are appended from row 1
    // and the descendant rows follow them.
    TStringGrid combined;
    combined.SetColCount(1);
    combined.SetRowCount(1);
    run.UseHourglassTiles();

    const TStringGrid* ancestorGrid = GridWithRelatives(run.AncestorTree);
    if (!ancestorGrid) {
        ShowInfoMessage(GetText("Errors", "EPersonHasNoParents",
                                "Die gewählte Person hat keine Eltern, die Ansicht kann nicht erstellt werden!"));
        return;
    }
    AppendGridRows(combined, *ancestorGrid);
    const TStringGrid* descendantGrid = GridWithRelatives(run.DescendantTree);
    if (!descendantGrid) {
        ShowInfoMessage(GetText("Errors", "EPersonHasNoChilds",
                                "Die gewählte Person hat keine Kinder, die Ansicht kann nicht erstellt werden!"));
        return;
    }
    AppendGridRows(combined, *descendantGrid);

    if (!frmGetFamilyTreeSettingsForm)
        frmGetFamilyTreeSettingsForm = new TfrmGetFamilyTreeSettingsForm();
    QPointer<TfrmGetFamilyTreeSettingsForm> settings = frmGetFamilyTreeSettingsForm.data();
    // The merged grid is passed to the settings dialog; anything but OK stops the run before any
    // file is written.
    if (settings->GetFamilyTreeSettings(ChartFontOf(sheet.font()), false, &combined, false) != 1)
        return;

    // Reset so that only positions written by this run's two renderings reach FromCharts.
    StartBoxLeft = StartBoxTop = FlippedStartBoxLeft = FlippedStartBoxBottom = NoStartBox;
    const std::string output = settings->GetOutputFileName();
    // The halves are our own intermediate files: a folder of the run, never
    // the program's folder, which an installation keeps read-only.
    QTemporaryDir folder;
    // QTemporaryDir removes the folder and its files when this scope ends, which is after the join
    // has read them.
    if (!folder.isValid()) {
        ShowInfoMessage(NotSavedText(folder.errorString().toStdString()));
        return;
    }
    const std::string ancestorFile = folder.filePath(QStringLiteral("Ahnen.BMP")).toStdString();
    const std::string descendantFile = folder.filePath(QStringLiteral("Stamm.BMP")).toStdString();
    // The settings window is checked again because the rendering could have deleted it. A half
    // that is not rendered leaves no file, so the join reports the missing start box.
    if (auto* tree = qobject_cast<TfrmStammBaumForm*>(run.AncestorTree.data()); tree && settings)
        run.RenderInto(*tree, *settings, ancestorFile);
    if (auto* tree = qobject_cast<TfrmStammBaumForm*>(run.DescendantTree.data()); tree && settings)
        run.RenderInto(*tree, *settings, descendantFile);
    // The user's output name is set back before the join, which saves the joined picture under it.
    if (settings)
        settings->SetOutputFileName(output);
    JoinHourglassPictures(ancestorFile, descendantFile, output);
}

} // namespace

// Only three of the globals are used: the plain start box left for the descendants, and the
// flipped left and bottom for the ancestors.
THourglassStartBoxes THourglassStartBoxes::FromCharts()
{
    THourglassStartBoxes boxes;
    boxes.DescendantLeft = StartBoxLeft;
    boxes.AncestorLeft = FlippedStartBoxLeft;
    boxes.AncestorTop = FlippedStartBoxBottom;
    return boxes;
}

// Columns are only ever widened. Source rows go below dest's existing rows, and only cells stored
// in the source are copied, text and object together.
void AppendGridRows(TStringGrid& dest, const TStringGrid& source)
{
    if (dest.ColCount() < source.ColCount())
        dest.SetColCount(source.ColCount());
    const int32_t first = dest.RowCount();
    dest.SetRowCount(first + source.RowCount());
    for (int32_t r = 0; r < source.RowCount(); ++r)
        for (const TGridStoredCell& stored : source.StoredCells(r)) {
            dest.SetCell(stored.Col, first + r, stored.Cell.Text);
            dest.SetObject(stored.Col, first + r, stored.Cell.Object);
        }
}

QImage ComposeHourglassPicture(const QImage& ancestors, const QImage& descendants,
                               const THourglassStartBoxes& boxes, bool ancestorsOver)
{
    QSize size;
    if (!HourglassSize(ancestors, descendants, boxes, size))
        return {};
    // A failed allocation yields a null QImage, which the caller reports as lack of memory.
    QImage joined(size, QImage::Format_RGB32);
    if (joined.isNull())
        return {};
    // White fills whatever neither half covers, such as the margin left by the horizontal shift.
    joined.fill(Qt::white);
    const int64_t d = int64_t{boxes.AncestorLeft} - boxes.DescendantLeft;
    const QPoint descendantsAt(static_cast<int>(std::max<int64_t>(0, d)), 0);
    const QPoint ancestorsAt(static_cast<int>(std::max<int64_t>(0, -d)), size.height() - ancestors.height());
    // Where the halves overlap, the one copied second wins; ancestorsOver puts the ancestors on
    // top.
    if (ancestorsOver) {
        CopyInto(joined, descendants, descendantsAt);
        CopyInto(joined, ancestors, ancestorsAt);
    } else {
        CopyInto(joined, ancestors, ancestorsAt);
        CopyInto(joined, descendants, descendantsAt);
    }
    return joined;
}

THourglassJoin SaveHourglassPicture(const QImage& ancestors, const QImage& descendants,
                                    const THourglassStartBoxes& boxes, bool ancestorsOver,
                                    const std::string& output, std::string* error)
{
    // Each failure both shows the message and hands its text to the caller when error is given.
    const auto fail = [&](THourglassJoin result, const std::string& text) {
        if (error)
            *error = text;
        ShowInfoMessage(text);
        return result;
    };
    QSize size;
    if (!HourglassSize(ancestors, descendants, boxes, size))
        return fail(THourglassJoin::NoStartBox, NoStartBoxText());
    // Checked before the picture is made: any other name would be a file
    // that was never written.
    const std::string extension = UpperExtension(output);
    if (extension != ".BMP" && extension != ".PDF")
        return fail(THourglassJoin::NotSaved, NotSavedText(output));
    const QImage joined = ComposeHourglassPicture(ancestors, descendants, boxes, ancestorsOver);
    if (joined.isNull())
        return fail(THourglassJoin::NotSaved,
                    NotSavedText(GetText("Errors", "EOutOfMemory_SB",
                                         "Zu wenig Speicher verfügbar! Das liegt wohl daran, dass Sie die Ansicht "
                                         "mit zu vielen Personen bzw. Generationen erstellen wollen. Bei sehr "
                                         "umfangreichen Stammbäumen kommt es dann zu diesem Fehler.")));
    std::string reason;
    if (!MakeOutputFolder(output, reason))
        return fail(THourglassJoin::NotSaved, NotSavedText(reason));
    // Only the two extensions checked above can get here, so the else branch is PDF.
    if (extension == ".BMP") {
        if (!SavePictureAsBmp(joined, output, reason))
            return fail(THourglassJoin::NotSaved, NotSavedText(reason));
    } else {
        try {
            // PDF writing reports failure by throwing, not by a result flag.
            SavePictureAsPdf(joined, output);
        } catch (const std::exception& e) {
            return fail(THourglassJoin::NotSaved, NotSavedText(e.what()));
        }
    }
    return THourglassJoin::Saved;
}

THourglassJoin JoinHourglassPictures(const std::string& ancestorFile, const std::string& descendantFile,
                                     const std::string& output)
{
    // Both halves are read as BMP whatever their names; a missing file yields a null image and the
    // NoStartBox result.
    const QImage ancestors(QString::fromStdString(ancestorFile), "BMP");
    const QImage descendants(QString::fromStdString(descendantFile), "BMP");
    const THourglassJoin result = SaveHourglassPicture(ancestors, descendants, THourglassStartBoxes::FromCharts(),
                                                       ViewOnlyAnchestorsInTreeView, output);
    if (result != THourglassJoin::Saved)
        return result;
    // The file is opened only after a Yes, only if it exists, and never if the platform considers
    // it runnable.
    if (ShowMessageDialog(GetText("Confirmation", "CBuildFamilyTreeReady",
                                  "Der Stammbaum ist nun fertig und unter dem angegebenen Dateinamen gespeichert!"
                                  "\r\n\r\nMöchten Sie die Datei mit der verknüpften Anwendung (Meist MSPaint) "
                                  "öffnen??"),
                          mtConfirmation, mbYes | mbNo) == mrYes &&
        FileExists(output) && !platform::IsRunnableFile(output))
        platform::OpenAddress(QUrl::fromLocalFile(QString::fromStdString(output)));
    return result;
}

void BuildHourglassPicture(TfrmSingleNameForm& sheet, int32_t generationsAsc, int32_t generationsDes,
                           const TStringObjectList& candidates, const THourglassPersonPick& pick)
{
    try {
        RunHourglass(sheet, generationsAsc, generationsDes, candidates, pick);
    } catch (const std::exception& e) {
        // Any std::exception from the run is shown as a message rather than passed on to the
        // caller.
        ShowInfoMessage(e.what());
    } catch (...) {
        // Nothing below throws anything else; the event loop stays safe.
    }
}

} // namespace tavlo
