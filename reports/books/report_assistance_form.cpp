/*
 * Builds the report assistant dialog as nested tab pages, one for each kind of report or view.
 * Each leaf page shows a bold explanation, its choices on the left and a fixed-size sample on the
 * right. When a choice changes, a handler builds a picture name from the page's object name plus
 * the chosen indices and loads the matching PNG from the sample folder. The family book page
 * instead copies one of three HTML samples, read once at construction, into its visible memo.
 * SelectedReport turns the visible page and its choices into one report number. The constructor
 * must load the HTML samples before ShowAllSamples fills every page, and PrepareExecute runs
 * before each showing.
 */
#include "reports/books/report_assistance_form.h"

#include "core/ui/radio_group.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavlo {

// Shared by every instance in the process. PrepareExecute clears it on its first run, so the
// starting pages are chosen only once per process, not once per window.
bool ReportAssistanceFirstCall = true;
// Global pointer to a form. The destructor resets it when it points at the form being destroyed,
// so it never keeps an address that is no longer valid.
TfrmReportAssistanceForm* frmReportAssistanceForm = nullptr;

namespace {

// Every sample widget gets this fixed size in FillSheet. ShowSample scales pictures to the label's
// size, so the size is already correct when the constructor loads the first pictures, before any
// layout pass has run.
constexpr int kSampleWidth = 360;
constexpr int kSampleHeight = 240;

// The image name of a page: its sheet name with "img" for "tsh".
QString ImageNameOf(const QWidget* sheet)
{
    // mid(3) drops the three-letter prefix of the sheet's name, so
    // "tshClientClientAllClientGrafik" becomes "imgClientClientAllClientGrafik". Every sheet whose
    // picture is shown must therefore have a name with a three-character prefix.
    return QStringLiteral("img") + sheet->objectName().mid(3);
}

// The sheet is created without a parent; addTab makes the tab widget its parent. It gets no layout
// here: either AddPageControl or FillSheet adds exactly one later.
QWidget* AddSheet(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    tabs->addTab(sheet, QString::fromUtf8(caption));
    return sheet;
}

// Every caption whole; a row of tabs wider than the window scrolls instead
// of widening it past a small screen.
void KeepCaptionsWhole(QTabWidget* tabs)
{
    tabs->setUsesScrollButtons(true);
    tabs->setElideMode(Qt::ElideNone);
}

// Turns a sheet into a holder for a further row of tabs. The sheet's only layout holds just that
// tab widget, so sheets used this way must not also go through FillSheet.
QTabWidget* AddPageControl(QWidget* sheet, const char* name)
{
    auto* tabs = new QTabWidget(sheet);
    tabs->setObjectName(QString::fromLatin1(name));
    KeepCaptionsWhole(tabs);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tabs);
    return tabs;
}

// The bold heading with the page's explanation above the choices (left)
// and the sample (right). Returns the layout of the choices.
QVBoxLayout* FillSheet(QWidget* sheet, const char* heading, QWidget* sample)
{
    // The layout is installed on the sheet here, so a sheet must not have a layout already, which
    // is why pages with inner tabs never reach this function.
    auto* outer = new QVBoxLayout(sheet);
    auto* head = new QLabel(QString::fromUtf8(heading), sheet);
    // The heading is named like the image, "pnl" plus the sheet name without its prefix, which
    // gives each heading a name of its own.
    head->setObjectName(QStringLiteral("pnl") + sheet->objectName().mid(3));
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    head->setWordWrap(true);
    head->setFrameShape(QFrame::StyledPanel);
    head->setMargin(4);
    outer->addWidget(head);
    auto* row = new QHBoxLayout;
    auto* choices = new QVBoxLayout;
    // Stretch 1 for the choices and 0 for the sample, so any extra width goes to the choices
    // column and the sample stays at its fixed size.
    row->addLayout(choices, 1);
    // Reparents the sample, which may have been created without a parent (NewImage, the family
    // book memo), so the sheet owns it and findChild can reach it.
    sample->setParent(sheet);
    sample->setFixedSize(kSampleWidth, kSampleHeight);
    row->addWidget(sample, 0, Qt::AlignTop);
    outer->addLayout(row, 1);
    return choices;
}

QLabel* NewImage(const QWidget* sheet)
{
    auto* image = new QLabel;
    // Given the derived "img" name because SampleImage looks the label up by exactly this name
    // when a handler shows a picture.
    image->setObjectName(ImageNameOf(sheet));
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    return image;
}

QVBoxLayout* FillPictureSheet(QWidget* sheet, const char* heading)
{
    return FillSheet(sheet, heading, NewImage(sheet));
}

TRadioGroup* NewGroup(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> items)
{
    // The group is not added to any layout here; the caller places it in the choices layout.
    auto* group = new TRadioGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setTitle(QString::fromUtf8(title));
    QStringList texts;
    for (const char* item : items)
        texts << QString::fromUtf8(item);
    // The items become the group's choices in the given order, so an item's position in the list
    // is the index that SelectedReport and the picture suffixes rely on.
    group->SetItems(texts);
    // Every group starts on its first item, so ItemIndex is 0, not -1, until something changes it.
    group->SetItemIndex(0);
    return group;
}

QRadioButton* NewRadio(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption, int tag)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // The tag is the number that the click handlers turn into a picture suffix. SelectedReport
    // ignores it and uses the button's position in its own array.
    button->setProperty("Tag", tag);
    layout->addWidget(button);
    return button;
}

QCheckBox* NewCheck(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

// The six additions of the pure descendant tree; the family tree list
// offers the first, third and fourth.
const char* const kDescendentItems[6] = {
    "Nur den Baum / Ahnenliste aufbauen",       "Nachkommensliste der Personen",
    "Schmuckansicht des Baumes / der Ahnenliste", "Etikettendruck des Baumes / der Ahnenliste",
    "Stammliste (männlich)",                    "Stammliste (weiblich)"};

// Read-only because these memos only show sample HTML: the visible family book preview and the
// three hidden stores.
QTextEdit* NewMemo(QWidget* parent, const char* name)
{
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    return memo;
}

} // namespace

QString& TfrmReportAssistanceForm::SampleFolder()
{
    // A function-local static, so every form shares one folder. Callers may assign through the
    // returned reference, and an empty value means the default folder next to the program.
    static QString folder;
    return folder;
}

// With the default folder, image "imgClientClientAllClientGrafik" and suffix "14" give
// "<application folder>/ReportAssistant/imgClientClientAllClientGrafik14.png". An empty suffix
// gives the bare image name plus ".png".
QString TfrmReportAssistanceForm::SampleFile(const QString& imageName, const QString& suffix)
{
    QString folder = SampleFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/ReportAssistant/");
    return folder + imageName + suffix + QStringLiteral(".png");
}

// Object names set in the constructor matter: ImageNameOf builds picture names from sheet names,
// and SampleImage finds labels by name. Renaming a sheet also renames the pictures it expects.
TfrmReportAssistanceForm::TfrmReportAssistanceForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmReportAssistanceForm"));
    setWindowTitle(QStringLiteral("Ansichten- und Reportassistent"));

    auto* main = new QVBoxLayout(this);
    pctClientClient = new QTabWidget(this);
    pctClientClient->setObjectName(QStringLiteral("pctClientClient"));
    KeepCaptionsWhole(pctClientClient);
    // Stretch 1 lets the tabs take all the height above the button row.
    main->addWidget(pctClientClient, 1);

    // ---- global lists, charts, free views, HTML and the family book ----------
    tshClientClientAll = AddSheet(pctClientClient, "tshClientClientAll",
                                  "Globale Listen, Grafiken, wahlfreie Ansichten, HTML-Export und Familienbuch");
    pctClientClientAllClient = AddPageControl(tshClientClientAll, "pctClientClientAllClient");
    tshClientClientAllClientList = AddSheet(pctClientClientAllClient, "tshClientClientAllClientList", "Listen");
    pctClientClientAllClientListClient =
        AddPageControl(tshClientClientAllClientList, "pctClientClientAllClientListClient");

    tshClientClientAllClientListClientGroup = AddSheet(pctClientClientAllClientListClient,
                                                       "tshClientClientAllClientListClientGroup",
                                                       "Gruppierte Ansichten");
    {
        QWidget* s = tshClientClientAllClientListClientGroup;
        QVBoxLayout* l = FillPictureSheet(
            s, "Übersichten über den ganzen Datenbestand, nach Orten und Namen gruppiert, oder der komplette Inhalt "
               "der Datenbank als Liste.");
        const char* names[7] = {"rbtClientClientAllClientListClientGroupClientGPlaceName",
                                "rbtClientClientAllClientListClientGroupClientGNamePlace",
                                "rbtClientClientAllClientListClientGroupClientGPlaceAName",
                                "rbtClientClientAllClientListClientGroupClientGNameAPlace",
                                "rbtClientClientAllClientListClientGroupClientGPlace",
                                "rbtClientClientAllClientListClientGroupClientGName",
                                "rbtClientClientAllClientListClientGroupClientCompleteDB"};
        const char* captions[7] = {"Nach Orten und Namen gruppiert", "Nach Namen und Orten gruppiert",
                                   "Nach Orten gruppiert mit Namen", "Nach Namen gruppiert mit Orten",
                                   "Nach Orten gruppiert",           "Nach Namen gruppiert",
                                   "Kompletter Inhalt der Datenbank"};
        // Button i gets tag i (0 to 6). SelectedReport reports it as report 1 + i.
        for (int i = 0; i < 7; ++i) {
            GroupButtons[static_cast<std::size_t>(i)] = NewRadio(s, l, names[i], captions[i], i);
            // The lambda captures i by value, so each connection refers to its own button.
            connect(GroupButtons[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                    [this, i](bool on) {
                        // toggled fires both for the button turning off and for the one turning
                        // on. Reacting only to "on" keeps the picture of the button that was
                        // switched off from overwriting the new one.
                        if (on)
                            rbtClientClientAllClientListClientGroupClientCompleteDBClick(
                                GroupButtons[static_cast<std::size_t>(i)]);
                    });
        }
        l->addStretch();
    }

    tshClientClientAllClientListClientBirthday = AddSheet(pctClientClientAllClientListClient,
                                                          "tshClientClientAllClientListClientBirthday",
                                                          "Geburtstagslisten");
    {
        QWidget* s = tshClientClientAllClientListClientBirthday;
        QVBoxLayout* l = FillPictureSheet(
            s, "Die Geburtstage aller lebenden Personen als Report, oder als Liste, die beim Programmstart "
               "angezeigt wird.");
        // The four birthday choices have no handler, because the page shows a single picture (see
        // ShowAllSamples). SelectedReport maps tags 0 to 3 to reports 8 to 11.
        rbtClientClientAllClientListClientBirthdayClientOnlyReport =
            NewRadio(s, l, "rbtClientClientAllClientListClientBirthdayClientOnlyReport", "Nur den Report erstellen", 0);
        rbtClientClientAllClientListClientBirthdayClientAutoCalcTrue =
            NewRadio(s, l, "rbtClientClientAllClientListClientBirthdayClientAutoCalcTrue",
                     "Zusätzlich zum Report eine Geburtstagsliste erstellen und bei Start anzeigen", 1);
        rbtClientClientAllClientListClientBirthdayClientOnlyAutoCalc =
            NewRadio(s, l, "rbtClientClientAllClientListClientBirthdayClientOnlyAutoCalc",
                     "Nur die Geburtstagsliste erstellen und beim Start anzeigen", 2);
        rbtClientClientAllClientListClientBirthdayClientAutoCalcFalse =
            NewRadio(s, l, "rbtClientClientAllClientListClientBirthdayClientAutoCalcFalse",
                     "Kein Report erstellen und Anzeige der Geburtstagsliste deaktivieren", 3);
        // One choice is checked from the start, so SelectedReport finds a checked button on this
        // page and does not fall through to 0.
        rbtClientClientAllClientListClientBirthdayClientOnlyReport->setChecked(true);
        l->addStretch();
    }

    tshClientClientAllClientListClientOverview = AddSheet(pctClientClientAllClientListClient,
                                                          "tshClientClientAllClientListClientOverview",
                                                          "Datenübersicht");
    {
        QWidget* s = tshClientClientAllClientListClientOverview;
        QVBoxLayout* l = FillPictureSheet(
            s, "Eine schriftliche Zusammenfassung des Datenbestands: Personen, Familien, Orte, Zeiträume.");
        rbtClientClientAllClientListClientOverviewClientDetail =
            NewRadio(s, l, "rbtClientClientAllClientListClientOverviewClientDetail",
                     "Ausführliche schriftliche Zusammenfassung", 0);
        rbtClientClientAllClientListClientOverviewClientKomp =
            NewRadio(s, l, "rbtClientClientAllClientListClientOverviewClientKomp",
                     "Komprimierte schriftliche Zusammenfassung", 1);
        rbtClientClientAllClientListClientOverviewClientDetail->setChecked(true);
        for (QRadioButton* b : {rbtClientClientAllClientListClientOverviewClientDetail,
                                rbtClientClientAllClientListClientOverviewClientKomp})
            connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
                if (on)
                    rbtClientClientAllClientListClientOverviewClientGroupClick(b);
            });
        l->addStretch();
    }

    tshClientClientAllClientGrafik = AddSheet(pctClientClientAllClient, "tshClientClientAllClientGrafik", "Grafiken");
    {
        QWidget* s = tshClientClientAllClientGrafik;
        QVBoxLayout* l = FillPictureSheet(
            s, "Wie häufig kommen die Nachnamen oder die Orte im Datenbestand vor? Wählen Sie die Art der Grafik.");
        rgrClientClientAllClientGrafikClientNameOrPlace =
            NewGroup(s, "rgrClientClientAllClientGrafikClientNameOrPlace", "Name oder Ort?", {"Name", "Ort"});
        rgrClientClientAllClientGrafikClientKind =
            NewGroup(s, "rgrClientClientAllClientGrafikClientKind", "Art der Grafik",
                     {"Linienchart", "Punktchart", "Kuchenchart", "Bergchart", "Balkenchart", "Blasenchart"});
        l->addWidget(rgrClientClientAllClientGrafikClientNameOrPlace);
        l->addWidget(rgrClientClientAllClientGrafikClientKind);
        l->addStretch();
        // Both groups call one handler because the picture name combines both indices.
        for (TRadioGroup* g : {rgrClientClientAllClientGrafikClientNameOrPlace, rgrClientClientAllClientGrafikClientKind})
            connect(g, &TRadioGroup::ItemIndexChanged, this, [this] { rgrClientClientAllClientGrafikClientRGRClick(); });
    }

    tshClientClientAllClientPivot =
        AddSheet(pctClientClientAllClient, "tshClientClientAllClientPivot", "Wahlfreie Pivot-Ansicht");
    {
        QWidget* s = tshClientClientAllClientPivot;
        QVBoxLayout* l = FillPictureSheet(
            s, "Eine Kreuztabelle über zwei Merkmale der Personen, z.B. Berufe nach Geschlecht.");
        rbtClientClientAllClientPivotClientKind =
            NewGroup(s, "rbtClientClientAllClientPivotClientKind", "Div. wahlfreie Reporte",
                     {"Beruf-Geschlecht", "Beruf-Alter", "Nachname-Geburtsort", "Nachname/Vorname-Geburtsort",
                      "Nachname-Geburtsort/Geburtsjahr", "Geburtsjahr-Alter", "Nachname/Änderungsdatum-Vorname",
                      "Geburtstag-Nachname/Vorname"});
        l->addWidget(rbtClientClientAllClientPivotClientKind);
        l->addStretch();
        connect(rbtClientClientAllClientPivotClientKind, &TRadioGroup::ItemIndexChanged, this,
                [this] { rbtClientClientAllClientPivotClientKindClick(); });
    }

    tshClientClientAllClientPivotDev =
        AddSheet(pctClientClientAllClient, "tshClientClientAllClientPivotDev",
                 "Vordefinierte Pivot-Listen (Geburts-, Sterbe-, Friedhofslisten ...)");
    {
        QWidget* s = tshClientClientAllClientPivotDev;
        QVBoxLayout* l = FillPictureSheet(
            s, "Listen der Personen nach dem Ort eines Ereignisses, darunter Nachname und Vorname.");
        rbtClientClientAllClientPivotDevClientKind =
            NewGroup(s, "rbtClientClientAllClientPivotDevClientKind", "Div. Reporte in Listenform",
                     {"Geburtsortliste", "Taufortsliste", "Sterbeortsliste", "Beerdigungsortsliste",
                      "Heiratsortliste", "Scheidungsortsliste"});
        l->addWidget(rbtClientClientAllClientPivotDevClientKind);
        l->addStretch();
        connect(rbtClientClientAllClientPivotDevClientKind, &TRadioGroup::ItemIndexChanged, this,
                [this] { rbtClientClientAllClientPivotDevClientKindClick(); });
    }

    tshClientClientAllClientHTML = AddSheet(pctClientClientAllClient, "tshClientClientAllClientHTML", "HTML-Export");
    {
        QWidget* s = tshClientClientAllClientHTML;
        QVBoxLayout* l = FillPictureSheet(
            s, "Der ganze Datenbestand als HTML-Seiten zum Hochladen ins Internet.");
        // Only the colour scheme group changes the picture. The filter group only shows a hint,
        // through the clicked connections below.
        rgrClientClientAllClientHTMLClientClient =
            NewGroup(s, "rgrClientClientAllClientHTMLClientClient", "Farbschema",
                     {"Vorgabeschema nutzen (empfohlen)", "Farben wie im Farbdialog ausgewählt"});
        rgrClientClientAllClientHTMLClientClientFilter =
            NewGroup(s, "rgrClientClientAllClientHTMLClientClientFilter", "Filter",
                     {"Ausgabe nicht filtern (empfohlen)", "Ausgabe filtern"});
        l->addWidget(rgrClientClientAllClientHTMLClientClient);
        l->addWidget(rgrClientClientAllClientHTMLClientClientFilter);
        l->addStretch();
        connect(rgrClientClientAllClientHTMLClientClient, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientAllClientHTMLClientClientClick(); });
        // Only the user's choice explains the filter; the program setting
        // the index (a later refill) does not.
        for (int i = 0; i < 2; ++i)
            connect(rgrClientClientAllClientHTMLClientClientFilter->Button(i), &QRadioButton::clicked, this,
                    [this] { rgrClientClientAllClientHTMLClientClientFilterClick(); });
    }

    tshClientClientAllClientFamilieBook =
        AddSheet(pctClientClientAllClient, "tshClientClientAllClientFamilieBook", "Familienbuch");
    {
        QWidget* s = tshClientClientAllClientFamilieBook;
        // Created without a parent: FillSheet reparents it and uses it in place of a picture, so
        // this sheet has no "img" label at all.
        rmeClientClientAllClientFamilieBook = NewMemo(nullptr, "rmeClientClientAllClientFamilieBook");
        QVBoxLayout* l = FillSheet(
            s, "Alle Familien des Datenbestands als Buch in Textform, mit Namens- und Ortsregister.",
            rmeClientClientAllClientFamilieBook);
        rgrClientClientAllClientFamilieBookClientSelection =
            NewGroup(s, "rgrClientClientAllClientFamilieBookClientSelection", "Auswahl",
                     {"Standard (Empfohlen)", "Alternativ", "Minimalistisch"});
        l->addWidget(rgrClientClientAllClientFamilieBookClientSelection);
        l->addStretch();
        // The three hidden memos hold the loaded HTML of each style. They are children of the
        // sheet but never shown; the selection handler copies one of them into the visible memo.
        rmeClientClientAllClientFamilieBookStandard = NewMemo(s, "rmeClientClientAllClientFamilieBookStandard");
        rmeClientClientAllClientFamilieBookAlternativ = NewMemo(s, "rmeClientClientAllClientFamilieBookAlternativ");
        rmeClientClientAllClientFamilieBookMinimal = NewMemo(s, "rmeClientClientAllClientFamilieBookMinimal");
        for (QTextEdit* hidden : {rmeClientClientAllClientFamilieBookStandard,
                                  rmeClientClientAllClientFamilieBookAlternativ,
                                  rmeClientClientAllClientFamilieBookMinimal})
            hidden->hide();
        connect(rgrClientClientAllClientFamilieBookClientSelection, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientAllClientFamilieBookClientSelectionClick(); });
    }

    // ---- person and family views, ancestor and descendant lists --------------
    tshClientClientOne = AddSheet(pctClientClient, "tshClientClientOne",
                                  "Div. Personen- und Familienansichten, Vorfahren- und Stammlisten");
    pctClientClientOneClient = AddPageControl(tshClientClientOne, "pctClientClientOneClient");

    tshClientClientOneClientAncestorListFamBook =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientAncestorListFamBook", "Familienbuch");
    // FillPictureSheet returns the empty choices layout. The stretch keeps its (absent) contents
    // at the top, and the picture alone explains the page.
    FillPictureSheet(tshClientClientOneClientAncestorListFamBook,
                     "Die Vorfahren einer Person als Familienbuch zum Ausdrucken.")
        ->addStretch();

    tshClientClientOneClientAncestorList =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientAncestorList", "Vorfahrenliste");
    pctClientClientOneClientAncestorListClient =
        AddPageControl(tshClientClientOneClientAncestorList, "pctClientClientOneClientAncestorListClient");
    tshClientClientOneClientAncestorListClientKekule =
        AddSheet(pctClientClientOneClientAncestorListClient, "tshClientClientOneClientAncestorListClientKekule",
                 "Vorfahrenliste nach Kekulé");
    {
        QWidget* s = tshClientClientOneClientAncestorListClientKekule;
        QVBoxLayout* l = FillPictureSheet(
            s, "Die Vorfahren einer Person, nach Generationen geordnet und nach Kekulé nummeriert.");
        cbxClientClientOneClientAncestorListClienAhnenListeShowRoman =
            NewCheck(s, l, "cbxClientClientOneClientAncestorListClienAhnenListeShowRoman",
                     "Generationen mit römischen Ziffern anzeigen");
        cbxClientClientOneClientAncestorListClAhnenListeShowChildGen =
            NewCheck(s, l, "cbxClientClientOneClientAncestorListClAhnenListeShowChildGen",
                     "Kinder als erste Generation bezeichnen");
        cbxClientClientOneClientAncestorListClientKekuleAskForKekNum =
            NewCheck(s, l, "cbxClientClientOneClientAncestorListClientKekuleAskForKekNum",
                     "Die erste Nummer in der Kekuléliste erfragen");
        cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen =
            NewCheck(s, l, "cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen",
                     "Anzahl der Generationen in der Kekuléliste erfragen");
        cbxClientClientOneClientAncestorListClientKekuleAskForMinGen =
            NewCheck(s, l, "cbxClientClientOneClientAncestorListClientKekuleAskForMinGen",
                     "Erfragen, ab welcher Generation die Namen ausgeschrieben werden");
        l->addStretch();
        for (QCheckBox* b : {cbxClientClientOneClientAncestorListClienAhnenListeShowRoman,
                             cbxClientClientOneClientAncestorListClAhnenListeShowChildGen,
                             cbxClientClientOneClientAncestorListClientKekuleAskForKekNum,
                             cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen,
                             cbxClientClientOneClientAncestorListClientKekuleAskForMinGen})
            connect(b, &QCheckBox::toggled, this, [this] { cbxClientClientOneClientClick(); });
    }
    tshClientClientOneClientAncestorListClientTreeView =
        AddSheet(pctClientClientOneClientAncestorListClient, "tshClientClientOneClientAncestorListClientTreeView",
                 "Baumansicht der Vorfahren");
    {
        QWidget* s = tshClientClientOneClientAncestorListClientTreeView;
        QVBoxLayout* l = FillPictureSheet(s, "Die Vorfahren einer Person als Baum.");
        rgrClientClientOneClientAncestorListClientTreeViewClient =
            NewGroup(s, "rgrClientClientOneClientAncestorListClientTreeViewClient", "Zusätzlich erstellen",
                     {"Nur den Baum aufbauen", "Schmuckansicht des Baumes", "Etikettendruck des Baumes"});
        l->addWidget(rgrClientClientOneClientAncestorListClientTreeViewClient);
        l->addStretch();
        connect(rgrClientClientOneClientAncestorListClientTreeViewClient, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientOneClientAncestorListClientTreeViewClientClick(); });
    }

    tshClientClientOneClientDescendentTreeView =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientDescendentTreeView", "Nachkommensansichten");
    {
        QWidget* s = tshClientClientOneClientDescendentTreeView;
        QVBoxLayout* l = FillPictureSheet(
            s, "Die Nachkommen einer Person als Baum, oder nur die Linien ausgewählter Nachkommen.");
        // The first group decides between report 50 and report 51. Its handler also refills the
        // second group, because the family tree list offers only three of the six additions.
        rgrClientClientOneClientDescendentTreeViewClientKind =
            NewGroup(s, "rgrClientClientOneClientDescendentTreeViewClientKind", "Welche Ansicht erstellen",
                     {"Reine Baumansicht", "Baumansicht als Ahnenliste"});
        rgrClientClientOneClientDescendentTreeViewClient =
            NewGroup(s, "rgrClientClientOneClientDescendentTreeViewClient", "Zusätzlich erstellen",
                     {kDescendentItems[0], kDescendentItems[1], kDescendentItems[2], kDescendentItems[3],
                      kDescendentItems[4], kDescendentItems[5]});
        l->addWidget(rgrClientClientOneClientDescendentTreeViewClientKind);
        l->addWidget(rgrClientClientOneClientDescendentTreeViewClient);
        l->addStretch();
        connect(rgrClientClientOneClientDescendentTreeViewClientKind, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientOneClientDescendentTreeViewClientKindClick(); });
        connect(rgrClientClientOneClientDescendentTreeViewClient, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientOneClientDescendentTreeViewClientClick(); });
    }

    tshClientClientOneClientDescendentFamiliy =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientDescendentFamiliy", "Familienansichten");
    {
        QWidget* s = tshClientClientOneClientDescendentFamiliy;
        QVBoxLayout* l = FillPictureSheet(s, "Die Sippe einer Person: Eltern, Geschwister, Partner und Kinder.");
        rgrClientClientOneClientDescendentFamiliyClient =
            NewGroup(s, "rgrClientClientOneClientDescendentFamiliyClient", "Zusätzlich erstellen",
                     {"Nur die Ansicht aufbauen", "Schmuckansicht der Familienmitglieder",
                      "Etikettendruck der Familienmitglieder"});
        l->addWidget(rgrClientClientOneClientDescendentFamiliyClient);
        l->addStretch();
        connect(rgrClientClientOneClientDescendentFamiliyClient, &TRadioGroup::ItemIndexChanged, this,
                [this] { rgrClientClientOneClientDescendentFamiliyClientClick(); });
    }

    tshClientClientOneClientFastView =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientFastView", "Schnellansicht");
    FillPictureSheet(tshClientClientOneClientFastView,
                     "Eine Person mit Eltern, Partnern und Kindern auf einen Blick.")
        ->addStretch();
    tshClientClientOneClientNiceView =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientNiceView", "Schmuck- und Künstleransichten");
    FillPictureSheet(tshClientClientOneClientNiceView,
                     "Die Vorfahren einer Person als Schmuckbild zum Ausdrucken und Einrahmen.")
        ->addStretch();
    tshClientClientOneClientSandClock =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientSandClock", "Sanduhransichten");
    FillPictureSheet(tshClientClientOneClientSandClock,
                     "Vorfahren und Nachkommen einer Person in einem Bild: oben die Ahnen, unten die Nachkommen.")
        ->addStretch();
    tshClientClientOneClientRelationView =
        AddSheet(pctClientClientOneClient, "tshClientClientOneClientRelationView", "Verwandschaftsansicht");
    FillPictureSheet(tshClientClientOneClientRelationView,
                     "Alle Verwandten einer Person, nach dem Grad der Verwandtschaft geordnet.")
        ->addStretch();

    // The OK and cancel buttons carry 1 and 2, the same values that btnBottomOKClick and
    // btnBottomCancelClick pass to done().
    btnBottomOK = AddResultButton("btnBottomOK", QStringLiteral("Reportassistent starten"), 1, true);
    // The German caption, not the platform's own, which would follow the
    // system language rather than the program's.
    btnBottomCancel = AddResultButton("btnBottomCancel", QStringLiteral("Abbrechen"), 2);
    main->addLayout(ButtonRow({btnBottomOK, btnBottomCancel}));

    // Through the toggled connection, this already shows the first grouped-list picture;
    // ShowAllSamples then shows it again along with all other pages.
    GroupButtons[0]->setChecked(true);
    // Must run before ShowAllSamples. The family book selection handler copies from the hidden
    // memos, which would still be empty without this call.
    LoadFamilyBookSamples();
    ShowAllSamples();
}

TfrmReportAssistanceForm::~TfrmReportAssistanceForm()
{
    // Only clears the global pointer when it refers to this form, so destroying some other
    // instance leaves another form's pointer in place.
    if (frmReportAssistanceForm == this)
        frmReportAssistanceForm = nullptr;
}

QLabel* TfrmReportAssistanceForm::SampleImage(const QString& imageName) const
{
    // findChild searches all descendants, so labels nested several tab levels down are found. The
    // result is nullptr for a name with no label, such as the family book page.
    return findChild<QLabel*>(imageName);
}

void TfrmReportAssistanceForm::ShowSample(const QString& imageName, const QString& suffix)
{
    QLabel* image = SampleImage(imageName);
    // A missing label is silently ignored.
    if (!image)
        return;
    QPixmap picture;
    // The picture is scaled to the label's fixed 360 by 240 size with its aspect ratio kept. If
    // the file is missing or cannot be read, the label is emptied rather than keeping the previous
    // page's picture.
    if (picture.load(SampleFile(imageName, suffix)))
        image->setPixmap(picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        image->clear();
}

void TfrmReportAssistanceForm::LoadFamilyBookSamples()
{
    // Pairs each hidden memo with the HTML file it shows, looked up in the same folder as the PNG
    // samples.
    const struct {
        QTextEdit* memo;
        const char* file;
    } samples[] = {{rmeClientClientAllClientFamilieBookStandard, "FamilyBookStandard.html"},
                   {rmeClientClientAllClientFamilieBookAlternativ, "FamilyBookAlternativ.html"},
                   {rmeClientClientAllClientFamilieBookMinimal, "FamilyBookMinimal.html"}};
    for (const auto& sample : samples) {
        QString folder = SampleFolder();
        // The same default folder as SampleFile. A change to one of the two fallbacks must be made
        // in both places.
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath() + QStringLiteral("/ReportAssistant/");
        QFile file(folder + QString::fromLatin1(sample.file));
        // The file content is decoded as UTF-8. A file that cannot be opened leaves its memo
        // empty, and choosing that style then shows an empty preview.
        if (file.open(QIODevice::ReadOnly))
            sample.memo->setHtml(QString::fromUtf8(file.readAll()));
        else
            sample.memo->clear();
    }
}

void TfrmReportAssistanceForm::ShowAllSamples()
{
    // At most one grouped-list button is checked. If none is, no picture is shown for that page
    // here.
    for (QRadioButton* b : GroupButtons)
        if (b->isChecked())
            rbtClientClientAllClientListClientGroupClientCompleteDBClick(b);
    // Passes whichever overview button is checked, falling back to the detailed one when neither
    // is, so the handler never gets a null sender.
    rbtClientClientAllClientListClientOverviewClientGroupClick(
        rbtClientClientAllClientListClientOverviewClientKomp->isChecked()
            ? rbtClientClientAllClientListClientOverviewClientKomp
            : rbtClientClientAllClientListClientOverviewClientDetail);
    // Calls every remaining handler once, so each page's picture or preview matches its current
    // choices before the window is first shown.
    rgrClientClientAllClientGrafikClientRGRClick();
    rbtClientClientAllClientPivotClientKindClick();
    rbtClientClientAllClientPivotDevClientKindClick();
    rgrClientClientAllClientHTMLClientClientClick();
    rgrClientClientAllClientFamilieBookClientSelectionClick();
    cbxClientClientOneClientClick();
    rgrClientClientOneClientAncestorListClientTreeViewClientClick();
    rgrClientClientOneClientDescendentTreeViewClientClick();
    rgrClientClientOneClientDescendentFamiliyClientClick();
    // The pages without choices show one picture each.
    for (QWidget* sheet : {tshClientClientAllClientListClientBirthday, tshClientClientOneClientAncestorListFamBook,
                           tshClientClientOneClientFastView, tshClientClientOneClientNiceView,
                           tshClientClientOneClientSandClock, tshClientClientOneClientRelationView})
        ShowSample(ImageNameOf(sheet), QString());
}

void TfrmReportAssistanceForm::PrepareExecute()
{
    // Runs before every showing, not only the first, so font size and translation are applied each
    // time, including to texts set since the last showing.
    ApplyBasicFontSize();
    NLSObject.TranslateForm(this);
    if (ReportAssistanceFirstCall) {
        ReportAssistanceFirstCall = false;
        // These are the pages added first to each tab control. Because the flag is global, only
        // the first call in the process forces them; later calls leave whatever tabs were last
        // chosen.
        pctClientClient->setCurrentWidget(tshClientClientAll);
        pctClientClientAllClient->setCurrentWidget(tshClientClientAllClientList);
        pctClientClientAllClientListClient->setCurrentWidget(tshClientClientAllClientListClientGroup);
        pctClientClientOneClient->setCurrentWidget(tshClientClientOneClientAncestorListFamBook);
        pctClientClientOneClientAncestorListClient->setCurrentWidget(tshClientClientOneClientAncestorListClientKekule);
    }
}

int TfrmReportAssistanceForm::Execute()
{
    PrepareExecute();
    // If the form is already visible, it is not shown a second time; the current result is
    // returned as it stands.
    if (isVisible())
        return result();
    return ShowModal();
}

// Numbers follow the pages: grouped lists 1 to 7, birthdays 8 to 11, overviews 12 and 13, charts
// 14 to 25, free pivot 26 to 33, predefined pivot 34 to 39, HTML 40 to 43, family book 44 to 46,
// then the person views 47 to 56. A result of 0 means the visible page or its choices gave no
// match.
int TfrmReportAssistanceForm::SelectedReport() const
{
    QWidget* outer = pctClientClient->currentWidget();
    if (outer == tshClientClientAll) {
        QWidget* page = pctClientClientAllClient->currentWidget();
        if (page == tshClientClientAllClientList) {
            QWidget* list = pctClientClientAllClientListClient->currentWidget();
            if (list == tshClientClientAllClientListClientGroup) {
                for (std::size_t i = 0; i < GroupButtons.size(); ++i)
                    if (GroupButtons[i]->isChecked())
                        return 1 + static_cast<int>(i);
                // Reached only when no grouped-list button is checked.
                return 0;
            }
            if (list == tshClientClientAllClientListClientBirthday) {
                const QRadioButton* buttons[4] = {rbtClientClientAllClientListClientBirthdayClientOnlyReport,
                                                  rbtClientClientAllClientListClientBirthdayClientAutoCalcTrue,
                                                  rbtClientClientAllClientListClientBirthdayClientOnlyAutoCalc,
                                                  rbtClientClientAllClientListClientBirthdayClientAutoCalcFalse};
                for (int i = 0; i < 4; ++i)
                    if (buttons[i]->isChecked())
                        return 8 + i;
                return 0;
            }
            if (list == tshClientClientAllClientListClientOverview) {
                if (rbtClientClientAllClientListClientOverviewClientDetail->isChecked())
                    return 12;
                if (rbtClientClientAllClientListClientOverviewClientKomp->isChecked())
                    return 13;
            }
            return 0;
        }
        if (page == tshClientClientAllClientGrafik) {
            const int source = rgrClientClientAllClientGrafikClientNameOrPlace->ItemIndex();
            const int kind = rgrClientClientAllClientGrafikClientKind->ItemIndex();
            // Guards against an index of -1, or one outside the lists, before it is turned into a
            // number.
            if ((source != 0 && source != 1) || kind < 0 || kind > 5)
                return 0;
            // Name charts take 14 to 19 and place charts 20 to 25. For example, "Ort" (source 1)
            // with "Balkenchart" (kind 4) gives 20 + 4 = 24.
            return (source == 0 ? 14 : 20) + kind;
        }
        if (page == tshClientClientAllClientPivot) {
            const int i = rbtClientClientAllClientPivotClientKind->ItemIndex();
            return i >= 0 && i <= 7 ? 26 + i : 0;
        }
        if (page == tshClientClientAllClientPivotDev) {
            const int i = rbtClientClientAllClientPivotDevClientKind->ItemIndex();
            return i >= 0 && i <= 5 ? 34 + i : 0;
        }
        if (page == tshClientClientAllClientHTML) {
            const int scheme = rgrClientClientAllClientHTMLClientClient->ItemIndex();
            const int filter = rgrClientClientAllClientHTMLClientClientFilter->ItemIndex();
            if (scheme < 0 || scheme > 1 || filter < 0 || filter > 1)
                return 0;
            // The scheme adds 0 or 1 and the filter adds 0 or 2. For example, the dialog colours
            // (1) with filtering (1) give 40 + 1 + 2 = 43.
            return 40 + scheme + 2 * filter;
        }
        if (page == tshClientClientAllClientFamilieBook) {
            const int i = rgrClientClientAllClientFamilieBookClientSelection->ItemIndex();
            return i >= 0 && i <= 2 ? 44 + i : 0;
        }
        return 0;
    }
    if (outer == tshClientClientOne) {
        QWidget* page = pctClientClientOneClient->currentWidget();
        // The ancestor family book is 48 while the Kekulé list is 47, so the numbers do not follow
        // the order of the tabs here.
        if (page == tshClientClientOneClientAncestorListFamBook)
            return 48;
        if (page == tshClientClientOneClientAncestorList) {
            QWidget* sub = pctClientClientOneClientAncestorListClient->currentWidget();
            if (sub == tshClientClientOneClientAncestorListClientKekule)
                return 47;
            if (sub == tshClientClientOneClientAncestorListClientTreeView)
                return 49;
            return 0;
        }
        if (page == tshClientClientOneClientDescendentTreeView)
            return rgrClientClientOneClientDescendentTreeViewClientKind->ItemIndex() == 0 ? 50 : 51;
        if (page == tshClientClientOneClientDescendentFamiliy)
            return 52;
        if (page == tshClientClientOneClientFastView)
            return 53;
        if (page == tshClientClientOneClientNiceView)
            return 54;
        if (page == tshClientClientOneClientSandClock)
            return 55;
        if (page == tshClientClientOneClientRelationView)
            return 56;
    }
    return 0;
}

// ---- option handlers ------------------------------------------------------------

void TfrmReportAssistanceForm::rbtClientClientAllClientListClientGroupClientCompleteDBClick(QObject* Sender)
{
    // Sender is the button that was switched on. Its tag 0 to 6 becomes the suffix, so tag 6, the
    // complete database, loads "imgClientClientAllClientListClientGroup6.png".
    if (Sender)
        ShowSample(ImageNameOf(tshClientClientAllClientListClientGroup),
                   QString::number(Sender->property("Tag").toInt()));
}

void TfrmReportAssistanceForm::rbtClientClientAllClientListClientOverviewClientGroupClick(QObject* Sender)
{
    if (Sender)
        ShowSample(ImageNameOf(tshClientClientAllClientListClientOverview),
                   QString::number(Sender->property("Tag").toInt()));
}

void TfrmReportAssistanceForm::rbtClientClientAllClientPivotClientKindClick()
{
    // The suffix is the raw item index. An index of -1 would produce "-1" and a file that does not
    // exist, which ShowSample answers by emptying the label.
    ShowSample(ImageNameOf(tshClientClientAllClientPivot),
               QString::number(rbtClientClientAllClientPivotClientKind->ItemIndex()));
}

void TfrmReportAssistanceForm::rbtClientClientAllClientPivotDevClientKindClick()
{
    ShowSample(ImageNameOf(tshClientClientAllClientPivotDev),
               QString::number(rbtClientClientAllClientPivotDevClientKind->ItemIndex()));
}

void TfrmReportAssistanceForm::rgrClientClientAllClientFamilieBookClientSelectionClick()
{
    QTextEdit* styles[3] = {rmeClientClientAllClientFamilieBookStandard,
                            rmeClientClientAllClientFamilieBookAlternativ, rmeClientClientAllClientFamilieBookMinimal};
    const int i = rgrClientClientAllClientFamilieBookClientSelection->ItemIndex();
    // Only indices 0 to 2 pick a stored style; anything else empties the preview.
    if (i >= 0 && i <= 2)
        rmeClientClientAllClientFamilieBook->setHtml(styles[i]->toHtml());
    else
        rmeClientClientAllClientFamilieBook->clear();
}

void TfrmReportAssistanceForm::rgrClientClientAllClientGrafikClientRGRClick()
{
    // Two single digits side by side, source then kind. For example, "Name" with "Kuchenchart"
    // gives "0" + "2" = "02". This works only while both lists stay under ten items.
    ShowSample(ImageNameOf(tshClientClientAllClientGrafik),
               QString::number(rgrClientClientAllClientGrafikClientNameOrPlace->ItemIndex()) +
                   QString::number(rgrClientClientAllClientGrafikClientKind->ItemIndex()));
}

void TfrmReportAssistanceForm::rgrClientClientAllClientHTMLClientClientClick()
{
    // Only the colour scheme picks the picture. The filter choice has no sample of its own.
    ShowSample(ImageNameOf(tshClientClientAllClientHTML),
               QString::number(rgrClientClientAllClientHTMLClientClient->ItemIndex()));
}

void TfrmReportAssistanceForm::rgrClientClientAllClientHTMLClientClientFilterClick()
{
    // The hint appears only when the user clicks "Ausgabe filtern". Clicking the unfiltered
    // choice, or changing the index in code, never shows it.
    if (rgrClientClientAllClientHTMLClientClientFilter->ItemIndex() != 1)
        return;
    // The text comes from the language object under this section and key, with the German text
    // used when no translation is given.
    ShowInfoMessage(NLSObject.GetText(
        "CommonTXT", "ShowHTMLExportFilterDataHint",
        "Die Daten können nun vor einem HTML-Export gefiltert werden. Durch diese Filterung sind Seiteneffekte, wie "
        "z.B. unterbrochene Stammlinien, abhängig von der Filtereinstellung und der gewählten Ansicht, unvermeidbar. "
        "\r\nIch rate dringend, den Filter möglichst nicht einzusetzen."));
}

void TfrmReportAssistanceForm::rgrClientClientOneClientAncestorListClientTreeViewClientClick()
{
    ShowSample(ImageNameOf(tshClientClientOneClientAncestorListClientTreeView),
               QString::number(rgrClientClientOneClientAncestorListClientTreeViewClient->ItemIndex()));
}

void TfrmReportAssistanceForm::rgrClientClientOneClientDescendentFamiliyClientClick()
{
    ShowSample(ImageNameOf(tshClientClientOneClientDescendentFamiliy),
               QString::number(rgrClientClientOneClientDescendentFamiliyClient->ItemIndex()));
}

void TfrmReportAssistanceForm::rgrClientClientOneClientDescendentTreeViewClientClick()
{
    const int i = rgrClientClientOneClientDescendentTreeViewClient->ItemIndex();
    QString suffix = QString::number(i);
    // In the family tree list, items 0, 1 and 2 stand for the pure tree's additions 0, 2 and 3.
    // Its first two have pictures of their own ("01", "11"); the label print reuses the pure
    // tree's "3". So list index 2 and pure tree index 3 load the same file.
    if (rgrClientClientOneClientDescendentTreeViewClientKind->ItemIndex() == 1) {
        // The family tree list's own pictures, and the label sheet of the
        // pure tree, which looks the same.
        static const char* const own[3] = {"01", "11", "3"};
        // An index outside 0 to 2 keeps its plain number as the suffix.
        suffix = i >= 0 && i <= 2 ? QString::fromLatin1(own[i]) : QString::number(i);
    }
    ShowSample(ImageNameOf(tshClientClientOneClientDescendentTreeView), suffix);
}

void TfrmReportAssistanceForm::rgrClientClientOneClientDescendentTreeViewClientKindClick()
{
    TRadioGroup* group = rgrClientClientOneClientDescendentTreeViewClient;
    // The German items, translated with the window as its other texts are.
    const auto item = [](int i) { return QString::fromUtf8(kDescendentItems[i]); };
    QStringList items;
    // Kind 1, the family tree list, gets items 0, 2 and 3 of the six additions; any other kind
    // gets all six.
    if (rgrClientClientOneClientDescendentTreeViewClientKind->ItemIndex() == 1)
        items = {item(0), item(2), item(3)};
    else
        for (int i = 0; i < 6; ++i)
            items << item(i);
    {
        // The refill checks nothing; the handler runs once for the first item.
        const QSignalBlocker blocker(group);
        // The new items arrive in German, so the window is translated again at once; otherwise the
        // refilled group would show untranslated texts.
        group->SetItems(items);
        NLSObject.TranslateForm(this);
    }
    // Called after the blocker has gone, so the group's own handler can react to the change.
    group->SetItemIndex(0);
}

void TfrmReportAssistanceForm::cbxClientClientOneClientClick()
{
    // Only the Roman numeral and child generation boxes shape the picture, e.g. Roman on with
    // child off gives suffix "10". The three "ask" boxes also run this handler, but the picture
    // stays the same.
    const QString roman = cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->isChecked() ? "1" : "0";
    const QString child = cbxClientClientOneClientAncestorListClAhnenListeShowChildGen->isChecked() ? "1" : "0";
    ShowSample(ImageNameOf(tshClientClientOneClientAncestorListClientKekule), roman + child);
}

void TfrmReportAssistanceForm::btnBottomOKClick()
{
    // Ends the dialog with 1, the value given to the OK button.
    done(1);
}

void TfrmReportAssistanceForm::btnBottomCancelClick()
{
    // Ends the dialog with 2, the value given to the cancel button.
    done(2);
}

} // namespace tavlo
