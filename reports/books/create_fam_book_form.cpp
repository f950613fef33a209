/*
 * Builds the settings dialog for the family book, beside a read-only view of the generated book.
 * It holds a reorderable, checkable list of person fields, family marks, option boxes, per-element
 * font styles, genealogical signs and indents. Execute first resets both tabs to their defaults,
 * then either applies a preset for an automatic run or reads the last saved values from the
 * CreateFamBook section of DEFAULTS.INI. After OK it writes the values back, either directly or
 * after asking. An automatic run starts generation once, queued after the window is shown.
 * Settings are keyed by object names and list positions, so LoadSettings and SaveSettings must use
 * the same keys.
 */
#include "reports/books/create_fam_book_form.h"

#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/ini_file.h"
#include "core/ini_values.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tavlo {

// The destructor clears this pointer when it points at the dialog being destroyed.
TfrmCreateFamBookForm* frmCreateFamBookForm = nullptr;

// Display names indexed by the fb field constants; FillList looks names up through an ordering, so
// every entry of an ordering must be a valid index here.
const std::array<const char*, fbFieldCount> kFamBookFieldNames = {
    "Nachname", "Vorname", "Rufname", "Spitzname", "Beruf", "Verweis auf Familie", "Geburtsdatum",
    "Religion", "Geburtsort", "Sterbedatum", "Sterbeort", "Alter", "Begräbnisdatum", "Begräbnisort",
    "Geschlecht", "Nachnamensnachsatz", "Nachnamensvorsatz", "Vornamensvorsatz", "Taufdatum", "Taufort", "Titel"};

namespace {

const char* const kSection = "frmCreateFamBookForm";
const char* const kIniSection = "CreateFamBook";

// SysdataDir is joined to the file name with no separator in between.
std::string DefaultsIni()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

// The default order; with 11 checked, surname through death place are ticked, and age onward start
// unticked.
constexpr std::array<int, fbFieldCount> kStandardOrder = {
    fbSurname, fbGivenNames, fbCallName, fbNickname, fbOccupation, fbFamilyReference, fbBirthDate,
    fbReligion, fbBirthPlace, fbDeathDate, fbDeathPlace, fbAge, fbBurialDate, fbBurialPlace, fbSex,
    fbNameSuffix, fbSurnamePrefix, fbNamePrefix, fbBaptismDate, fbBaptismPlace, fbTitle};
// The alternative preset puts title and name parts first; with 19 checked, only the two baptism
// fields stay unticked.
constexpr std::array<int, fbFieldCount> kAlternativeOrder = {
    fbTitle, fbNamePrefix, fbGivenNames, fbCallName, fbNickname, fbSurnamePrefix, fbSurname,
    fbNameSuffix, fbOccupation, fbFamilyReference, fbBirthDate, fbBirthPlace, fbReligion, fbSex,
    fbDeathDate, fbDeathPlace, fbAge, fbBurialDate, fbBurialPlace, fbBaptismDate, fbBaptismPlace};
// The minimal preset; with 5 checked, only surname, given names, family reference, birth date and
// birth place are ticked.
constexpr std::array<int, fbFieldCount> kMinimalOrder = {
    fbSurname, fbGivenNames, fbFamilyReference, fbBirthDate, fbBirthPlace, fbReligion, fbSex,
    fbDeathDate, fbDeathPlace, fbAge, fbBurialDate, fbBurialPlace, fbBaptismDate, fbBaptismPlace,
    fbTitle, fbNamePrefix, fbCallName, fbNickname, fbSurnamePrefix, fbNameSuffix, fbOccupation};

// The element styles of the defaults: bold, italic, underline per element.
constexpr bool kDefaultBold[kFamBookElementCount] = {true, true, true, true, false};
// These arrays are indexed like the label rows built in BuildFieldsPage: family number, family
// references, surname, surname heading, comments. The defaults make the first four bold, the
// comments italic and the surname heading underlined.
constexpr bool kDefaultItalic[kFamBookElementCount] = {false, false, false, false, true};
constexpr bool kDefaultUnderline[kFamBookElementCount] = {false, false, false, true, false};

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default, pressing Enter in an edit does not trigger this button; only OK is
    // made the default.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QFont SignFont()
{
    // The sign font is two points larger than kRichMemoFontSize.
    QFont font(QString::fromLatin1(kRichMemoFontName));
    font.setPointSizeF(kRichMemoFontSize + 2);
    return font;
}

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(SignFont());
    e->setMaximumWidth(70);
    return e;
}

QDoubleSpinBox* NewSpin(QWidget* parent, const char* name)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // Whole millimetres from 0 to 200.
    s->setDecimals(0);
    s->setRange(0, 200);
    s->setMaximumWidth(80);
    return s;
}

std::string FloatText(double value)
{
    char buffer[64];
    // Whole values print without decimals, so 12.0 gives "12". Other values use six significant
    // digits, so 2.5 gives "2.5", and then the point becomes the format's decimal separator, for
    // example "2,5". The 1e15 bound keeps the %.0f output short.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = FormatSettings().DecimalSeparator;
    return text;
}

// The number a settings value holds, with "." or "," as its separator;
// the current value when it holds none.
double ParseFloat(const std::string& text, double current)
{
    std::string t = text;
    // A comma becomes a point, so "2,5" and "2.5" both give 2.5.
    for (char& c : t)
        if (c == ',')
            c = '.';
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return current;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Trailing text as in "12mm", no number at all, or an infinite or NaN result all keep the
    // current value.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v))
        return current;
    return v;
}

} // namespace

TfrmCreateFamBookForm::TfrmCreateFamBookForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmCreateFamBookForm"));
    setWindowTitle(QStringLiteral("Familienbuch erzeugen"));
    resize(1100, 720);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    pnlClientTop = NewLabel(this, "pnlClientTop",
                            QStringLiteral("Bitte ändern Sie die Vorgaben mit Bedacht, die voreingestellten Werte "
                                           "entsprechen der gängigen Darstellung!"));
    pnlClientTop->setWordWrap(true);
    pnlClientTop->setFrameShape(QFrame::StyledPanel);
    pnlClientTop->setMargin(4);
    main->addWidget(pnlClientTop);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    pctClientLeftClient = new QTabWidget(this);
    pctClientLeftClient->setObjectName(QStringLiteral("pctClientLeftClient"));
    tshClientLeftClientFields = new QWidget;
    tshClientLeftClientFields->setObjectName(QStringLiteral("tshClientLeftClientFields"));
    tshClientLeftClientMarks = new QWidget;
    tshClientLeftClientMarks->setObjectName(QStringLiteral("tshClientLeftClientMarks"));
    pctClientLeftClient->addTab(tshClientLeftClientFields, QStringLiteral("Felder und Markierungen"));
    pctClientLeftClient->addTab(tshClientLeftClientMarks, QStringLiteral("Zeichen und Einzüge"));
    // The pages must be built before the connections below, which use the arrow buttons they
    // create, and before the defaults, which fill their widgets.
    BuildFieldsPage();
    BuildMarksPage();
    left->addWidget(pctClientLeftClient, 1);
    btnCaptionsAndExportsDefault =
        NewButton(this, "btnCaptionsAndExportsDefault", QStringLiteral("Vorgaben wiederherstellen"));
    left->addWidget(btnCaptionsAndExportsDefault);
    middle->addLayout(left, 0);

    pnlClientClient = new QFrame(this);
    pnlClientClient->setObjectName(QStringLiteral("pnlClientClient"));
    auto* client = new QVBoxLayout(pnlClientClient);
    client->setContentsMargins(0, 0, 0, 0);
    rmeClientClient = new QTextEdit(pnlClientClient);
    rmeClientClient->setObjectName(QStringLiteral("rmeClientClient"));
    rmeClientClient->setReadOnly(true);
    // The view shows the memo's document directly, so the destructor must detach it.
    rmeClientClient->setDocument(memo_.Document());
    rmeClientClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rmeClientClient->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    client->addWidget(rmeClientClient, 1);
    btnGo = NewButton(pnlClientClient, "btnGo", QStringLiteral("Go!"), QStringLiteral("Familienbuch erstellen"));
    btnSaveRTF = NewButton(pnlClientClient, "btnSaveRTF", QStringLiteral("Speichern"),
                           QStringLiteral("Familienbuch auf Datenträger speichern"));
    btnSaveRTFkeepn = NewButton(pnlClientClient, "btnSaveRTFkeepn", QStringLiteral("Mit Absatzschutz speichern"),
                                QStringLiteral("Familienbuch auf Datenträger speichern und Absätze schützen"));
    // The protected save waits for a run: it finds the headings by their style.
    btnSaveRTFkeepn->setEnabled(false);
    auto* clientButtons = new QHBoxLayout;
    clientButtons->addWidget(btnGo);
    clientButtons->addStretch();
    clientButtons->addWidget(btnSaveRTF);
    clientButtons->addWidget(btnSaveRTFkeepn);
    client->addLayout(clientButtons);
    middle->addWidget(pnlClientClient, 1);
    main->addLayout(middle, 1);

    btnBottomOK = NewButton(this, "btnBottomOK", QStringLiteral("OK"));
    btnBottomOK->setDefault(true);
    main->addLayout(ButtonRow({btnBottomOK}));

    // OK ends the dialog with result 1, which Execute takes as acceptance.
    connect(btnBottomOK, &QPushButton::clicked, this, [this] { btnBottomOKClick(); });
    connect(btnCaptionsAndExportsDefault, &QPushButton::clicked, this, [this] { btnCaptionsAndExportsDefaultClick(); });
    connect(ArrowUp, &QToolButton::clicked, this, [this] { ArrowUpClick(); });
    connect(ArrowDown, &QToolButton::clicked, this, [this] { ArrowDownClick(); });
    connect(btnGo, &QPushButton::clicked, this, [this] { btnGoClick(); });
    // Both save buttons share one handler, which receives the button that was pressed.
    connect(btnSaveRTF, &QPushButton::clicked, this, [this] { btnSaveRTFClick(btnSaveRTF); });
    connect(btnSaveRTFkeepn, &QPushButton::clicked, this, [this] { btnSaveRTFClick(btnSaveRTFkeepn); });

    // Filling the defaults at construction gives every widget a value even before Execute.
    DefaultsOfMarksPage();
    DefaultsOfFieldsPage();
}

TfrmCreateFamBookForm::~TfrmCreateFamBookForm()
{
    // The view must let go of the memo's document before the memo goes.
    if (rmeClientClient)
        rmeClientClient->setDocument(new QTextDocument(rmeClientClient));
    // Another dialog may be the registered one, and only this dialog's own registration is
    // cleared.
    if (frmCreateFamBookForm == this)
        frmCreateFamBookForm = nullptr;
}

void TfrmCreateFamBookForm::BuildFieldsPage()
{
    QWidget* page = tshClientLeftClientFields;
    auto* v = new QVBoxLayout(page);
    lblClientLeftChange = NewLabel(page, "lblClientLeftChange", QStringLiteral("Reihenfolge"));
    v->addWidget(lblClientLeftChange);
    auto* listRow = new QHBoxLayout;
    lbxReihenfolge = new QListWidget(page);
    lbxReihenfolge->setObjectName(QStringLiteral("lbxReihenfolge"));
    listRow->addWidget(lbxReihenfolge, 1);
    auto* arrows = new QVBoxLayout;
    ArrowUp = new QToolButton(page);
    ArrowUp->setObjectName(QStringLiteral("ArrowUp"));
    ArrowUp->setArrowType(Qt::UpArrow);
    ArrowDown = new QToolButton(page);
    ArrowDown->setObjectName(QStringLiteral("ArrowDown"));
    ArrowDown->setArrowType(Qt::DownArrow);
    arrows->addStretch();
    arrows->addWidget(ArrowUp);
    arrows->addWidget(ArrowDown);
    arrows->addStretch();
    listRow->addLayout(arrows);
    v->addLayout(listRow, 1);

    // Builds one mark block: a caption line, then start and end edits side by side, storing each
    // widget into its member through the reference arguments.
    auto marks = [&](QLabel*& caption, const char* captionName, const QString& text, QLabel*& startLabel,
                     const char* startName, QLineEdit*& start, const char* startEdit, QLabel*& endLabel,
                     const char* endName, QLineEdit*& end, const char* endEdit) {
        caption = NewLabel(page, captionName, text);
        v->addWidget(caption);
        auto* row = new QHBoxLayout;
        startLabel = NewLabel(page, startName, QStringLiteral("Beginn:"));
        start = NewEdit(page, startEdit);
        endLabel = NewLabel(page, endName, QStringLiteral("Ende:"));
        end = NewEdit(page, endEdit);
        row->addWidget(startLabel);
        row->addWidget(start);
        row->addSpacing(12);
        row->addWidget(endLabel);
        row->addWidget(end);
        row->addStretch();
        v->addLayout(row);
    };
    marks(lblMarkForFamilieChildhood, "lblMarkForFamilieChildhood",
          QStringLiteral("Kennzeichnungen elterliche Familie:"), lblMarkForFamilieChildhoodStart,
          "lblMarkForFamilieChildhoodStart", edtMarkForFamilieChildhoodStart, "edtMarkForFamilieChildhoodStart",
          lblMarkForFamilieChildhoodEnd, "lblMarkForFamilieChildhoodEnd", edtMarkForFamilieChildhoodEnd,
          "edtMarkForFamilieChildhoodEnd");
    marks(lblMarkForFamilieSelf, "lblMarkForFamilieSelf", QStringLiteral("Kennzeichnungen eigene Familie:"),
          lblMarkForFamilieSelfStart, "lblMarkForFamilieSelfStart", edtMarkForFamilieSelfStart,
          "edtMarkForFamilieSelfStart", lblMarkForFamilieSelfEnd, "lblMarkForFamilieSelfEnd",
          edtMarkForFamilieSelfEnd, "edtMarkForFamilieSelfEnd");

    // Adds an option box below the mark rows.
    auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, page);
        c->setObjectName(QString::fromLatin1(name));
        v->addWidget(c);
        return c;
    };
    cbxFullPlaces = check("cbxFullPlaces", QStringLiteral("Ortswiederholungen aufführen (kein \"ebd.\")"));
    cbxWithoutComment = check("cbxWithoutComment", QStringLiteral("Kommentare auslassen"));
    cbxWithoutEmptyLine = check("cbxWithoutEmptyLine", QStringLiteral("Leerzeile nach Überschrift unterdrücken"));

    // The element rows: a label column beside the three check groups, each
    // row as high as a check box so that the rows line up.
    auto* fonts = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    lblFontAttributes = NewLabel(page, "lblFontAttributes", QStringLiteral("Schriftattribute"));
    labels->addWidget(lblFontAttributes);
    static const char* const labelNames[kFamBookElementCount] = {"lblFamilyNumber", "lblFamilyReferences",
                                                                 "lblSurname", "lblSurnameHeading", "lblComments"};
    const QString labelTexts[kFamBookElementCount] = {QStringLiteral("Familiennummer"),
                                                      QStringLiteral("Familienverweise"), QStringLiteral("Nachname"),
                                                      QStringLiteral("Überschr. d. Nachnamen"),
                                                      QStringLiteral("Kommentare")};
    // Labels and check boxes share this fixed height, so row i of the labels sits beside item i of
    // each group.
    constexpr int rowHeight = 22;
    for (int i = 0; i < kFamBookElementCount; ++i) {
        lblElements[static_cast<std::size_t>(i)] = NewLabel(page, labelNames[i], labelTexts[i]);
        lblElements[static_cast<std::size_t>(i)]->setFixedHeight(rowHeight);
        labels->addWidget(lblElements[static_cast<std::size_t>(i)]);
    }
    fonts->addLayout(labels);
    // Builds a titled group with one check box per element, stored in the given array in element
    // order.
    auto group = [&](const char* name, const QString& title, std::array<QCheckBox*, kFamBookElementCount>& items) {
        auto* g = new QGroupBox(title, page);
        g->setObjectName(QString::fromLatin1(name));
        auto* gv = new QVBoxLayout(g);
        gv->setSpacing(2);
        gv->setContentsMargins(8, 2, 8, 2);
        for (auto& item : items) {
            item = new QCheckBox(g);
            item->setFixedHeight(rowHeight);
            gv->addWidget(item);
        }
        fonts->addWidget(g);
        return g;
    };
    ckgBoldFont = group("ckgBoldFont", QStringLiteral("Fett"), BoldItems);
    ckgItalicFont = group("ckgItalicFont", QStringLiteral("Kursiv"), ItalicItems);
    ckgUnderlineFont = group("ckgUnderlineFont", QStringLiteral("Unterstr."), UnderlineItems);
    fonts->addStretch();
    v->addLayout(fonts);
}

void TfrmCreateFamBookForm::BuildMarksPage()
{
    QWidget* page = tshClientLeftClientMarks;
    auto* v = new QVBoxLayout(page);
    lblSigns = NewLabel(page, "lblSigns", QStringLiteral("Genealogische Sonderzeichen"));
    QFont bold = lblSigns->font();
    bold.setBold(true);
    lblSigns->setFont(bold);
    v->addWidget(lblSigns);
    auto* signs = new QGridLayout;
    signs->setVerticalSpacing(2);
    // Holding references to the member pointers lets one loop both create and store each label and
    // edit pair.
    struct Sign {
        QLineEdit*& edit;
        const char* editName;
        QLabel*& label;
        const char* labelName;
        const char* caption;
    } const signRows[] = {
        {rmeBorn, "rmeBorn", lblBorn, "lblBorn", "Geboren:"},
        {rmeMale, "rmeMale", lblMale, "lblMale", "Männlich:"},
        {rmeFeMale, "rmeFeMale", lblFeMale, "lblFeMale", "Weiblich:"},
        {rmeInterSex, "rmeInterSex", lblInterSex, "lblInterSex", "Divers:"},
        {rmeNoneSex, "rmeNoneSex", lblNoneSex, "lblNoneSex", "Geschlecht unbekannt:"},
        {rmeTaufe, "rmeTaufe", lblTaufe, "lblTaufe", "Getauft:"},
        {rmeDead, "rmeDead", lblDead, "lblDead", "Gestorben:"},
        {rmeBurried, "rmeBurried", lblBurried, "lblBurried", "Begraben:"},
        {rmeMarriage, "rmeMarriage", lblMarriage, "lblMarriage", "Verheiratet:"},
        {rmeNoMarriage, "rmeNoMarriage", lblNoMarriage, "lblNoMarriage", "Verbunden (ohne Heirat):"},
        {rmeDiff, "rmeDiff", lblDiff, "lblDiff", "Scheidung:"},
    };
    int row = 0;
    for (const Sign& s : signRows) {
        s.label = NewLabel(page, s.labelName, QString::fromUtf8(s.caption));
        s.edit = NewEdit(page, s.editName);
        signs->addWidget(s.label, row, 0);
        signs->addWidget(s.edit, row, 1);
        ++row;
    }
    // An empty stretching third column keeps the label and edit columns at their natural width.
    signs->setColumnStretch(2, 1);
    v->addLayout(signs);

    lblIndents = NewLabel(page, "lblIndents", QStringLiteral("Einzüge in Millimeter"));
    lblIndents->setFont(bold);
    v->addSpacing(6);
    v->addWidget(lblIndents);
    auto* indents = new QGridLayout;
    indents->setVerticalSpacing(2);
    // The indent labels are kept in no member and are named only by their object names.
    struct Indent {
        QDoubleSpinBox*& edit;
        const char* name;
        const char* labelName;
        const char* caption;
    } const indentRows[] = {
        {edtEZName, "edtEZName", "lblEZName", "Einzug Name (Überschrift)"},
        {edtEZFamNumber, "edtEZFamNumber", "lblEZFamNumber", "Einzug Familiennummer:"},
        {edtEZMarried, "edtEZMarried", "lblEZMarried", "Einzug Heiratsdaten:"},
        {edtDiffNameP, "edtDiffNameP", "lblDiffNameP", "Diffenz zu Namen der Partner:"},
        {edtDiffChilds, "edtDiffChilds", "lblDiffChilds", "Diffenz zu deren Kindern:"},
        {edtDiffRemarkFirst, "edtDiffRemarkFirst", "lblDiffRemarkFirst", "Differenz zu den Kommentaren:"},
        {edtDiffRemarkFollow, "edtDiffRemarkFollow", "lblDiffRemarkFollow", "Differenz zur neuen Zeile bei Umbruch:"},
    };
    row = 0;
    for (const Indent& i : indentRows) {
        i.edit = NewSpin(page, i.name);
        indents->addWidget(NewLabel(page, i.labelName, QString::fromUtf8(i.caption)), row, 0);
        indents->addWidget(i.edit, row, 1);
        ++row;
    }
    indents->setColumnStretch(2, 1);
    v->addLayout(indents);
    v->addStretch();
}

// ---- defaults and presets ---------------------------------------------------------

void TfrmCreateFamBookForm::FillList(const std::array<int, fbFieldCount>& order, int checkedCount)
{
    // The items are rebuilt from scratch, and the first checkedCount entries of the order are
    // ticked, for example 11 for the standard order.
    lbxReihenfolge->clear();
    for (int i = 0; i < fbFieldCount; ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(kFamBookFieldNames[static_cast<std::size_t>(
                                             order[static_cast<std::size_t>(i)])]).trimmed(),
                                         lbxReihenfolge);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i < checkedCount ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmCreateFamBookForm::DefaultsOfFieldsPage()
{
    // Translation runs after filling because the list is filled with the German names that serve
    // as lookup keys.
    FillList(kStandardOrder, 11);
    TranslateFieldItems();
    edtMarkForFamilieChildhoodStart->setText(QStringLiteral("‹"));
    edtMarkForFamilieChildhoodEnd->setText(QStringLiteral("›"));
    edtMarkForFamilieSelfStart->setText(QStringLiteral("«"));
    edtMarkForFamilieSelfEnd->setText(QStringLiteral("»"));
    cbxFullPlaces->setChecked(false);
    cbxWithoutComment->setChecked(false);
    cbxWithoutEmptyLine->setChecked(false);
    // Each element row gets its default bold, italic and underline state.
    for (int i = 0; i < kFamBookElementCount; ++i) {
        BoldItems[static_cast<std::size_t>(i)]->setChecked(kDefaultBold[i]);
        ItalicItems[static_cast<std::size_t>(i)]->setChecked(kDefaultItalic[i]);
        UnderlineItems[static_cast<std::size_t>(i)]->setChecked(kDefaultUnderline[i]);
    }
}

void TfrmCreateFamBookForm::DefaultsOfMarksPage()
{
    rmeBorn->setText(QStringLiteral("*"));
    rmeMale->setText(QStringLiteral("♂"));
    rmeFeMale->setText(QStringLiteral("♀"));
    rmeInterSex->setText(QStringLiteral("⊕"));
    rmeNoneSex->setText(QStringLiteral("?"));
    rmeTaufe->setText(QStringLiteral("≈"));
    rmeDead->setText(QStringLiteral("†"));
    rmeBurried->setText(QStringLiteral("▭"));
    rmeMarriage->setText(QStringLiteral("⚭"));
    rmeNoMarriage->setText(QStringLiteral("⚯"));
    rmeDiff->setText(QStringLiteral("⚮"));
    // Indents in millimetres for the default layout.
    edtEZName->setValue(12);
    edtEZFamNumber->setValue(0);
    edtEZMarried->setValue(12);
    edtDiffNameP->setValue(0);
    edtDiffChilds->setValue(6);
    edtDiffRemarkFirst->setValue(6);
    edtDiffRemarkFollow->setValue(3);
}

void TfrmCreateFamBookForm::btnCaptionsAndExportsDefaultClick()
{
    // Resets only the page currently shown, and PrepareExecute relies on this by switching tabs.
    if (pctClientLeftClient->currentWidget() == tshClientLeftClientFields)
        DefaultsOfFieldsPage();
    else
        DefaultsOfMarksPage();
}

void TfrmCreateFamBookForm::ApplyPreset(int style)
{
    // Any other style leaves the defaults untouched.
    if (style != kFamBookStyleAlternative && style != kFamBookStyleMinimal)
        return;
    // Both presets share these indents: no name indent, 6 mm for the family number and 16 mm for
    // the marriage data.
    edtEZName->setValue(0);
    edtEZFamNumber->setValue(6);
    edtEZMarried->setValue(16);
    if (style == kFamBookStyleAlternative) {
        FillList(kAlternativeOrder, 19);
    } else {
        // The minimal preset also leaves out comments and the blank line after headings.
        FillList(kMinimalOrder, 5);
        cbxWithoutComment->setChecked(true);
        cbxWithoutEmptyLine->setChecked(true);
    }
}

void TfrmCreateFamBookForm::TranslateFieldItems()
{
    for (int i = 0; i < lbxReihenfolge->count(); ++i) {
        QListWidgetItem* item = lbxReihenfolge->item(i);
        const std::string text = item->text().toStdString();
        // The text itself serves as both key and fallback, so an untranslated name stays as it is.
        item->setText(QString::fromStdString(NLSObject.GetText(kSection, text, text)));
    }
    // Selecting the first row gives the arrow buttons a current item.
    if (lbxReihenfolge->count() > 0)
        lbxReihenfolge->setCurrentRow(0);
}

// ---- moving a field ------------------------------------------------------------------

void TfrmCreateFamBookForm::SwapItems(int a, int b)
{
    // Swaps text and check state rather than the items themselves, so each row keeps its position
    // and its item object.
    QListWidgetItem* first = lbxReihenfolge->item(a);
    QListWidgetItem* second = lbxReihenfolge->item(b);
    const QString text = first->text();
    const Qt::CheckState state = first->checkState();
    first->setText(second->text());
    first->setCheckState(second->checkState());
    second->setText(text);
    second->setCheckState(state);
}

void TfrmCreateFamBookForm::ArrowUpClick()
{
    // Nothing moves for the top row or when no row is current (-1), and the selection follows the
    // moved field.
    const int i = lbxReihenfolge->currentRow();
    if (i > 0 && i < lbxReihenfolge->count()) {
        SwapItems(i, i - 1);
        lbxReihenfolge->setCurrentRow(i - 1);
    }
}

void TfrmCreateFamBookForm::ArrowDownClick()
{
    const int i = lbxReihenfolge->currentRow();
    // The last row cannot move down, and the count() - 1 bound also excludes an empty list.
    if (i >= 0 && i < lbxReihenfolge->count() - 1) {
        SwapItems(i, i + 1);
        lbxReihenfolge->setCurrentRow(i + 1);
    }
}

// ---- settings ------------------------------------------------------------------------

void TfrmCreateFamBookForm::LoadSettings()
{
    // Each read falls back to the widget's present value, so keys missing from the file keep the
    // defaults set before.
    const TIniFile ini(DefaultsIni());
    // Entries are stored by position: EntryNo3 replaces the text of the fourth row.
    for (int i = 0; i < fbFieldCount && i < lbxReihenfolge->count(); ++i) {
        QListWidgetItem* item = lbxReihenfolge->item(i);
        const std::string n = std::to_string(i);
        item->setText(QString::fromStdString(
            ReadIniString(ini, kIniSection, "EntryNo" + n, item->text().toStdString())));
        item->setCheckState(ReadIniBool(ini, kIniSection, "CheckedEntryNo" + n, item->checkState() == Qt::Checked)
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    for (int i = 0; i < kFamBookElementCount; ++i) {
        const std::string n = std::to_string(i);
        const auto k = static_cast<std::size_t>(i);
        BoldItems[k]->setChecked(ReadIniBool(ini, kIniSection, "ckgBoldFont" + n, BoldItems[k]->isChecked()));
        ItalicItems[k]->setChecked(ReadIniBool(ini, kIniSection, "ckgItalicFont" + n, ItalicItems[k]->isChecked()));
        UnderlineItems[k]->setChecked(
            ReadIniBool(ini, kIniSection, "ckgUnderlineFont" + n, UnderlineItems[k]->isChecked()));
    }
    auto text = [&](QLineEdit* edit, const char* key) {
        edit->setText(QString::fromStdString(ReadIniString(ini, kIniSection, key, edit->text().toStdString())));
    };
    text(edtMarkForFamilieChildhoodStart, "edtMarkForFamilieChildhoodStart");
    text(edtMarkForFamilieChildhoodEnd, "edtMarkForFamilieChildhoodEnd");
    text(edtMarkForFamilieSelfStart, "edtMarkForFamilieSelfStart");
    text(edtMarkForFamilieSelfEnd, "edtMarkForFamilieSelfEnd");
    cbxFullPlaces->setChecked(ReadIniBool(ini, kIniSection, "cbxFullPlaces", cbxFullPlaces->isChecked()));
    // The key spells WithOut with a capital O, the same as in SaveSettings.
    cbxWithoutComment->setChecked(ReadIniBool(ini, kIniSection, "cbxWithOutComment", cbxWithoutComment->isChecked()));
    cbxWithoutEmptyLine->setChecked(
        ReadIniBool(ini, kIniSection, "cbxWithoutEmptyLine", cbxWithoutEmptyLine->isChecked()));
    text(rmeBorn, "rmeBorn");
    text(rmeMale, "rmeMale");
    text(rmeFeMale, "rmeFeMale");
    text(rmeInterSex, "rmeInterSex");
    text(rmeNoneSex, "rmeNoneSex");
    text(rmeTaufe, "rmeTaufe");
    text(rmeDead, "rmeDead");
    text(rmeBurried, "rmeBurried");
    text(rmeMarriage, "rmeMarriage");
    text(rmeNoMarriage, "rmeNoMarriage");
    text(rmeDiff, "rmeDiff");
    // Indent keys are the spin boxes' object names, as written by SaveSettings, and an empty or
    // unreadable value keeps the current one.
    for (QDoubleSpinBox* spin : {edtEZName, edtEZFamNumber, edtEZMarried, edtDiffNameP, edtDiffChilds,
                                 edtDiffRemarkFirst, edtDiffRemarkFollow}) {
        const std::string key = spin->objectName().toStdString();
        spin->setValue(ParseFloat(ReadIniString(ini, kIniSection, key, ""), spin->value()));
    }
}

bool TfrmCreateFamBookForm::SaveSettings()
{
    TIniFile ini(DefaultsIni());
    // The writes are batched, and EndUpdate's result is returned as the outcome of the save.
    ini.BeginUpdate();
    for (int i = 0; i < lbxReihenfolge->count(); ++i) {
        const std::string n = std::to_string(i);
        WriteIniString(ini, kIniSection, "EntryNo" + n, lbxReihenfolge->item(i)->text().toStdString());
        WriteIniBool(ini, kIniSection, "CheckedEntryNo" + n, lbxReihenfolge->item(i)->checkState() == Qt::Checked);
    }
    for (int i = 0; i < kFamBookElementCount; ++i)
        WriteIniBool(ini, kIniSection, "ckgBoldFont" + std::to_string(i), BoldItems[static_cast<std::size_t>(i)]->isChecked());
    for (int i = 0; i < kFamBookElementCount; ++i)
        WriteIniBool(ini, kIniSection, "ckgItalicFont" + std::to_string(i),
                     ItalicItems[static_cast<std::size_t>(i)]->isChecked());
    for (int i = 0; i < kFamBookElementCount; ++i)
        WriteIniBool(ini, kIniSection, "ckgUnderlineFont" + std::to_string(i),
                     UnderlineItems[static_cast<std::size_t>(i)]->isChecked());
    // Line edits are keyed by object name, which matches the literal keys LoadSettings reads.
    auto text = [&](const QLineEdit* edit) {
        WriteIniString(ini, kIniSection, edit->objectName().toStdString(), edit->text().toStdString());
    };
    for (const QLineEdit* edit : {edtMarkForFamilieChildhoodStart, edtMarkForFamilieChildhoodEnd,
                                  edtMarkForFamilieSelfStart, edtMarkForFamilieSelfEnd})
        text(edit);
    WriteIniBool(ini, kIniSection, "cbxFullPlaces", cbxFullPlaces->isChecked());
    WriteIniBool(ini, kIniSection, "cbxWithOutComment", cbxWithoutComment->isChecked());
    WriteIniBool(ini, kIniSection, "cbxWithoutEmptyLine", cbxWithoutEmptyLine->isChecked());
    for (const QLineEdit* edit : {rmeBorn, rmeMale, rmeFeMale, rmeInterSex, rmeNoneSex, rmeTaufe, rmeDead,
                                  rmeBurried, rmeMarriage, rmeNoMarriage, rmeDiff})
        text(edit);
    // Indents are written with FloatText, and ParseFloat reads its local decimal separator back.
    for (const QDoubleSpinBox* spin : {edtEZName, edtEZFamNumber, edtEZMarried, edtDiffNameP, edtDiffChilds,
                                       edtDiffRemarkFirst, edtDiffRemarkFollow})
        WriteIniString(ini, kIniSection, spin->objectName().toStdString(), FloatText(spin->value()));
    return ini.EndUpdate();
}

// ---- the entry -------------------------------------------------------------------------

void TfrmCreateFamBookForm::PrepareExecute(bool saveWithoutAsking, bool autoStart, int style)
{
    SaveWithoutAsking = saveWithoutAsking;
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // The reset handler picks its page by the current tab, so the marks page is shown and reset
    // first, then the fields page, which stays shown.
    pctClientLeftClient->setCurrentWidget(tshClientLeftClientMarks);
    btnCaptionsAndExportsDefaultClick();
    pctClientLeftClient->setCurrentWidget(tshClientLeftClientFields);
    btnCaptionsAndExportsDefaultClick();
    if (lbxReihenfolge->count() > 0)
        lbxReihenfolge->setCurrentRow(0);
    AutoStart = autoStart;
    // An automatic run uses a preset and ignores saved settings; otherwise the saved values
    // overlay the defaults.
    if (AutoStart)
        ApplyPreset(style);
    else
        LoadSettings();
}

void TfrmCreateFamBookForm::Execute(bool saveWithoutAsking, bool autoStart, int style)
{
    PrepareExecute(saveWithoutAsking, autoStart, style);
    // A dialog already on screen is only prepared, not shown again.
    if (isVisible())
        return;
    // Any result but 1, such as closing the window, saves nothing.
    if (ShowModal() != 1)
        return;
    // Saving without asking writes at once; otherwise the user must confirm first.
    if (SaveWithoutAsking) {
        SaveSettings();
        return;
    }
    const std::string question = NLSObject.GetText(
        "Confirmation", "DontSaveTheItemsInFamBookReport",
        "Die aktuellen Kriterien werden nicht automatisch gespeichert, weil sie zum Teil vom Programm erzeugt "
        "wurden. Sollen die Einstellungen dennoch für eine spätere Verwendung gespeichert werden?");
    if (ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes)
        SaveSettings();
}

void TfrmCreateFamBookForm::btnBottomOKClick()
{
    done(1);
}

void TfrmCreateFamBookForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    // The book is written once the window is up, outside of any paint.
    if (AutoStart && !autoStartQueued_) {
        // The flag stops a second show event from queueing another run before the first one has
        // begun.
        autoStartQueued_ = true;
        // A zero timeout runs FormPaint from the event loop after the show has finished.
        QTimer::singleShot(0, this, [this] { FormPaint(); });
    }
}

void TfrmCreateFamBookForm::FormPaint()
{
    autoStartQueued_ = false;
    if (!AutoStart)
        return;
    // Cleared before generating, so the book is written only once per Execute.
    AutoStart = false;
    // A set GenerationOverride runs in place of the Go button's handler.
    if (GenerationOverride)
        GenerationOverride();
    else
        btnGoClick();
}

} // namespace tavlo
