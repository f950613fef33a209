// Makes the report assistant's samples in a folder:
//   make_report_samples <folder>/
// The samples come from the program's own windows over an invented data
// space of four generations, imported like a user's GEDCOM file: each window
// is opened with the option its sample stands for and grabbed. The family
// book samples are the real family book run as rich text. Fixed fonts, the
// offscreen platform, a fixed seed and a fixed clock give the same files on
// every run.
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/random.h"
#include "library/tavlo_exports.h"
#include "reports/books/create_fam_book_form.h"
#include "reports/pivot/build_graphiks_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "tools/report_samples/sample_fixture.h"
#include "tools/report_samples/sample_views.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QtCharts/QChartView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::samples;

namespace {

// One sample image: its file name in the output folder is image followed by suffix and ".png", so
// "imgClientClientAllClientGrafik" with suffix "12" becomes
// "imgClientClientAllClientGrafik12.png". make receives caption and returns the framed picture, or
// a null image when the window yields nothing, which main treats as a failure.
struct Sample {
    const char* image;
    const char* suffix;
    QString caption;
    std::function<QImage(const QString& caption)> make;
};

// The statistics chart window itself over the fixture: source 0 surnames,
// 1 places; kind as the window numbers it.
QImage ChartSample(const QString& caption, int source, int kind)
{
    // The window lives on the stack for this one sample, so every chart kind starts from a freshly
    // built window.
    TfrmBuildGraphiksForm form;
    form.SetChartKind(kind);
    form.BuildChartData(source, nullptr, 0, 0, false);
    form.resize(900, 640);
    form.show();
    // Lets the shown window lay out and paint before the grab; without it the grab could catch an
    // unpainted chart.
    QApplication::processEvents();
    // Only the chart widget is grabbed, not the form's controls around it.
    const QImage chart = form.chtChart->grab().toImage();
    form.hide();
    // Framed returns a null image for a null chart, and main reports that sample.
    return Framed(caption, chart);
}

// Lists every sample in the order main makes and saves them. Several samples share one image name
// and differ only in their suffix.
std::vector<Sample> Samples()
{
    std::vector<Sample> out;
    const auto add = [&out](const char* image, const char* suffix, const char* caption,
                            std::function<QImage(const QString&)> make) {
        out.push_back({image, suffix, QString::fromUtf8(caption), std::move(make)});
    };
    // Shared suffix table; its eight entries cover the eight cross-tab presets, the longest run
    // that uses single digits.
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7"};

    const char* groups[6] = {"Nach Orten und Namen gruppiert", "Nach Namen und Orten gruppiert",
                             "Nach Orten gruppiert mit Namen", "Nach Namen gruppiert mit Orten",
                             "Nach Orten gruppiert",           "Nach Namen gruppiert"};
    // i is captured by value, so each lambda keeps its own grouping; the six groupings take
    // suffixes "0" to "5", and the complete list below takes "6".
    for (int i = 0; i < 6; ++i)
        add("imgClientClientAllClientListClientGroup", digits[i], groups[i],
            [i](const QString& c) { return AbstractSample(c, i); });
    add("imgClientClientAllClientListClientGroup", "6", "Kompletter Inhalt der Datenbank", CompleteListSample);
    add("imgClientClientAllClientListClientBirthday", "", "Geburtstagslisten", BirthdayListSample);
    add("imgClientClientAllClientListClientOverview", "0", "Ausführliche schriftliche Zusammenfassung",
        [](const QString& c) { return SummarySample(c, false); });
    add("imgClientClientAllClientListClientOverview", "1", "Komprimierte schriftliche Zusammenfassung",
        [](const QString& c) { return SummarySample(c, true); });

    // The chart window's own kinds of "Art der Grafik" in list order.
    const char* kinds[6] = {"Linienchart", "Punktchart", "Kuchenchart", "Bergchart", "Balkenchart", "Blasenchart"};
    // Maps each caption's list position to the window's kind number, e.g. "Kuchenchart" at
    // position 2 runs kind 4. The array is static so the lambdas below can read it without
    // capturing it.
    static const int chartKinds[6] = {0, 2, 4, 1, 3, 5};
    static const char* const pairs[2][6] = {{"00", "01", "02", "03", "04", "05"},
                                            {"10", "11", "12", "13", "14", "15"}};
    // These samples use push_back directly because the caption is joined into a QString first.
    // Example: n = 1, k = 2 gives suffix "12", caption "Ort: Kuchenchart" and ChartSample(c, 1,
    // 4).
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 6; ++k)
            out.push_back({"imgClientClientAllClientGrafik", pairs[n][k],
                           QString::fromUtf8(n == 0 ? "Name: " : "Ort: ") + QString::fromUtf8(kinds[k]),
                           [n, k](const QString& c) { return ChartSample(c, n, chartKinds[k]); }});

    // The cross-tab presets: rows R1, R2, R3 and columns C1, C2, C3.
    struct Preset {
        const char* caption;
        // Three row and three column criteria, passed unchanged to PivotSample.
        int32_t r1, r2, r3, c1, c2, c3;
    };
    static const Preset pivots[8] = {{"Beruf-Geschlecht", 8, 0, 0, 13, 0, 0},
                                     {"Beruf-Alter", 8, 0, 0, 23, 0, 0},
                                     {"Nachname-Geburtsort", 0, 0, 0, 4, 0, 0},
                                     {"Nachname/Vorname-Geburtsort", 0, 2, 0, 4, 0, 0},
                                     {"Nachname-Geburtsort/Geburtsjahr", 0, 0, 0, 4, 3, 0},
                                     {"Geburtsjahr-Alter", 2, 0, 0, 23, 0, 0},
                                     {"Nachname/Änderungsdatum-Vorname", 0, 15, 0, 1, 0, 0},
                                     {"Geburtstag-Nachname/Vorname", 3, 0, 0, 0, 2, 0}};
    // The location lists share every criterion except the first row.
    static const Preset lists[6] = {{"Geburtsortliste", 4, 1, 2, 13, 0, 0},   {"Taufortsliste", 10, 1, 2, 13, 0, 0},
                                    {"Sterbeortsliste", 6, 1, 2, 13, 0, 0},   {"Beerdigungsortsliste", 12, 1, 2, 13, 0, 0},
                                    {"Heiratsortliste", 22, 1, 2, 13, 0, 0},  {"Scheidungsortsliste", 25, 1, 2, 13, 0, 0}};
    // Each returned lambda holds its own copy of the preset, so it stays valid after this function
    // returns.
    const auto pivot = [](const Preset& p) {
        return [p](const QString& c) { return PivotSample(c, p.r1, p.r2, p.r3, p.c1, p.c2, p.c3); };
    };
    for (int i = 0; i < 8; ++i)
        add("imgClientClientAllClientPivot", digits[i], pivots[i].caption, pivot(pivots[i]));
    for (int i = 0; i < 6; ++i)
        add("imgClientClientAllClientPivotDev", digits[i], lists[i].caption, pivot(lists[i]));

    add("imgClientClientAllClientHTML", "0", "Vorgabeschema nutzen (empfohlen)",
        [](const QString& c) { return HtmlStartPageSample(c, false); });
    add("imgClientClientAllClientHTML", "1", "Farben wie im Farbdialog ausgewählt",
        [](const QString& c) { return HtmlStartPageSample(c, true); });

    add("imgClientClientOneClientAncestorListFamBook", "", "Familienbuch der Vorfahren", FamilyBookPageSample);
    const char* kekule[4] = {"Vorfahrenliste nach Kekulé", "Kinder als erste Generation",
                             "Generationen mit römischen Ziffern", "Römische Ziffern, Kinder als erste Generation"};
    static const char* const kekuleSuffix[4] = {"00", "01", "10", "11"};
    // Bit 1 of i selects roman numerals and bit 0 selects children as the first generation, so i =
    // 2 gives suffix "10", roman true and children false.
    for (int i = 0; i < 4; ++i)
        add("imgClientClientOneClientAncestorListClientKekule", kekuleSuffix[i], kekule[i],
            [i](const QString& c) { return KekuleSample(c, i / 2 == 1, i % 2 == 1); });
    const char* ancestors[3] = {"Nur den Baum aufbauen", "Schmuckansicht des Baumes", "Etikettendruck des Baumes"};
    for (int i = 0; i < 3; ++i)
        add("imgClientClientOneClientAncestorListClientTreeView", digits[i], ancestors[i],
            [i](const QString& c) { return AncestorTreeSample(c, i); });
    const char* descendants[6] = {"Nur den Baum / Ahnenliste aufbauen",       "Nachkommensliste der Personen",
                                  "Schmuckansicht des Baumes / der Ahnenliste", "Etikettendruck des Baumes / der Ahnenliste",
                                  "Stammliste (männlich)",                    "Stammliste (weiblich)"};
    for (int i = 0; i < 6; ++i)
        add("imgClientClientOneClientDescendentTreeView", digits[i], descendants[i],
            [i](const QString& c) { return DescendantTreeSample(c, i); });
    // "01" and "11" give file names distinct from the single-digit "0" and "1" above under the
    // same image name.
    add("imgClientClientOneClientDescendentTreeView", "01", "Baumansicht als Ahnenliste",
        [](const QString& c) { return DescendantLineSample(c, 0); });
    add("imgClientClientOneClientDescendentTreeView", "11", "Schmuckansicht der Ahnenliste",
        [](const QString& c) { return DescendantLineSample(c, 1); });
    const char* family[3] = {"Nur die Ansicht aufbauen", "Schmuckansicht der Familienmitglieder",
                             "Etikettendruck der Familienmitglieder"};
    for (int i = 0; i < 3; ++i)
        add("imgClientClientOneClientDescendentFamiliy", digits[i], family[i],
            [i](const QString& c) { return ClanTreeSample(c, i); });
    // An empty suffix makes the file name the image name alone.
    add("imgClientClientOneClientFastView", "", "Schnellansicht", QuickViewSample);
    add("imgClientClientOneClientNiceView", "", "Schmuck- und Künstleransichten", OrnamentalSample);
    add("imgClientClientOneClientSandClock", "", "Sanduhransichten", HourglassSample);
    add("imgClientClientOneClientRelationView", "", "Verwandschaftsansicht", RelativesSample);
    return out;
}

// The family book of the fixture in one style, from the "Sippenbuch"
// heading up to the registers, as Qt rich text.
QString FamilyBook(int style)
{
    // The family book is run as the window runs it, and its result is read back from the window's
    // rich text editor.
    TfrmCreateFamBookForm form;
    form.PrepareExecute(false, true, style);
    form.btnGoClick();
    QTextDocument* doc = form.rmeClientClient->document();
    QTextCursor from = doc->find(QStringLiteral("Sippenbuch"));
    // The search starts from the first "Sippenbuch" match, so the register heading found is the
    // one that follows it.
    QTextCursor to = doc->find(QStringLiteral("Familienregister"), from);
    // When either heading is missing, the empty string makes main report this book as failed.
    if (from.isNull() || to.isNull())
        return QString();
    QTextCursor part(doc);
    part.setPosition(from.selectionStart());
    // The selection ends at the start of the block before the one holding "Familienregister", so
    // neither of those two blocks is copied.
    part.setPosition(to.block().previous().position(), QTextCursor::KeepAnchor);
    QTextDocument sample;
    // The fragment goes into a separate document so that toHtml exports only this part, with its
    // formatting.
    QTextCursor(&sample).insertFragment(part.selection());
    return sample.toHtml();
}

// True only when the file opens and every byte is written; Truncate replaces any earlier content.
bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted. Output paths are formed by plain concatenation, so the
    // folder needs its trailing separator.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_report_samples <Ordner>/\n");
        return 2;
    }
    // Set before QApplication is constructed, because the platform plugin is chosen during
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setFont(SampleFont(12));
    RandomSeed(1);
    // The change dates, ages and time stamps the views show are those of one
    // fixed day.
    SetClock([] {
        TDateTime day = 0;
        TryEncodeDate(2024, 6, 1, day);
        // Returns the same value on every call, so every time stamp the views show is identical
        // from run to run.
        return day + 0.5;
    });
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The result is not checked; an unusable folder shows up at the first failed save.
    QDir().mkpath(out);

    // The data space of the samples, imported like a user's file.
    QTemporaryDir work;
    // The trailing slash lets the folders below be formed by concatenation.
    const std::string dir = work.path().toStdString() + "/";
    // Set before GInit and GDatabase run.
    CoreSettings().SysdataDir = dir;
    // Short-circuit evaluation means GDatabase is not called when GInit fails; either nonzero
    // result ends the run.
    if (GInit(0, 3, 1000, ".") != 0 || GDatabase(dir.c_str(), "", "", "") != 0) {
        std::fprintf(stderr, "Die Datenbank lässt sich nicht anlegen\n");
        return 1;
    }
    const QString gedcom = work.path() + "/Beispiel.ged";
    if (!WriteFile(gedcom, QByteArray(kFixture))) {
        std::fprintf(stderr, "Kann die Beispieldatei nicht schreiben\n");
        return 1;
    }
    // The import binding is a stack object; the sample functions reach it only through the global
    // pointer, so it must be set before any sample is made.
    TTavloImport binding;
    TavloImport = &binding;
    // Questions are declined; what the windows say is written out, so a
    // sample that shows less than it should is noticed.
    SetMessageBoxHook([](TMessageBoxRequest& request) -> std::optional<int> {
        std::fprintf(stderr, "Meldung: %s\n", request.Text.c_str());
        return mrNo;
    });
    bool readOnly = false;
    binding.DsSelect("Beispiel", readOnly);
    // ImpReplace runs only after the file has loaded.
    if (!binding.ImpLoadFile(gedcom.toStdString(), false) || !binding.ImpReplace()) {
        std::fprintf(stderr, "Der Import der Beispieldatei ist misslungen\n");
        return 1;
    }
    // The title and submitter the HTML start page shows, stamped by the
    // fixed clock.
    if (!binding.DsChangeHead("Familie Brandauer und Verwandte", "Tavlo-Beispiel", "", "", GedComFileFormat)) {
        std::fprintf(stderr, "Der Kopf der Beispieldaten lässt sich nicht schreiben\n");
        return 1;
    }
    // The label templates the program ships.
    CoreSettings().ProgramSysdataDir = TAVLO_SOURCE_DIR "/assets/Tavlo/Sysdata/";
    TSampleFolders folders;
    folders.Pic = dir + "PIC/";
    folders.Ornamental = dir + "Ornamental/";
    folders.Html = TAVLO_SOURCE_DIR "/assets/HTML/";
    folders.Output = dir + "Ausgabe/";
    // The HTML folder is not created here because it is the source tree's asset folder. The other
    // three must exist before PrepareSampleViews writes tiles and the motif into them.
    for (const std::string& folder : {folders.Pic, folders.Ornamental, folders.Output})
        QDir().mkpath(QString::fromStdString(folder));
    if (!PrepareSampleViews(folders)) {
        std::fprintf(stderr, "Die Bilder der Baumansichten lassen sich nicht anlegen\n");
        return 1;
    }
    // Each sample is made and saved before the next one is built; the first null image or failed
    // save ends the run with 1 and leaves the files already written.
    for (const Sample& s : Samples()) {
        const QString file = out + QString::fromLatin1(s.image) + QString::fromLatin1(s.suffix) + ".png";
        const QImage image = s.make(s.caption);
        if (image.isNull()) {
            std::fprintf(stderr, "Das Fenster für %s hat kein Bild ergeben\n", file.toLocal8Bit().constData());
            return 1;
        }
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "Kann %s nicht schreiben\n", file.toLocal8Bit().constData());
            return 1;
        }
    }

    // One rich-text file per family book style.
    const struct {
        int style;
        const char* file;
    } books[] = {{kFamBookStyleStandard, "FamilyBookStandard.html"},
                 {kFamBookStyleAlternative, "FamilyBookAlternativ.html"},
                 {kFamBookStyleMinimal, "FamilyBookMinimal.html"}};
    for (const auto& book : books) {
        const QString html = FamilyBook(book.style);
        // An empty result, meaning a heading was not found, counts as a failure just like a failed
        // write.
        if (html.isEmpty() || !WriteFile(out + QString::fromLatin1(book.file), html.toUtf8())) {
            std::fprintf(stderr, "Das Familienbuch %s ist misslungen\n", book.file);
            return 1;
        }
    }
    // Both globals are cleared while the binding still exists, before main's objects are destroyed
    // in reverse order.
    SetMessageBoxHook(nullptr);
    TavloImport = nullptr;
    return 0;
}
