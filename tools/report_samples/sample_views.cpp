#include "tools/report_samples/sample_views.h"

#include "app/ancestor_list_entries.h"
#include "app/database_reports.h"
#include "app/html_index_page.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/string_grid.h"
#include "editors/person/edit_person_form.h"
#include "reports/books/print_labels_form.h"
#include "reports/pivot/build_pivot_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "tools/ornamental/ornamental_motif.h"
#include "tools/report_samples/sample_fixture.h"
#include "core/ui/application_windows.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/descending_form.h"
#include "views/lineage/descending_settings_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/view_grid_form.h"
#include "views/person/person_sheet.h"
#include "views/person/quick_family_view.h"
#include "views/person/relatives_view.h"
#include "core/ui/bit_btn.h"
#include "views/lists/names_places_list_form.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/get_ornamental_settings_form.h"
#include "views/tree/hourglass_picture.h"
#include "views/tree/stamm_baum_form.h"
#include "views/tree/tree_chart_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tavlo::samples {

namespace {

TSampleFolders Folders;

// The sizes the windows are shown at before they are scaled into a sample:
// large enough for their own layout, small enough that the sample still
// shows their shape; the tree and family windows want more room.
const QSize kWindowSize(680, 405);
const QSize kTreeWindowSize(900, 536);

// Lets the window finish what its timers and posted events still do.
void Settle(int milliseconds = 150)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage GrabShown(QWidget& window, QSize size)
{
    window.resize(size);
    window.show();
    Settle();
    const QImage shot = window.grab().toImage();
    window.hide();
    return shot;
}

// Runs open, which shows a modal window and returns when it closes; the
// window is grabbed at the size once it is shown (and prepare has done its
// part) and then closed.
QImage GrabModal(const std::function<void()>& open, QSize size, const std::function<void(QDialog&)>& prepare = {})
{
    QImage shot;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, size, prepare, &shot] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->resize(size);
        Settle();
        if (prepare) {
            prepare(*dialog);
            Settle();
        }
        shot = dialog->grab().toImage();
        dialog->reject();
    });
    timer->start();
    open();
    return shot;
}

QImage ResultGrid(const QString& caption, const TStringGrid& grid, const std::string& title, bool sortAllowed)
{
    TfrmViewGridForm form;
    // At the sample's size from the start: the window fits its columns to it.
    form.resize(kWindowSize);
    const QImage shot = GrabModal(
        [&] { form.ShowResultGrid(grid, QString::fromStdString(title), sortAllowed); }, kWindowSize);
    return Framed(caption, shot);
}

std::string AbstractTitle()
{
    return NLSObject.GetText("Common", "CViewCompressedDatabase", "Komprimierte Datenbankübersicht...");
}

// The last windows the tree window opened through its hooks.
QPointer<TfrmDescendingForm> LastDescendantList;
QImage LastChart;
QImage LastLabels;

std::unique_ptr<TfrmStammBaumForm> OpenTree(bool descendants, bool ancestors, bool clan, int32_t persId)
{
    std::unique_ptr<TfrmStammBaumForm> form;
    if (ancestors)
        form = std::make_unique<TfrmVorfahrenbaumForm>();
    else if (clan)
        form = std::make_unique<TfrmSippenBaumForm>();
    else
        form = std::make_unique<TfrmNachkommenBaumForm>();
    form->FormCreate(form.get());
    form->resize(kTreeWindowSize);
    const int32_t orientation =
        ancestors ? AhnenListeGridOrientation : clan ? SippeGridOrientation : StammBaumGridOrientation;
    // The ancestor tree opens from the ancestor list with its generations;
    // the clan tree with two generations before and after.
    const int32_t generations = ancestors ? 25 : clan ? 2 : 0;
    form->BuildTreeList(PersonFamilies(persId), persId, descendants, ancestors, clan, std::string(), generations,
                        generations, orientation);
    return form;
}

// The window itself, its drawn chart or its label window.
QImage TreeOption(const QString& caption, TfrmStammBaumForm& form, int option)
{
    if (option == 1) {
        LastChart = QImage();
        form.show();
        form.btnNiceViewClick(form.btnNiceView);
        form.hide();
        return Framed(caption, LastChart);
    }
    if (option == 2) {
        LastLabels = QImage();
        form.show();
        form.btnPrintLabelClick(form.btnPrintLabel);
        form.hide();
        return Framed(caption, LastLabels);
    }
    return Framed(caption, GrabShown(form, kTreeWindowSize));
}

QImage DescendantList(const QString& caption, TfrmStammBaumForm& form)
{
    delete LastDescendantList.data();
    form.show();
    form.btnBuildDescendantListClick();
    form.hide();
    if (!LastDescendantList)
        return QImage();
    const QImage shot = GrabShown(*LastDescendantList, kTreeWindowSize);
    delete LastDescendantList.data();
    return Framed(caption, shot);
}

} // namespace

QFont SampleFont(int size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QImage Framed(const QString& caption, const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(SampleFont(12, true));
    p.drawText(QRect(6, 4, kWidth - 12, 20), Qt::AlignLeft | Qt::AlignVCenter, caption);
    const QImage scaled = picture.scaled(kWidth - 8, kHeight - 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((kWidth - scaled.width()) / 2, 26, scaled);
    return image;
}

bool PrepareSampleViews(const TSampleFolders& folders)
{
    Folders = folders;
    PicDir = folders.Pic;
    OrnamentalDir = folders.Ornamental;
    HTMLDir = folders.Html;
    MultiMediaDir = folders.Output;
    if (!WriteChartTiles(folders.Pic) || !WriteOrnamentalMotif(folders.Ornamental))
        return false;

    // The descendant list with the numbering the settings dialog starts with.
    DescendantListHook() = [](const QString& tabCaption, const TTreeNodes& tree) {
        TfrmGetDescendingSettingsForm settings;
        auto* form = new TfrmDescendingForm();
        form->ShowDescendants(tabCaption, tree, static_cast<TDescListLayout>(settings.GetOrderIndex()),
                              static_cast<TDescNumberingSystem>(settings.GetSystemIndex()),
                              settings.GetResetNumeration(), settings.GetAdditionalChar(),
                              settings.GetAdditionalCharReplace(), settings.GetAdditionalCharReplacePoint(),
                              settings.GetFirstDescNumber());
        LastDescendantList = form;
    };
    // The drawn chart as one picture file in the plain style.
    TreeChartHook() = [](TfrmStammBaumForm& form) {
        TNiceTreeViewOptions options;
        options.FileName = Folders.Output + "chart.bmp";
        options.Schema = "Einfach";
        options.Font.Name = "DejaVu Sans";
        bool written = false;
        if (BuildNiceTreeView(form.Model(), options, written) && written)
            LastChart.load(QString::fromStdString(options.FileName), "BMP");
    };
    // The label window over the tree's grid, grabbed and closed.
    TreeLabelsHook() = [](TStringGrid& grid) {
        TfrmPrintLabelsForm labels;
        LastLabels = GrabModal([&] { labels.PrintTreeLabels(grid); }, kWindowSize);
        return 2;
    };
    return true;
}

QImage AbstractSample(const QString& caption, int kind)
{
    TStringGrid grid;
    const auto abstractKind = static_cast<TAbstractKind>(kind);
    if (!TavloImport || !BuildDatabaseAbstract(*TavloImport, abstractKind, grid, ProgressWindowReport()))
        return QImage();
    return ResultGrid(caption, grid, AbstractTitle(), AbstractSortAllowed(abstractKind));
}

QImage CompleteListSample(const QString& caption)
{
    TStringGrid grid;
    if (!TavloImport || !BuildCompleteList(*TavloImport, grid, ProgressWindowReport()))
        return QImage();
    return ResultGrid(caption, grid, AbstractTitle(), true);
}

QImage BirthdayListSample(const QString& caption)
{
    TStringGrid grid;
    if (!TavloImport || !CollectBirthdayRows(*TavloImport, grid, 1, ProgressWindowReport()))
        return QImage();
    FinishBirthdayList(grid);
    return ResultGrid(caption, grid, AbstractTitle(), false);
}

QImage SummarySample(const QString& caption, bool compact)
{
    TfrmEditPersonForm editor;
    std::string summary;
    if (!TavloImport || !BuildWrittenSummary(
                            *TavloImport,
                            [&](int32_t persId) {
                                std::string text;
                                editor.GetQuestionnaireText(persId, compact, false, text);
                                return text;
                            },
                            std::string(), ProgressWindowReport(), summary))
        return QImage();
    // The summary goes to the clipboard; the sample shows it as pasted.
    QPlainTextEdit text;
    text.setFont(SampleFont(12));
    text.setPlainText(QString::fromStdString(summary));
    text.setLineWrapMode(QPlainTextEdit::NoWrap);
    return Framed(caption, GrabShown(text, kWindowSize));
}

QImage PivotSample(const QString& caption, int32_t r1, int32_t r2, int32_t r3, int32_t c1, int32_t c2, int32_t c3)
{
    TfrmBuildPivotForm form;
    form.PresetCriteria(r1, r2, r3, c1, c2, c3);
    // At the sample's size from the start: the report fits its columns to it.
    form.resize(kWindowSize);
    // The report runs as the window's start timer runs it, once the window
    // shows; here started from the grab, so the grab waits for its end.
    const QImage shot =
        GrabModal([&] { form.Execute(false, false); }, kWindowSize, [&](QDialog&) { form.btnGoClick(); });
    return Framed(caption, shot);
}

QImage HtmlStartPageSample(const QString& caption, bool dialogColours)
{
    const bool saved = UseLocalSettingsForHTML;
    UseLocalSettingsForHTML = dialogColours;
    std::string page;
    try {
        THtmlExportRun run(Folders.Output, false);
        page = HTMLIndexPage(run);
    } catch (const std::exception&) {
        page.clear();
    }
    UseLocalSettingsForHTML = saved;
    if (page.empty())
        return QImage();
    QTextBrowser browser;
    browser.setFont(SampleFont(12));
    browser.setHtml(QString::fromStdString(page));
    return Framed(caption, GrabShown(browser, kWindowSize));
}

QImage KekuleSample(const QString& caption, bool roman, bool childGeneration)
{
    const bool savedRoman = ViewAhnenListeShowRoman, savedChild = ViewAhnenListeShowChildGen;
    ViewAhnenListeShowRoman = roman;
    ViewAhnenListeShowChildGen = childGeneration;
    TfrmAhnenListeForm form;
    form.resize(kWindowSize);
    // As the person sheet's command builds it: the person's family, from
    // number 1, its generations.
    form.BuildKekuleList(PersonFamilies(KarlBrandauer), KarlBrandauer, 1, 25, 0);
    const QImage shot = GrabShown(form, kWindowSize);
    ViewAhnenListeShowRoman = savedRoman;
    ViewAhnenListeShowChildGen = savedChild;
    return Framed(caption, shot);
}

QImage AncestorTreeSample(const QString& caption, int option)
{
    const auto form = OpenTree(false, true, false, KarlBrandauer);
    return TreeOption(caption, *form, option);
}

QImage DescendantTreeSample(const QString& caption, int option)
{
    const auto form = OpenTree(true, false, false, AntonBrandauer);
    switch (option) {
    case 1:
        return DescendantList(caption, *form);
    case 2:
        return TreeOption(caption, *form, 1);
    case 3:
        return TreeOption(caption, *form, 2);
    case 4:
    case 5: {
        // The male or female line marked, the rest removed, then its list.
        form->show();
        form->SetInteractive(false);
        form->btnDoStammListeMaleClick(option == 4 ? form->btnDoStammListeMale : form->btnDoStammListeFeMale);
        form->mnuDeleteAllUnSelectedClick(nullptr);
        return DescendantList(caption, *form);
    }
    default:
        return TreeOption(caption, *form, 0);
    }
}

QImage DescendantLineSample(const QString& caption, int option)
{
    const auto form = OpenTree(true, false, false, AntonBrandauer);
    // What the pick of a descendant leaves: the lines down to the youngest
    // of the sample's generations.
    form->show();
    form->MarkAncestorsOf(PeterBrandauer, true);
    form->hide();
    return TreeOption(caption, *form, option);
}

QImage ClanTreeSample(const QString& caption, int option)
{
    const auto form = OpenTree(false, false, true, AloisBrandauer);
    return TreeOption(caption, *form, option);
}

QImage QuickViewSample(const QString& caption)
{
    TfrmFastViewForm form;
    form.BuildView(KarlBrandauer);
    return Framed(caption, GrabShown(form, kTreeWindowSize));
}

QImage RelativesSample(const QString& caption)
{
    TfrmRelationShipForm form;
    form.resize(kTreeWindowSize);
    form.show();
    // Built on the showing view, so the call returns at once.
    form.BuildRelations(AloisBrandauer);
    return Framed(caption, GrabShown(form, kTreeWindowSize));
}

QImage OrnamentalSample(const QString& caption)
{
    const std::string file = Folders.Output + "ornamental.bmp";
    {
        TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
        ini.WriteString("Ornamental", "OutPutFile", file);
        ini.WriteString("Ornamental", "SingleFile", "true");
    }
    TfrmGetOrnamentalSettingsForm form;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    // The dialog's OK draws the picture and saves it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &form] {
        if (QApplication::activeModalWidget() != &form || !form.isVisible() || !form.FirstPaintDone)
            return;
        timer->stop();
        timer->deleteLater();
        Settle();
        form.btnFontSizeAutoClick();
        Settle();
        form.btnOK->click();
    });
    timer->start();
    if (form.GetOrnamentalSettings(font, KarlBrandauer) != 1)
        return QImage();
    QImage picture;
    if (!picture.load(QString::fromStdString(file), "BMP"))
        return QImage();
    return Framed(caption, picture);
}

QImage HourglassSample(const QString& caption)
{
    // The hourglass tiles beside the chart tiles, and the output name the
    // chart settings dialog starts with.
    HourGlassDir = Folders.Pic + "Hourglass/";
    if (!QDir().mkpath(QString::fromStdString(HourGlassDir)) ||
        !WriteChartTiles(HourGlassDir, nullptr, TChartTileSet::Hourglass))
        return QImage();
    const std::string output = Folders.Output + "sanduhr.bmp";
    TIniFile(CoreSettings().SysdataDir + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", output);

    // What app/ fills in the running program: the list's ancestor tree and
    // the chart run through the chart settings dialog.
    AncestorListLinks().OpenAncestorTree = [](TfrmAhnenListeForm& list, bool) -> QWidget* {
        QPointer<TfrmVorfahrenbaumForm> tree;
        CreateForm<TfrmVorfahrenbaumForm>(tree);
        if (!tree)
            return nullptr;
        const int32_t generations = list.Model().GivenMaxGen();
        tree->BuildTreeList(list.Model().FamIDs, list.Model().StartPersID, false, true, false, std::string(),
                            generations, generations, AhnenListeGridOrientation);
        return tree.data();
    };
    auto chart = std::move(TreeChartHook());
    TreeChartHook() = [](TfrmStammBaumForm& form) { PrepareTreeChart(form, form.ChartSender()); };
    auto settings = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
    frmGetFamilyTreeSettingsForm = settings.get();

    QPointer<TfrmSingleNameForm> sheet;
    if (ShowPersonSheet(KarlBrandauer, sheet)) {
        // The settings dialog answered with its OK as it starts.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            Settle();
            if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK")))
                ok->click();
            else
                dialog->reject();
        });
        timer->start();
        TStringObjectList candidates;
        sheet->PictureCandidates(candidates);
        // Karl: three generations before him, his children after.
        BuildHourglassPicture(*sheet, 4, 2, candidates, [](int32_t& persId, const TStringObjectList&) {
            persId = KarlBrandauer;
            return 1;
        });
        Settle();
    }
    delete sheet.data();
    frmGetFamilyTreeSettingsForm = nullptr;
    settings.reset();
    TreeChartHook() = std::move(chart);
    AncestorListLinks().OpenAncestorTree = nullptr;
    Settle();
    QImage picture;
    if (!picture.load(QString::fromStdString(output), "BMP"))
        return QImage();
    return Framed(caption, picture);
}

QImage FamilyBookPageSample(const QString& caption)
{
    // The sheets the book opens and the pages they write, as app/ links
    // them in the running program.
    UsePersonSheetClass<TfrmSingleNameForm>();
    InstallFamilyBookSheetEntries();
    bool built = false;
    {
        TfrmAhnenListeForm list;
        list.resize(kWindowSize);
        list.BuildKekuleList(PersonFamilies(KarlBrandauer), KarlBrandauer, 1, 25, 0);
        built = list.BuildFamilyBookPages();
    }
    Settle();
    AncestorListLinks().PrintNumberedSheet = nullptr;
    AncestorListLinks().SheetCaption = nullptr;
    PersonListLinks() = TPersonListLinks();
    std::vector<std::string> pages;
    TfrmAhnenListeForm::FindFamilyBookPages(pages);
    if (!built || pages.empty())
        return QImage();
    // The pages are JPEG pictures whatever their extension says.
    QImageReader reader(QString::fromStdString(MultiMediaDir + pages.front()), "JPEG");
    const QImage page = reader.read().convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        return QImage();
    // The sheet fills the top of the page, the page number sits at its foot:
    // the sample keeps the page down to the sheet's last line, so the
    // entry stays readable at the sample's size.
    int bottom = 0;
    for (int y = 0; y < page.height() * 4 / 5; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qGray(line[x]) < 235) {
                bottom = y;
                break;
            }
    }
    return Framed(caption, page.copy(0, 0, page.width(), std::min(page.height(), bottom + page.height() / 50)));
}

} // namespace tavlo::samples
