// The options dialog's pages and the handlers of their controls.
#include "app/options_form.h"
#include "editors/person/edit_person_form.h"

#include "app/options_settings.h"
#include "core/core_settings.h"
#include "core/sort_keys.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/fitting_layouts.h"
#include "core/ui/radio_group.h"
#include "core/ui/stored_colors.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/person/color_code_legends.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace tavlo {

TfrmSetUpColorForm* frmSetUpColorForm = nullptr;
// HintBoxClick calls this when the confidential-remarks switch is ticked. It can be replaced, and
// if it is set to empty the call is skipped.
std::function<void()> RecreateEditPersonFormHook = [] { RecreateEditPersonForm(); };

TSetUpColorHooks& SetUpColorHooks()
{
    // A function-local static is made on first use, so hooks set before any dialog exists are
    // kept. Each empty hook makes its handler fall back to the real dialog.
    static TSetUpColorHooks hooks;
    return hooks;
}

namespace {

// These are the dynamic property names under which each sample panel keeps its stored background
// colour, font colour and face name. PanelBackColor, PanelFontColor and PanelFaceName read them
// back.
const char* const BackProperty = "storedBack";
const char* const FontProperty = "storedFont";
const char* const FaceProperty = "faceName";

// One sample row: the panel, its colour buttons and its font list (the
// "..." button beside a list is named like it with "btn" for "cbx").
struct TSampleRow {
    const char* Panel;
    const char* Caption;
    const char* BackButton;
    // Null means the row has no font-colour button.
    const char* FontButton;
    // Null means the row has neither a font list nor its "..." button.
    const char* FontList;
};

// addRows turns each entry into one grid row. The background row comes first and has no font
// controls, which leaves its column 2 free for the page's "Alle" button.
const TSampleRow NameListRows[] = {
    {"pnlNamensListenBackGround", "Farbe des Hintergrundes", "btnNamensListenBackGround", nullptr, nullptr},
    {"pnlNamensListenKapitale", "Farbe der Kapitale", "btnNamensListenKapitale", "btnNamensListenKapitaleFont",
     "cbxNamensListenKapitaleFontName"},
    {"pnlNamensListenPersonen", "Farbe des Personen", "btnNamensListenPersonen", "btnNamensListenPersonenFont",
     "cbxNamensListenPersonenFontName"},
    {"pnlNamensListenPersonenDaten", "Farbe der Personendaten", "btnNamensListenPersonenDaten",
     "btnNamensListenPersonenDatenFont", "cbxNamensListenPersonenDatenFontName"},
};

const TSampleRow StammBaumRows[] = {
    {"pnlStammBaumBackGround", "Farbe des Hintergrundes", "btnStammBaumBackGround", nullptr, nullptr},
    {"pnlStammBaumCaption", "Farbe der Überschrift", "btnStammBaumCaption", "btnStammBaumCaptionFont",
     "cbxStammBaumCaptionFontName"},
    {"pnlStammBaumFamilie", "Farbe des Familientextes", "btnStammBaumFamilie", "btnStammBaumFamilieFont",
     "cbxStammBaumFamilieFontName"},
    {"pnlStammBaumPerson", "Farbe der Personen", "btnStammBaumPerson", "btnStammBaumPersonFont",
     "cbxStammBaumPersonFontName"},
    {"pnlStammBaumPersonData", "Farbe der Personendaten", "btnStammBaumPersonData", "btnStammBaumPersonDataFont",
     "cbxStammBaumPersonDataFontName"},
    {"pnlStammBaumPersonFree", "Farbe der Personentexte", "btnStammBaumPersonFree", "btnStammBaumPersonFreeFont",
     "cbxStammBaumPersonFreeFontName"},
    {"pnlStammBaumSource", "Farbe der Quellenverweise", "btnStammBaumSource", "btnStammBaumSourceFont",
     "cbxStammBaumSourceFontName"},
};

const TSampleRow AhnenListeRows[] = {
    {"pnlAhnenListeBackground", "Farbe des Hintergrundes", "btnAhnenListeBackground", nullptr, nullptr},
    {"pnlAhnenListeCaption", "Farbe der Überschrift", "btnAhnenListeCaption", "btnAhnenListeCaptionFont",
     "cbxAhnenListeCaptionFontName"},
    {"pnlAhnenListeFamilie", "Farbe des Familientextes", "btnAhnenListeFamilie", "btnAhnenListeFamilieFont",
     "cbxAhnenListeFamilieFontName"},
    {"pnlAhnenListeMarker", "Farbe der Bezeichner", "btnAhnenListeMarker", "btnAhnenListeMarkerFont",
     "cbxAhnenListeMarkerFontName"},
    {"pnlAhnenListePerson", "Farbe der Personen", "btnAhnenListePerson", "btnAhnenListePersonFont",
     "cbxAhnenListePersonFontName"},
    {"pnlAhnenListePersonData", "Farbe der Personendaten", "btnAhnenListePersonData", "btnAhnenListePersonDataFont",
     "cbxAhnenListePersonDataFontName"},
    {"pnlAhnenListeGeneration", "Farbe der Generationentrenner", "btnAhnenListeGeneration",
     "btnAhnenListeGenerationFont", "cbxAhnenListeGenerationFontName"},
    {"pnlAhnenListeKekule", "Farbe der Kekulenummer", "btnAhnenListeKekule", "btnAhnenListeKekuleFont",
     "cbxAhnenListeKekuleFontName"},
};

// These rows have font-colour buttons but no font lists, so no "..." button is ever made for them.
const TSampleRow TreeViewRows[] = {
    {"pnlTreeViewColorParent", "Farbe der Eltern", "btnTreeViewColorParent", "btnTreeViewFontColorParent", nullptr},
    {"pnlTreeViewColorHimself", "Farbe der gewählten Person", "btnTreeViewColorHimself",
     "btnTreeViewFontColorHimself", nullptr},
    {"pnlTreeViewColorChilds", "Farbe der Kinder", "btnTreeViewColorChilds", "btnTreeViewFontColorChilds", nullptr},
    {"pnlTreeViewColorMarked", "Farbe der markierten Personen", "btnTreeViewColorMarked",
     "btnTreeViewFontColorMarked", nullptr},
    {"pnlTreeViewColorAll", "Farbe des sonstigen Hintergrundes und Schrift", "btnTreeViewColorAll",
     "btnTreeViewFontColorAll", nullptr},
};

const TSampleRow MarkedRows[] = {
    {"pnlMarked", "Farbe der Markierungen (Ohne Baumansicht!)", "btnMarked", "btnMarkedFont", nullptr},
};

// The switches that explain themselves with a message when the user ticks
// them; AltNameList speaks on every click.
struct THintBox {
    const char* Box;
    // Text key looked up through NLSObject; Text is the default used when the key has no text.
    const char* Key;
    const char* Text;
};

// ConnectHandlers connects every box listed here to HintBoxClick, which finds the entry again by
// the box's object name, taking the first match.
const THintBox HintBoxes[] = {
    {"cbxExpandedDiffPersList", "ExpandedPersListDiffHint",
     "Die Personenlisten werden nun mit Daten zur Scheidung dargestellt.\r\n\r\nBitte beachten Sie, dass die Listen "
     "dadurch breiter werden und sich weniger schnell aufbauen."},
    {"cbxExpandedMarrPersList", "ExpandedPersListMarrHint",
     "Die Personenlisten werden nun mit Daten zur Heirat dargestellt.\r\n\r\nBitte beachten Sie, dass die Listen "
     "dadurch breiter werden und sich weniger schnell aufbauen."},
    {"cbxSavePostitionOfMainForm", "SavePostitionOfMainFormHint",
     "Die Größe und Position des Hauptfensters wird nun bei Programmstart wiederhergestellt, wenn unter "
     "\"Extras-Erscheinungsbild bei Neustart\" festgelegt wurde, dass alle oder nur ein Fenster wiederhergestellt "
     "werden sollen.\r\n\r\nDie Wahl dieser Option wird nicht empfohlen, weil das Hauptfenster so andere Fenster "
     "vollständig überdecken kann."},
    {"cbxSwitchParents", "SwitchParentsHint",
     "Die Position der Anzeige von Frauen und Männern wird nun getauscht. Dies gilt für alle Ansichten, außer der "
     "Vorfahrensliste nach Kekulé. Bei dieser ist festgelegt, dass männliche Vorfahren gerade Zahlen haben und "
     "weibliche ungerade."},
    {"cbxEditPersonViewGedCom", "ShowEditPersonViewGedComHint",
     "Sie können nun Detailinformationen auf der Editiermaske der Person durch Klick auf die Schaltfläche links in "
     "der Mitte abrufen. Alternativ können Sie auch auf den Stammtafeln die Schaltfläche zum Öffnen des "
     "Editierfensters mit gleichzeitig gedrückter CTRL & SCHIFT Taste betätigen."},
    {"cbxHTMLExportFilterData", "ShowHTMLExportFilterDataHint",
     "Die Daten können nun vor einem HTML-Export gefiltert werden. Durch diese Filterung sind Seiteneffekte, wie "
     "z.B. unterbrochene Stammlinien, abhängig von der Filtereinstellung und der gewählten Ansicht, unvermeidbar. "
     "\r\nIch rate dringend, den Filter möglichst nicht einzusetzen."},
    {"cbxAskForFileFormat", "ShowAskForFileFormatHint",
     "Die Daten werden nun bei einem GedCom-Export mit einem reduzierten Zeichensatz gespeichert. Damit werden u.U. "
     "nicht alle Sonderzeichen korrekt exportiert, dafür kann die Datei aber von älteren Programmen gelesen werden."},
    {"cbxAltNameList", "AltNameListView",
     "Die gewünschte Liste wird erst nach einem Neustart oder einem erneuten Aufruf der Liste sichtbar!"},
    {"cbxAllowSubSources", "cbxAllowSubSourcesHint",
     "Sie können nun in jeder Quelle auf eine, oder mehrere, weitere Quelle verweisen. Bitte beachten Sie, dass der "
     "Export im GedCom-Format von anderen Programmen u.U. nicht mehr korrekt importiert werden kann. "},
    {"cbxAddPersIDToName", "cbxAddPersIDToNameHint",
     "Es werden nun den Namen stets die interne Nummer vorangestellt. Bitte beachten Sie, dass dies auch bei den "
     "Baumansichten und Schmuckausdrucken der Fall ist!"},
    {"cbxCutLeadingZeroInDate", "cbxcbxCutLeadingZeroInDateHint",
     "Es werden nun in den Datumsausgaben die führenden Nummer der Jahreszahl abgeschnitten. Bitte beachten Sie, "
     "dass die Suche und Sortierung u. U. beeinträchtigt sein können, weil z. B.: \"819\" nicht gleich \"0819\" ist "
     "und dadurch Listenansichten und Detailsuche verzerrt sein können!"},
    {"cbxViewSecretDescription", "cbxViewSecretDescription",
     "Es werden nun vertrauliche Bemerkungen ermöglicht. Bitte beachten Sie, dass diese Bemerkungen in einer "
     "speziellen Datei abgelegt werden und nicht angezeigt oder exportiert werden!"},
    {"cbxMakeAlwasyLongDate", "cbxMakeAlwasyLongDate",
     "Es wird nun stets das vollständige Datum angezeigt. Bitte beachten Sie, dass dies dazu führen kann, dass einige "
     "Ansichten verzerrt erscheinen und u. U. unlerserlich werden!"},
};

QString Text(const char* latin)
{
    // The text is decoded as UTF-8, so the umlauts in the captions come through.
    return QString::fromUtf8(latin);
}

template <class T>
T* Named(T* widget, const char* name)
{
    // Object names are how Find and every handler locate controls, so any control a handler needs
    // must be named here.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QPushButton(caption, parent), name);
}

QCheckBox* NewBox(QWidget* parent, const char* name)
{
    // The caption comes from the first BoolSettings entry whose Box equals name. A box with no
    // entry is made with an empty caption.
    for (const TBoolSetting& setting : BoolSettings())
        if (std::strcmp(setting.Box, name) == 0)
            return Named(new QCheckBox(Text(setting.Caption), parent), name);
    return Named(new QCheckBox(parent), name);
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption)
{
    QLabel* label = Named(new QLabel(Text(caption), parent), name);
    // Word wrap is on by default. Single-line captions beside fields switch it off again.
    label->setWordWrap(true);
    return label;
}

// Room for the caption of a sample panel at its font.
void FitPanel(TPanel* panel)
{
    const QFontMetrics metrics(panel->font());
    // The width is the caption's advance plus 24, but at least 220: a caption 150 pixels wide
    // gives 220, and one 250 wide gives 274. The height is the font's line height plus 14.
    panel->setMinimumSize(std::max(220, metrics.horizontalAdvance(panel->Caption()) + 24), metrics.height() + 14);
}

// The name of a list's "..." button.
QByteArray FontNameButton(const char* list)
{
    // Drops the first three characters and puts "btn" in front: "cbxStammBaumCaptionFontName"
    // gives "btnStammBaumCaptionFontName". list must have at least three characters.
    return QByteArray("btn") + QByteArray(list + 3);
}

// The colour-coding sample pictures: the relatives view's legends in small.
QPixmap ColorCodePicture(int kind)
{
    // The picture is scaled to 160 by 87, the fixed size of imgColorCode, ignoring the aspect
    // ratio. A one-pixel black frame is then drawn on it. adjusted(0, 0, -1, -1) keeps the frame's
    // right and bottom edges inside the image.
    QImage image = ColorCodeLegend(kind).scaled(160, 87, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return QPixmap::fromImage(image);
}

} // namespace

int32_t PanelBackColor(const TPanel* panel)
{
    // Returns the value SetPanelBack stored. For a panel never set, the invalid QVariant converts
    // to 0.
    return panel->property(BackProperty).toInt();
}

int32_t PanelFontColor(const TPanel* panel)
{
    return panel->property(FontProperty).toInt();
}

QString PanelFaceName(const TPanel* panel)
{
    // Empty for a panel whose face was never set.
    return panel->property(FaceProperty).toString();
}

TfrmSetUpColorForm::TfrmSetUpColorForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmSetUpColorForm"));
    setWindowTitle(QStringLiteral("Auswahl"));
    // BuildPages must come before ConnectHandlers, because the handlers look up by object name the
    // children it makes.
    BuildPages();
    ConnectHandlers();
    // The first opening shows the name lists.
    pcSetUp->setCurrentWidget(Find<QWidget>("tshNameList"));
}

// This helper and the four after it look a child up through Find by object name. The name must
// match the one BuildPages gave.
TPanel* TfrmSetUpColorForm::Panel(const char* name) const
{
    return Find<TPanel>(name);
}
QCheckBox* TfrmSetUpColorForm::Box(const char* name) const
{
    return Find<QCheckBox>(name);
}
QLineEdit* TfrmSetUpColorForm::Edit(const char* name) const
{
    return Find<QLineEdit>(name);
}
QPushButton* TfrmSetUpColorForm::Button(const char* name) const
{
    return Find<QPushButton>(name);
}
QComboBox* TfrmSetUpColorForm::FontList(const char* name) const
{
    return Find<QComboBox>(name);
}

void TfrmSetUpColorForm::BuildPages()
{
    // The tab widget sits on top, and the Ok and Abbruch row is added below it at the end of
    // BuildPages.
    auto* outer = new QVBoxLayout(this);
    pcSetUp = Named(new QTabWidget(this), "pcSetUp");
    outer->addWidget(pcSetUp);

    // The tab bar scrolls rather than shortening its captions or widening
    // the dialog.
    pcSetUp->setUsesScrollButtons(true);
    pcSetUp->setElideMode(Qt::ElideNone);

    // A page: sample grid on the left, switches on the right, buttons below.
    // Where the dialog is too narrow for both columns (a small screen, a
    // large base font) the switches go below the samples, and a page taller
    // than the dialog scrolls, so nothing is cut and the dialog's buttons
    // stay on the screen. The controls are made on the page's content, which
    // goes onto the page's scrolling area once all pages are filled.
    struct TPage {
        QWidget* Page;
        QGridLayout* Samples;
        QVBoxLayout* Switches;
        QVBoxLayout* Buttons;
    };
    // Holds pairs of tab and content widget. A content widget is moved onto its scrolling area
    // only after every page is filled, at the end of BuildPages.
    std::vector<std::pair<QWidget*, QWidget*>> contents;
    // Each page's content widget is a child of its tab. Samples and switches share a
    // TBesideOrBelowLayout, and the page's buttons go below them. A final stretch takes any extra
    // height so the blocks stay at the top.
    auto newPage = [this, &contents](const char* name, const char* caption) {
        auto* tab = Named(new QWidget(pcSetUp), name);
        pcSetUp->addTab(tab, Text(caption));
        auto* page = new QWidget(tab);
        contents.emplace_back(tab, page);
        auto* column = new QVBoxLayout(page);
        auto* blocks = new TBesideOrBelowLayout;
        auto* samples = new QGridLayout;
        auto* switches = new QVBoxLayout;
        auto* buttons = new QVBoxLayout;
        blocks->addItem(samples);
        blocks->addItem(switches);
        column->addLayout(blocks);
        column->addLayout(buttons);
        column->addStretch(1);
        switches->setAlignment(Qt::AlignTop);
        return TPage{page, samples, switches, buttons};
    };
    // Controls are parented to the page's content widget, not the tab, so they move onto the
    // scrolling area with it.
    auto addRows = [](TPage& p, const TSampleRow* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const TSampleRow& r = rows[i];
            // The first sample row goes to row 0. Each later row goes to rowCount, one past the
            // highest row in use, so a page's rows stack in table order.
            const int row = p.Samples->count() == 0 ? 0 : p.Samples->rowCount();
            TPanel* panel = Named(new TPanel(p.Page), r.Panel);
            panel->SetCaption(Text(r.Caption));
            // Without automatic filling, the Window colour that SetPanelBack sets would not be
            // painted.
            panel->setAutoFillBackground(true);
            FitPanel(panel);
            p.Samples->addWidget(panel, row, 0);
            QPushButton* back = NewButton(p.Page, r.BackButton, QStringLiteral("Hintergrund"));
            // The "panel" property ties the button to its sample. ConnectHandlers connects every
            // button that has it to ColorButtonClick, which finds the sample through this
            // property.
            back->setProperty("panel", QString::fromLatin1(r.Panel));
            p.Samples->addWidget(back, row, 1);
            if (r.FontButton) {
                QPushButton* font = NewButton(p.Page, r.FontButton, QStringLiteral("Schriftfarbe"));
                font->setProperty("panel", QString::fromLatin1(r.Panel));
                // Makes ColorButtonClick set the sample's font colour instead of its background.
                font->setProperty("fontColor", true);
                p.Samples->addWidget(font, row, 2);
            }
            if (r.FontList) {
                QComboBox* list = Named(new QComboBox(p.Page), r.FontList);
                // The list's width follows 14 characters rather than the longest face name it may
                // later hold, so long names do not widen the page.
                list->setMinimumContentsLength(14);
                list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                p.Samples->addWidget(list, row, 3);
                // The "..." button's name is derived from the list's name, so ConnectHandlers and
                // btnFontNameClick can find one from the other.
                QPushButton* more = NewButton(p.Page, FontNameButton(r.FontList).constData(), QStringLiteral("..."));
                more->setMaximumWidth(40);
                p.Samples->addWidget(more, row, 4);
            }
        }
    };
    auto addBoxes = [](TPage& p, std::initializer_list<const char*> names) {
        for (const char* name : names)
            p.Switches->addWidget(NewBox(p.Page, name));
    };
    auto addButtons = [](TPage& p, std::initializer_list<std::pair<const char*, const char*>> buttons) {
        for (const auto& [name, caption] : buttons)
            p.Buttons->addWidget(NewButton(p.Page, name, Text(caption)));
    };
    // Captions shared by the "Default" and contrast buttons of several pages.
    const char* const restore = "Vorgaben wiederherstellen";
    const char* const blackWhite = "Kontrastreiche Darstellung - Schwarz auf Weiß";
    const char* const whiteBlack = "Kontrastreiche Darstellung - Weiß auf Schwarz";

    TPage names = newPage("tshNameList", "Namenslisten");
    addRows(names, NameListRows, std::size(NameListRows));
    // Row 0 is the background row, whose font-colour column is empty, so "Alle" takes column 2
    // there. The same holds for the next two pages.
    names.Samples->addWidget(NewButton(names.Page, "btnNamenListen", QStringLiteral("Alle")), 0, 2);
    addButtons(names, {{"btnNamensListenDefault", restore},
                       {"btnNamensListenReset", "Alle Farbvorgaben wiederherstellen"},
                       {"btnNamensListenSchema", "Farben dem gewählten Schema anpassen - Alle Ansichten"},
                       {"btnNamensListenBlackWhite", "Kontrastreiche Darstellung - Schwarz auf Weiß - Alle Ansichten"},
                       {"btnNamensListenWhiteBlack", "Kontrastreiche Darstellung - Weiß auf Schwarz - Alle Ansichten"}});

    TPage sheet = newPage("tshStammtafel", "Stammtafel");
    addRows(sheet, StammBaumRows, std::size(StammBaumRows));
    sheet.Samples->addWidget(NewButton(sheet.Page, "btnStammBaum", QStringLiteral("Alle")), 0, 2);
    addBoxes(sheet, {"cbxStammBaumCenterLeft", "cbxStammBaumAddSourceToMM", "cbxStammBaumShowAge",
                     "cbxViewParentsAtTheEnd"});
    addButtons(sheet, {{"btnStammBaumDefault", restore},
                       {"btnStammBaumBlackWhite", blackWhite},
                       {"btnStammBaumWhiteBlack", whiteBlack}});

    TPage ancestors = newPage("tshAhnenliste", "Vorfahrenliste");
    addRows(ancestors, AhnenListeRows, std::size(AhnenListeRows));
    ancestors.Samples->addWidget(NewButton(ancestors.Page, "btnAhnenListe", QStringLiteral("Alle")), 0, 2);
    addBoxes(ancestors, {"cbxAhnenListeShowRoman", "cbxAhnenListeShowChildGen", "cbxAskForKekNum", "cbxAskForMaxGen",
                         "cbxAskForMinGen", "cbxShowMarriedInAncestorList"});
    addButtons(ancestors, {{"btnAhnenlisteDefault", restore},
                           {"btnAhnenlisteBlackWhite", blackWhite},
                           {"btnAhnenlisteWhiteBlack", whiteBlack}});

    TPage tree = newPage("tshTreeView", "Baumansicht");
    addRows(tree, TreeViewRows, std::size(TreeViewRows));
    addBoxes(tree, {"cbxTreeViewShowDateBirthDeath", "cbxViewOnlyAnchestorsInTreeView",
                    "cbxViewShapedAnchestorsInTreeView", "cbxShowMarriedDateInTree"});
    {
        auto* marks = new QGridLayout;
        const struct {
            const char* Label;
            const char* Caption;
            const char* Edit;
            const char* Button;
        } rows[] = {{"lblAnchestorsInTreeViewV", "Zeichen für direkte Verwandte :", "edtAnchestorsInTreeViewV",
                     "btnAnchestorsInTreeViewV"},
                    {"lblAnchestorsInTreeViewNV", "Zeichen für nicht Verwandte :", "edtAnchestorsInTreeViewNV",
                     "btnAnchestorsInTreeViewNV"}};
        // Each character row holds a caption, a narrow field and a "..." button. The six controls
        // are enabled only while the shaped-ancestors switch is ticked.
        int row = 0;
        for (const auto& r : rows) {
            // A wrapped caption beside a one-line field is given the field's
            // height and loses its second line: these short ones stay on one.
            QLabel* label = NewLabel(tree.Page, r.Label, r.Caption);
            label->setWordWrap(false);
            marks->addWidget(label, row, 0);
            QLineEdit* edit = Named(new QLineEdit(tree.Page), r.Edit);
            edit->setMaximumWidth(60);
            marks->addWidget(edit, row, 1);
            marks->addWidget(NewButton(tree.Page, r.Button, QStringLiteral("...")), row, 2);
            ++row;
        }
        tree.Switches->addLayout(marks);
    }
    addButtons(tree, {{"btnTreeViewDefault", restore},
                      {"btnTreeViewBlackWhite", blackWhite},
                      {"btnTreeViewWhiteBlack", whiteBlack}});

    TPage markedI = newPage("tshMarkedI", "Markierungen/Anderes (I)");
    addRows(markedI, MarkedRows, std::size(MarkedRows));
    {
        // The item order gives the index that rgrSortSchemaClick writes into
        // CoreSettings().SortSchema.
        rgrSortSchema = Named(new TRadioGroup(markedI.Page), "rgrSortSchema");
        rgrSortSchema->setTitle(QStringLiteral("Sortierung"));
        rgrSortSchema->SetItems({QStringLiteral("DIN 5007 Variante I"), QStringLiteral("DIN 5007 Variante II"),
                                 QString::fromUtf8("Österreichische Sortierung")});
        // Row 0 holds the marked sample row. The sort choice and its sample text take rows 1 and 2
        // across three columns.
        markedI.Samples->addWidget(rgrSortSchema, 1, 0, 1, 3);
        memSortSchema = Named(new QPlainTextEdit(markedI.Page), "memSortSchema");
        // The sample lines that rgrSortSchemaClick sorts again each time the schema changes.
        for (const std::string& line : SortSampleLines())
            memSortSchema->appendPlainText(QString::fromStdString(line));
        memSortSchema->setMinimumHeight(120);
        markedI.Samples->addWidget(memSortSchema, 2, 0, 1, 3);
        auto* calls = new QGridLayout;
        calls->addWidget(NewLabel(markedI.Page, "lblCallNameStart", "Zeichen des Rufnamenbeginns:"), 0, 0);
        calls->addWidget(Named(new QLineEdit(markedI.Page), "edtCallNameStart"), 0, 1);
        calls->addWidget(NewLabel(markedI.Page, "lblCallNameEnd", "Zeichen des Rufnamenendes:"), 1, 0);
        calls->addWidget(Named(new QLineEdit(markedI.Page), "edtCallNameEnd"), 1, 1);
        calls->addWidget(NewLabel(markedI.Page, "lblCallNameHint",
                                  "Hinweis! Diese Felder haben nur Bedeutung, wenn keine verkürzten Namen angezeigt "
                                  "werden! Bei verkürzten Namen wird der Rufname ohne Zeichen angezeigt."),
                         2, 0, 1, 2);
        markedI.Samples->addLayout(calls, 3, 0, 1, 3);
    }
    addBoxes(markedI, {"cbxEditPersonViewGedCom", "cbxHTMLExportFilterData"});
    // This box is made with its own caption instead of through NewBox. It still appears in
    // HintBoxes, so it gets a hint when ticked.
    markedI.Switches->addWidget(Named(new QCheckBox(QStringLiteral("Anstelle in UTF-8 im ANSI-Format speichern"),
                                                    markedI.Page),
                                      "cbxAskForFileFormat"));
    addBoxes(markedI, {"cbxShortNames", "cbxAltNameList", "cbxPlayStartSound", "cbxForcedDatabaseSelection",
                       "cbxEditPersonViewUpDownButton", "cbxAllowSubSources", "cbxAllowExtendedInput",
                       "cbxExpandedMarrPersList", "cbxExpandedDiffPersList"});
    addButtons(markedI, {{"btnMarkedDefault", restore}});

    TPage markedII = newPage("tshMarkedII", "Markierungen/Anderes (II)");
    {
        // One column: these long captions side by side would make the dialog
        // wider than a screen of 1,280 pixels.
        auto* links = new QVBoxLayout;
        for (const char* name : {"cbxCaptionsAndExportsMarried2Assigned", "cbxCaptionsAndExportsAlwaysMarried2Assigned",
                                 "cbxCaptionsAndExportsMainSecondMarried2Married", "cbxAddPersIDToName",
                                 "cbxShowBiggerMarksInPageCTRL", "cbxViewGodParentsWithDate",
                                 "cbxCutLeadingZeroInDate", "cbxViewSecretDescription", "cbxMakeAlwasyLongDate",
                                 "cbxUseLocalSettingsForHTML", "cbxSavePostitionOfMainForm", "cbxSwitchParents"})
            links->addWidget(NewBox(markedII.Page, name));
        markedII.Samples->addLayout(links, 0, 0, 1, 3);
        markedII.Samples->addWidget(NewLabel(markedII.Page, "lblBasicFontSize", "Basisschriftgröße:"), 1, 0);
        // The spin box is the one control that shows and changes the size;
        // the edit behind it keeps the value the handlers read.
        edtBasicFontSize = Named(new QLineEdit(markedII.Page), "edtBasicFontSize");
        edtBasicFontSize->setReadOnly(true);
        edtBasicFontSize->hide();
        udoBasicFontSize = Named(new QSpinBox(markedII.Page), "udoBasicFontSize");
        // setValue clamps to 8 through 14. The hidden edit keeps whatever text it was given.
        udoBasicFontSize->setRange(8, 14);
        udoBasicFontSize->setValue(10);
        udoBasicFontSize->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        markedII.Samples->addWidget(udoBasicFontSize, 1, 1, Qt::AlignLeft);
        markedII.Samples->addWidget(NewLabel(markedII.Page, "lblBasicFontSizeWarning",
                                             "Achtung! Ein Wert über 12 macht manche Dialoge unleserlich!"),
                                    2, 0, 1, 3);
        // The stretch below the warning keeps the rows above it at their natural height.
        markedII.Samples->setRowStretch(3, 1);
    }
    addButtons(markedII, {{"btnCaptionsAndExportsDefault", restore}});

    TPage data = newPage("tshDataBase", "Datenbestände");
    {
        const struct {
            const char* Label;
            const char* Caption;
            const char* Edit;
            const char* Button;
        } rows[] = {{"lblDataBase32",
                     "Pfad zur alten Datenbank (32-Bit Version, kann auch umgeleitet auf \"<Drive>:\\Users\\<Username>"
                     "\\Appdata\\VirtualStore\\Local\\Program Files (x86)\\Tavlo\\Tavlo\\Database\" sein):",
                     "edtDataBase32", "btnDataBase32Path"},
                    {"lblDataBase64", "Pfad zur neuen Datenbank (64-Bit Version):", "edtDataBase64",
                     "btnDataBase64Path"}};
        int row = 0;
        for (const auto& r : rows) {
            // Each database entry takes two grid rows: the label across both columns, then the
            // read-only path with its "..." button. This uses rows 0 to 3, and the stretch goes on
            // row 4.
            data.Samples->addWidget(NewLabel(data.Page, r.Label, r.Caption), row++, 0, 1, 2);
            QLineEdit* edit = Named(new QLineEdit(data.Page), r.Edit);
            edit->setReadOnly(true);
            data.Samples->addWidget(edit, row, 0);
            data.Samples->addWidget(NewButton(data.Page, r.Button, QStringLiteral("...")), row++, 1);
        }
        data.Samples->setRowStretch(row, 1);
    }

    TPage coding = newPage("tshColorCoding", "Farbkodierung");
    {
        // Nine kinds at indexes 0 to 8. Index 8, "Eigene Kodierung", is the one
        // rgrKindOfColorCodeClick enables the picture path for.
        rgrKindOfColorCode = Named(new TRadioGroup(coding.Page), "rgrKindOfColorCode");
        rgrKindOfColorCode->setTitle(QStringLiteral("Verwendete Kodierung"));
        rgrKindOfColorCode->SetItems({QStringLiteral("Gradient #1"), QStringLiteral("Gradient #2"),
                                      QStringLiteral("Gradient #3"), QStringLiteral("Generationen (grau)"),
                                      QStringLiteral("Generationen (bunt)"), QStringLiteral("Verwandschaftsgrad I"),
                                      QStringLiteral("Verwandschaftsgrad II"), QStringLiteral("Regenbogen"),
                                      QStringLiteral("Eigene Kodierung")});
        coding.Samples->addWidget(NewBox(coding.Page, "cbxUseColorCoding"), 0, 0, 1, 2);
        coding.Samples->addWidget(rgrKindOfColorCode, 1, 0);
        imgColorCode = Named(new QLabel(coding.Page), "imgColorCode");
        // Matches the size ColorCodePicture scales to.
        imgColorCode->setFixedSize(160, 87);
        coding.Samples->addWidget(imgColorCode, 1, 1, Qt::AlignTop);
        QLineEdit* path = Named(new QLineEdit(coding.Page), "edtPathToExternCodePicture");
        path->setReadOnly(true);
        coding.Samples->addWidget(path, 2, 0);
        coding.Samples->addWidget(NewButton(coding.Page, "btnPathToExternCodePicture", QStringLiteral("...")), 2, 1);
    }
    addButtons(coding, {{"btnColorCodingDefault", restore}});

    // Done last, once every page's controls exist, so each scrolling area gets its complete
    // content.
    for (const auto& [tab, page] : contents)
        PutOnScrollingPage(tab, page);

    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), QDialog::Accepted, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbruch"), QDialog::Rejected);
    // The result buttons sit outside the tab widget, so they stay visible whichever page is shown
    // or scrolled.
    outer->addLayout(ButtonRow({btnOK, btnCancel}));
}

void TfrmSetUpColorForm::ConnectHandlers()
{
    // This covers both the background and the font-colour buttons of every sample row, since
    // BuildPages gives each of them the "panel" property.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->property("panel").isValid())
            connect(button, &QPushButton::clicked, this, [this, button] { ColorButtonClick(button); });
    }
    connect(Button("btnStammBaum"), &QPushButton::clicked, this, [this] { btnStammBaumClick(this); });
    connect(Button("btnAhnenListe"), &QPushButton::clicked, this, [this] { btnAhnenListeClick(this); });
    connect(Button("btnNamenListen"), &QPushButton::clicked, this, [this] { btnNamenListenClick(this); });
    // Every FontSettings entry must name a font list made by BuildPages. Its "..." button is found
    // by the same derived name.
    for (const TFontSetting& font : FontSettings()) {
        QComboBox* list = FontList(font.List);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { cbxFontNameChange(list); });
        QPushButton* more = Button(FontNameButton(font.List).constData());
        connect(more, &QPushButton::clicked, this, [this, more] { btnFontNameClick(more); });
    }
    for (const char* name : {"btnAnchestorsInTreeViewV", "btnAnchestorsInTreeViewNV"}) {
        QPushButton* button = Button(name);
        connect(button, &QPushButton::clicked, this, [this, button] { btnAnchestorsInTreeViewClick(button); });
    }
    // Passing the box as Sender makes the LoadingSettings guard in these two handlers apply. Their
    // calls to each other pass nullptr to skip it.
    QCheckBox* only = Box("cbxViewOnlyAnchestorsInTreeView");
    connect(only, &QCheckBox::toggled, this, [this, only] { cbxViewOnlyAnchestorsInTreeViewChange(only); });
    QCheckBox* shaped = Box("cbxViewShapedAnchestorsInTreeView");
    connect(shaped, &QCheckBox::toggled, this, [this, shaped] { cbxViewShapedAnchestorsInTreeViewChange(shaped); });
    connect(Box("cbxCaptionsAndExportsMarried2Assigned"), &QCheckBox::toggled, this,
            [this] { cbxCaptionsAndExportsMarried2AssignedClick(this); });
    connect(Box("cbxCaptionsAndExportsAlwaysMarried2Assigned"), &QCheckBox::toggled, this,
            [this] { cbxCaptionsAndExportsAlwaysMarried2AssignedClick(this); });
    connect(rgrKindOfColorCode, &TRadioGroup::ItemIndexChanged, this, [this] { rgrKindOfColorCodeClick(this); });
    connect(Box("cbxUseColorCoding"), &QCheckBox::toggled, this, [this] { cbxUseColorCodingChange(this); });
    connect(Button("btnPathToExternCodePicture"), &QPushButton::clicked, this,
            [this] { btnPathToExternCodePictureClick(this); });
    connect(rgrSortSchema, &TRadioGroup::ItemIndexChanged, this, [this] { rgrSortSchemaClick(this); });
    // The spin box writes the hidden edit. The edit's textChanged handler then applies the size.
    connect(udoBasicFontSize, &QSpinBox::valueChanged, this,
            [this](int value) { edtBasicFontSize->setText(QString::number(value)); });
    connect(edtBasicFontSize, &QLineEdit::textChanged, this, [this] {
        // A size set in code (filling, "Standard") shows in the spin box too.
        bool ok = false;
        const int size = edtBasicFontSize->text().toInt(&ok);
        if (ok && size != udoBasicFontSize->value()) {
            // The blocker keeps valueChanged from writing the edit again while the edit's own
            // textChanged is being handled.
            const QSignalBlocker quiet(udoBasicFontSize);
            udoBasicFontSize->setValue(size);
        }
        edtBasicFontSizeChange(this);
    });
    for (const char* name : {"btnDataBase32Path", "btnDataBase64Path"}) {
        QPushButton* button = Button(name);
        connect(button, &QPushButton::clicked, this, [this, button] { btnDataBasePathClick(button); });
    }
    for (const THintBox& hint : HintBoxes) {
        QCheckBox* box = Box(hint.Box);
        connect(box, &QCheckBox::toggled, this, [this, box] { HintBoxClick(box); });
    }
    connect(Box("cbxUseLocalSettingsForHTML"), &QCheckBox::toggled, this,
            [this] { cbxUseLocalSettingsForHTMLClick(this); });

    // All seven "Vorgaben wiederherstellen" buttons share one handler.
    for (const char* name : {"btnNamensListenDefault", "btnStammBaumDefault", "btnAhnenlisteDefault",
                             "btnTreeViewDefault", "btnMarkedDefault", "btnCaptionsAndExportsDefault",
                             "btnColorCodingDefault"})
        connect(Button(name), &QPushButton::clicked, this, [this] { btnDefaultClick(this); });
    connect(Button("btnNamensListenReset"), &QPushButton::clicked, this, [this] { btnNamensListenResetClick(this); });
    connect(Button("btnNamensListenSchema"), &QPushButton::clicked, this,
            [this] { btnNamensListenSchemaClick(this); });
    // The contrast buttons of four pages share one handler for each direction.
    for (const char* name : {"btnNamensListenBlackWhite", "btnStammBaumBlackWhite", "btnAhnenlisteBlackWhite",
                             "btnTreeViewBlackWhite"})
        connect(Button(name), &QPushButton::clicked, this, [this] { btnBlackWhiteClick(this); });
    for (const char* name : {"btnNamensListenWhiteBlack", "btnStammBaumWhiteBlack", "btnAhnenlisteWhiteBlack",
                             "btnTreeViewWhiteBlack"})
        connect(Button(name), &QPushButton::clicked, this, [this] { btnWhiteBlackClick(this); });
}

// ---- Sample panels ----------------------------------------------------------

void TfrmSetUpColorForm::SetPanelBack(TPanel* panel, int32_t value)
{
    // The raw value is kept as a property for PanelBackColor. The colour shown comes from
    // StoredColorToQColor, which is also given the application palette's window colour.
    panel->setProperty(BackProperty, value);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, StoredColorToQColor(value, QApplication::palette().color(QPalette::Window)));
    panel->setPalette(palette);
}

void TfrmSetUpColorForm::SetPanelFont(TPanel* panel, int32_t value)
{
    panel->setProperty(FontProperty, value);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText,
                     StoredColorToQColor(value, QApplication::palette().color(QPalette::WindowText)));
    panel->setPalette(palette);
}

void TfrmSetUpColorForm::SetPanelFace(TPanel* panel, const QString& face)
{
    panel->setProperty(FaceProperty, face);
    QFont font = panel->font();
    // An empty face clears the families and takes the application font's family, so an empty list
    // brings back the default look.
    font.setFamilies(face.isEmpty() ? QStringList() : QStringList{face});
    if (face.isEmpty())
        font.setFamily(QApplication::font().family());
    panel->setFont(font);
}

void TfrmSetUpColorForm::ShowColorValues()
{
    // Each ColorSettings entry sets either the font colour or the background of its panel. An area
    // panel's font colour is also set to its background with the low 24 bits flipped, e.g.
    // 0x0000FF gives 0xFFFF00.
    for (const TColorSetting& setting : ColorSettings()) {
        TPanel* panel = Panel(setting.Panel);
        if (setting.Font)
            SetPanelFont(panel, *setting.Value);
        else
            SetPanelBack(panel, *setting.Value);
        if (!setting.Font && IsAreaPanel(setting.Panel))
            SetPanelFont(panel, *setting.Value ^ 0xFFFFFF);
    }
}

// ---- Handlers ---------------------------------------------------------------

void TfrmSetUpColorForm::ColorButtonClick(QPushButton* sender)
{
    // Uses the PickColor hook if it is set; otherwise it uses a QColorDialog made on the first
    // click and reused afterwards, opening at the last colour picked.
    std::optional<QColor> colour;
    if (SetUpColorHooks().PickColor) {
        colour = SetUpColorHooks().PickColor();
    } else {
        if (!colorDialog_)
            colorDialog_ = Named(new QColorDialog(this), "ColorDialog");
        colorDialog_->setCurrentColor(lastColor_);
        if (colorDialog_->exec() == QDialog::Accepted)
            colour = colorDialog_->selectedColor();
    }
    // A cancelled dialog or an invalid colour changes nothing.
    if (!colour || !colour->isValid())
        return;
    lastColor_ = *colour;
    const int32_t value = QColorToStored(*colour);
    // Finds the sample through the name held in the button's "panel" property.
    TPanel* panel = Panel(sender->property("panel").toString().toLatin1().constData());
    const QString name = sender->objectName();
    if (sender->property("fontColor").toBool()) {
        SetPanelFont(panel, value);
        // The HTML colour test looks at the program-wide value at once.
        if (name == QLatin1String("btnStammBaumPersonFont"))
            StammBaumColors.PersonFont = value;
        return;
    }
    // For an area panel the font colour follows the new background with its low 24 bits flipped,
    // as in ShowColorValues.
    SetPanelBack(panel, value);
    if (IsAreaPanel(panel->objectName().toLatin1().constData()))
        SetPanelFont(panel, value ^ 0xFFFFFF);
    // The program-wide stored background is written at once as well.
    // cbxUseLocalSettingsForHTMLClick tests it together with PersonFont.
    if (name == QLatin1String("btnStammBaumBackGround"))
        StammBaumColors.BackGround = value;
}

namespace {

void CopyBackground(TfrmSetUpColorForm& form, const char* area, std::initializer_list<const char*> elements)
{
    // Copies only the background colour, from the area sample to each listed sample. Font colours
    // and faces are left alone.
    const int32_t value = PanelBackColor(form.Panel(area));
    for (const char* element : elements)
        form.SetPanelBack(form.Panel(element), value);
}

} // namespace

// The three "Alle" handlers each copy their page's background to every other sample row of that
// page.
void TfrmSetUpColorForm::btnStammBaumClick(QObject*)
{
    CopyBackground(*this, "pnlStammBaumBackGround",
                   {"pnlStammBaumCaption", "pnlStammBaumFamilie", "pnlStammBaumPerson", "pnlStammBaumPersonData",
                    "pnlStammBaumPersonFree", "pnlStammBaumSource"});
}

void TfrmSetUpColorForm::btnAhnenListeClick(QObject*)
{
    CopyBackground(*this, "pnlAhnenListeBackground",
                   {"pnlAhnenListeCaption", "pnlAhnenListeFamilie", "pnlAhnenListeMarker", "pnlAhnenListePerson",
                    "pnlAhnenListePersonData", "pnlAhnenListeGeneration", "pnlAhnenListeKekule"});
}

void TfrmSetUpColorForm::btnNamenListenClick(QObject*)
{
    CopyBackground(*this, "pnlNamensListenBackGround",
                   {"pnlNamensListenKapitale", "pnlNamensListenPersonen", "pnlNamensListenPersonenDaten"});
}

void TfrmSetUpColorForm::cbxFontNameChange(QComboBox* sender)
{
    for (const TFontSetting& font : FontSettings()) {
        if (sender->objectName() == QLatin1String(font.List)) {
            // The list is matched to its FontSettings entry by object name. An index of -1,
            // meaning nothing chosen, gives an empty face and so the default family.
            SetPanelFace(Panel(font.Panel), sender->currentIndex() < 0 ? QString() : sender->currentText());
            return;
        }
    }
}

void TfrmSetUpColorForm::btnFontNameClick(QObject* Sender)
{
    for (const TFontSetting& font : FontSettings()) {
        // A null Sender, or one that is not a font "..." button, matches no entry and does
        // nothing.
        if (!Sender || Sender->objectName() != QLatin1String(FontNameButton(font.List)))
            continue;
        QComboBox* list = FontList(font.List);
        const std::string preset = list->currentText().toStdString();
        std::optional<std::string> chosen;
        if (SetUpColorHooks().PickFont) {
            chosen = SetUpColorHooks().PickFont(preset);
        } else if (frmGetFontForm && frmGetFontForm->GetFontName(preset) == QDialog::Accepted) {
            chosen = frmGetFontForm->GetSelectedFont();
        }
        if (!chosen)
            return;
        // findText returns -1 for a name not in the list. The list then shows nothing, and the
        // sample gets the default family.
        list->setCurrentIndex(list->findText(QString::fromStdString(*chosen)));
        // setCurrentIndex emits currentIndexChanged only when the index changes, so the explicit
        // call keeps the sample in step even when the same face is picked again.
        cbxFontNameChange(list);
        return;
    }
}

void TfrmSetUpColorForm::btnAnchestorsInTreeViewClick(QObject* Sender)
{
    std::optional<std::string> chosen;
    if (SetUpColorHooks().PickChar) {
        chosen = SetUpColorHooks().PickChar();
    } else if (frmGetUTF8Form && frmGetUTF8Form->Execute() == QDialog::Accepted) {
        chosen = frmGetUTF8Form->GetSelectedChar();
    }
    if (!chosen)
        return;
    // The sender decides which field gets the character. Any other or null sender leaves both
    // fields unchanged.
    const bool relatives = Sender && Sender->objectName() == QLatin1String("btnAnchestorsInTreeViewV");
    const bool others = Sender && Sender->objectName() == QLatin1String("btnAnchestorsInTreeViewNV");
    if (relatives || others)
        Edit(relatives ? "edtAnchestorsInTreeViewV" : "edtAnchestorsInTreeViewNV")
            ->setText(QString::fromStdString(*chosen));
}

void TfrmSetUpColorForm::cbxViewOnlyAnchestorsInTreeViewChange(QObject* Sender)
{
    // While settings are being loaded, toggles coming from the box are ignored. A direct call with
    // nullptr still runs.
    if (LoadingSettings && Sender)
        return;
    // The two ancestor switches exclude each other. setChecked also fires the other box's toggled,
    // so the other handler runs once through the signal and once through this direct call.
    if (Box("cbxViewOnlyAnchestorsInTreeView")->isChecked()) {
        Box("cbxViewShapedAnchestorsInTreeView")->setChecked(false);
        cbxViewShapedAnchestorsInTreeViewChange(nullptr);
    }
}

void TfrmSetUpColorForm::cbxViewShapedAnchestorsInTreeViewChange(QObject* Sender)
{
    if (LoadingSettings && Sender)
        return;
    const bool shaped = Box("cbxViewShapedAnchestorsInTreeView")->isChecked();
    if (shaped) {
        Box("cbxViewOnlyAnchestorsInTreeView")->setChecked(false);
        cbxViewOnlyAnchestorsInTreeViewChange(nullptr);
    }
    // The marker captions, fields and buttons are usable only in the shaped view.
    for (const char* name : {"lblAnchestorsInTreeViewV", "lblAnchestorsInTreeViewNV", "edtAnchestorsInTreeViewV",
                             "edtAnchestorsInTreeViewNV", "btnAnchestorsInTreeViewV", "btnAnchestorsInTreeViewNV"})
        Find<QWidget>(name)->setEnabled(shaped);
}

void TfrmSetUpColorForm::cbxCaptionsAndExportsMarried2AssignedClick(QObject*)
{
    // This handler and the next make the two married-name switches exclude each other. Unticking
    // one leaves the other as it is.
    if (Box("cbxCaptionsAndExportsMarried2Assigned")->isChecked())
        Box("cbxCaptionsAndExportsAlwaysMarried2Assigned")->setChecked(false);
}

void TfrmSetUpColorForm::cbxCaptionsAndExportsAlwaysMarried2AssignedClick(QObject*)
{
    if (Box("cbxCaptionsAndExportsAlwaysMarried2Assigned")->isChecked())
        Box("cbxCaptionsAndExportsMarried2Assigned")->setChecked(false);
}

void TfrmSetUpColorForm::rgrKindOfColorCodeClick(QObject*)
{
    const int kind = rgrKindOfColorCode->ItemIndex();
    // With no kind chosen (index -1) the picture is cleared.
    imgColorCode->setPixmap(kind >= 0 ? ColorCodePicture(kind) : QPixmap());
    Edit("edtPathToExternCodePicture")->setEnabled(kind == 8);
    Button("btnPathToExternCodePicture")->setEnabled(kind == 8);
}

void TfrmSetUpColorForm::cbxUseColorCodingChange(QObject*)
{
    const bool on = Box("cbxUseColorCoding")->isChecked();
    rgrKindOfColorCode->setEnabled(on);
    // This enables the path controls by the box alone, whatever kind is chosen. Their final state
    // depends on which of the two handlers ran last.
    Edit("edtPathToExternCodePicture")->setEnabled(on);
    Button("btnPathToExternCodePicture")->setEnabled(on);
}

void TfrmSetUpColorForm::btnPathToExternCodePictureClick(QObject*)
{
    std::optional<QString> chosen;
    if (SetUpColorHooks().PickPicture) {
        chosen = SetUpColorHooks().PickPicture();
    } else {
        TFileDialogRequest request;
        // The filter alternates descriptions and patterns separated by "|": pictures first, then
        // all files.
        request.Filter = QString::fromStdString(NLSObject.GetText("CommonTXT", "PictureFileFilter", "Bilder")) +
                         QStringLiteral("|*.bmp;*.png;*.jpg;*.jpeg;*.gif|") +
                         QString::fromStdString(NLSObject.GetText("CommonTXT", "AllFileFilter", "Alle Dateien")) +
                         QStringLiteral("|*.*");
        request.Folder = FileDialogFolder();
        const QString file = ExecuteOpenFileDialog(this, request);
        // An empty name means the dialog was cancelled, and the path stays as it was.
        if (!file.isEmpty())
            chosen = file;
    }
    if (chosen)
        Edit("edtPathToExternCodePicture")->setText(*chosen);
}

void TfrmSetUpColorForm::rgrSortSchemaClick(QObject*)
{
    // The chosen schema goes into the program-wide CoreSettings at once, before the dialog is
    // closed. The sample is then split on newlines, sorted with SortStringListGerman and written
    // back.
    CoreSettings().SortSchema = rgrSortSchema->ItemIndex();
    std::vector<std::string> lines;
    for (const QString& line : memSortSchema->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    SortStringListGerman(lines);
    QStringList sorted;
    for (const std::string& line : lines)
        sorted << QString::fromStdString(line);
    memSortSchema->setPlainText(sorted.join(QLatin1Char('\n')));
}

void TfrmSetUpColorForm::edtBasicFontSizeChange(QObject*)
{
    bool ok = false;
    const int size = edtBasicFontSize->text().toInt(&ok);
    // Text that is not a number, or a size of zero or below, is ignored.
    if (!ok || size <= 0)
        return;
    // The dialog's own font takes the size, then the samples are sized, and last every scrolling
    // page is laid out again so wrapping and placement follow the new size.
    QFont own = font();
    own.setPointSize(size);
    setFont(own);
    ApplyBasicFontSize();
    for (TPageScrollArea* page : findChildren<TPageScrollArea*>())
        page->LayOutAnew();
}

void TfrmSetUpColorForm::ApplyBasicFontSize()
{
    bool ok = false;
    const int size = edtBasicFontSize->text().toInt(&ok);
    if (!ok || size <= 0)
        return;
    // Each sample panel gets the size set directly and is refitted by FitPanel, so its caption
    // keeps room at the new size.
    for (TPanel* panel : findChildren<TPanel*>()) {
        QFont font = panel->font();
        font.setPointSize(size);
        panel->setFont(font);
        FitPanel(panel);
    }
}

void TfrmSetUpColorForm::btnDataBasePathClick(QObject* Sender)
{
    // Only the 32-bit button picks the old path. Any other sender, including null, picks the
    // 64-bit one.
    const bool old = Sender && Sender->objectName() == QLatin1String("btnDataBase32Path");
    const QString text = Edit(old ? "edtDataBase32" : "edtDataBase64")->text();
    // Cuts after the last slash or backslash: "C:\Data\tree.db" gives "C:\Data\". A path with
    // neither gives -1 and so an empty folder.
    const int cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const QString folder = text.left(cut + 1);
    if (SetUpColorHooks().OpenFolder)
        SetUpColorHooks().OpenFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TfrmSetUpColorForm::ShowHint(const char* key, const char* defaultText)
{
    // The text is looked up under CommonTXT by key, and defaultText is used when there is none.
    ShowInfoMessage(NLSObject.GetText("CommonTXT", key, defaultText));
}

void TfrmSetUpColorForm::HintBoxClick(QCheckBox* sender)
{
    // Hints are suppressed while settings are being loaded into the boxes.
    if (LoadingSettings)
        return;
    for (const THintBox& hint : HintBoxes) {
        if (sender->objectName() != QLatin1String(hint.Box))
            continue;
        const bool everyClick = std::strcmp(hint.Box, "cbxAltNameList") == 0;
        // Unticking is silent for every box except cbxAltNameList, which speaks on both ticking
        // and unticking.
        if (!sender->isChecked() && !everyClick)
            return;
        ShowHint(hint.Key, hint.Text);
        // Runs only after ticking, since unticking this box returned above.
        if (std::strcmp(hint.Box, "cbxViewSecretDescription") == 0 && RecreateEditPersonFormHook)
            RecreateEditPersonFormHook();
        return;
    }
}

void TfrmSetUpColorForm::cbxUseLocalSettingsForHTMLClick(QObject*)
{
    QCheckBox* box = Box("cbxUseLocalSettingsForHTML");
    // Only ticking by the user is checked. The setChecked(false) below fires toggled again, but
    // with the box unticked that call returns here.
    if (LoadingSettings || !box->isChecked())
        return;
    // When both program-wide stored colours still hold kDefaultStoredColor, the tick is taken
    // back. Colours picked in this dialog count, because ColorButtonClick writes those two values
    // at once.
    if (StammBaumColors.BackGround == kDefaultStoredColor && StammBaumColors.PersonFont == kDefaultStoredColor) {
        box->setChecked(false);
        ShowInfoMessage(NLSObject.GetText(
            "CommonTXT", "ShowUseLocalSettingsForHTMLInvalidHint",
            "Die selbst definierten Farben der Stammtafel können nicht für den HTML-Export übernommen werden.\r\n\r\n"
            "Das gewählte Farbschema führt bei der Ausgabe zu unleserlichen Darstellungen!"));
        return;
    }
    ShowInfoMessage(NLSObject.GetText(
        "CommonTXT", "ShowUseLocalSettingsForHTMLHint",
        "Es werden nun die selbst definierten Farben der Stammtafel beim HTML-Export übernommen.\r\n\r\n"
        "Bitte beachten Sie, dass nur die Hintergrundfarbe und die Schriftfarbe der Personen global übernommen "
        "werden!"));
}

} // namespace tavlo
