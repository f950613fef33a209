// The set-up page of the label window: the label templates and the four
// calibration steps of the printer.
#include "reports/books/print_labels_form.h"
#include "reports/books/print_labels_form_widgets.h"

#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "services/get_a_string_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

namespace {

using label_window::NewButton;
using label_window::NewEdit;
using label_window::NewLabel;
using label_window::Tr;

// Case-insensitive equality, so "Avery" and "AVERY" count as the same template name for the
// reserved-name and duplicate checks.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Needs pctClient to exist. Builds the "Einrichten" tab with two sub-tabs, template fields and
// calibration steps, then wires their buttons and routes the numeric edits to eventFilter.
void TfrmPrintLabelsForm::CreateSetUpPage()
{
    tabSetUp = new QWidget;
    tabSetUp->setObjectName(QStringLiteral("tabSetUp"));
    pctClient->addTab(tabSetUp, QStringLiteral("Einrichten"));
    pctSetUpClient = new QTabWidget(tabSetUp);
    pctSetUpClient->setObjectName(QStringLiteral("pctSetUpClient"));
    auto* page = new QVBoxLayout(tabSetUp);
    page->addWidget(pctSetUpClient);

    // Templates.
    tabSetUpClientLabels = new QWidget;
    tabSetUpClientLabels->setObjectName(QStringLiteral("tabSetUpClientLabels"));
    pctSetUpClient->addTab(tabSetUpClientLabels, QStringLiteral("Etiketten definieren"));
    QWidget* t = tabSetUpClientLabels;
    cbxSetUpClientLabelsClientLabelSel = new QComboBox(t);
    cbxSetUpClientLabelsClientLabelSel->setObjectName(QStringLiteral("cbxSetUpClientLabelsClientLabelSel"));
    cbxSetUpClientLabelsClientLabelSel->setEditable(false);
    cbxSetUpClientLabelsClientLabelSel->setMinimumWidth(260);
    btnSetUpClientLabelsClientLabelSel = NewButton(t, "btnSetUpClientLabelsClientLabelSel", QStringLiteral("Neue Etikette"));
    btnSetUpClientLabelsClientLabelDel =
        NewButton(t, "btnSetUpClientLabelsClientLabelDel", QStringLiteral("Etikette löschen"));
    // Target points at the member, so the loop below both creates each edit and stores it in its
    // field.
    struct TField {
        const char* Label;
        const char* Edit;
        const char* Caption;
        QLineEdit** Target;
    };
    // The order here matches TemplateEdits, whose index k is paired with LabelTemplateKeys[k].
    // Reordering one without the others would read and write values under the wrong keys.
    const TField fields[] = {
        {"lblSetUpClientLabelsClientLabelCountX", "edtSetUpClientLabelsClientLabelCountX", "Anzahl der Spalten :",
         &edtSetUpClientLabelsClientLabelCountX},
        {"lblSetUpClientLabelsClientLabelCountY", "edtSetUpClientLabelsClientLabelCountY", "Anzahl der Zeilen :",
         &edtSetUpClientLabelsClientLabelCountY},
        {"lblSetUpClientLabelsClientLabelTopMargin", "edtSetUpClientLabelsClientLabelTopMargin",
         "Oberer Rand bis zur ersten Etikette (mm) : ", &edtSetUpClientLabelsClientLabelTopMargin},
        {"lblSetUpClientLabelsClientLabelLeftMargin", "edtSetUpClientLabelsClientLabelLeftMargin",
         "Linker Rand bis zur ersten Etikette (mm) :", &edtSetUpClientLabelsClientLabelLeftMargin},
        {"lblSetUpClientLabelsClientLabelHorizDx", "edtSetUpClientLabelsClientLabelHorizDx",
         "Horizontaler Abstand von Etikette zu Etikette (mm) :", &edtSetUpClientLabelsClientLabelHorizDx},
        {"lblSetUpClientLabelsClientLabelVertDx", "edtSetUpClientLabelsClientLabelVertDx",
         "Vertikaler Abstand von Etikette zu Etikette (mm) :", &edtSetUpClientLabelsClientLabelVertDx},
        {"lblSetUpClientLabelsClientLabelX", "edtSetUpClientLabelsClientLabelX", "Breite der Etikette (mm) :",
         &edtSetUpClientLabelsClientLabelX},
        {"lblSetUpClientLabelsClientLabelY", "edtSetUpClientLabelsClientLabelY", "Höhe der Etikette (mm) :",
         &edtSetUpClientLabelsClientLabelY},
    };
    auto* grid = new QGridLayout(t);
    grid->addWidget(cbxSetUpClientLabelsClientLabelSel, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSetUpClientLabelsClientLabelSel);
    buttons->addWidget(btnSetUpClientLabelsClientLabelDel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 1);
    // Row 0 holds the template list and its buttons, so the fields start at row 1.
    int row = 1;
    for (const TField& f : fields) {
        grid->addWidget(NewLabel(t, f.Label, QString::fromUtf8(f.Caption)), row, 0);
        *f.Target = NewEdit(t, f.Edit, QStringLiteral("0"));
        grid->addWidget(*f.Target, row, 1);
        ++row;
    }
    // The stretch row below the last field keeps the fields at the top, and column 2 takes the
    // spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // Calibration.
    tabSetUpClientPrinter = new QWidget;
    tabSetUpClientPrinter->setObjectName(QStringLiteral("tabSetUpClientPrinter"));
    pctSetUpClient->addTab(tabSetUpClientPrinter, QStringLiteral("Drucker skalieren (Expertenmodus)"));
    QWidget* p = tabSetUpClientPrinter;
    edtSetUpClientPrinterClientStepISelPrinter =
        NewButton(p, "edtSetUpClientPrinterClientStepISelPrinter", QStringLiteral("Drucker wählen"));
    lblSetUpClientPrinterClientStepISelPrinterName = NewLabel(p, "lblSetUpClientPrinterClientStepISelPrinterName", {});
    edtSetUpClientPrinterClientStepIIPrintRect =
        NewButton(p, "edtSetUpClientPrinterClientStepIIPrintRect", QStringLiteral("Quadrat drucken"));
    edtSetUpClientPrinterClientStepIIPrintRectHori =
        NewEdit(p, "edtSetUpClientPrinterClientStepIIPrintRectHori", QStringLiteral("100"));
    edtSetUpClientPrinterClientStepIIPrintRectVert =
        NewEdit(p, "edtSetUpClientPrinterClientStepIIPrintRectVert", QStringLiteral("100"));
    edtSetUpClientPrinterClientStepIIIPrintCorner =
        NewButton(p, "edtSetUpClientPrinterClientStepIIIPrintCorner", QStringLiteral("Ecke drucken"));
    edtSetUpClientPrinterClientStepIIIPrintCornerHori =
        NewEdit(p, "edtSetUpClientPrinterClientStepIIIPrintCornerHori", QStringLiteral("10"));
    edtSetUpClientPrinterClientStepIIIPrintCornerVert =
        NewEdit(p, "edtSetUpClientPrinterClientStepIIIPrintCornerVert", QStringLiteral("10"));
    edtSetUpClientPrinterClientStepIVPrintPattern =
        NewButton(p, "edtSetUpClientPrinterClientStepIVPrintPattern", QStringLiteral("Probedruck"));

    // Headings span all three columns. r is advanced after each completed row, so a button and the
    // two labelled edits of one step share rows.
    auto* steps = new QGridLayout(p);
    int r = 0;
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepI", QStringLiteral("Schritt #1 - Drucker auswählen :")), r++, 0, 1, 3);
    steps->addWidget(edtSetUpClientPrinterClientStepISelPrinter, r, 0);
    steps->addWidget(lblSetUpClientPrinterClientStepISelPrinterName, r++, 1, 1, 2);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepII",
                              QStringLiteral("Schritt #2 - Quadrat drucken und ausmessen :")),
                     r++, 0, 1, 3);
    steps->addWidget(edtSetUpClientPrinterClientStepIIPrintRect, r, 0);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIIPrintRectHori",
                              QStringLiteral("Breite des Quadrats horizontal (mm):")),
                     r, 1);
    steps->addWidget(edtSetUpClientPrinterClientStepIIPrintRectHori, r++, 2);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIIPrintRectVert",
                              QStringLiteral("Höhe des Quadrats vertikal (mm):")),
                     r, 1);
    steps->addWidget(edtSetUpClientPrinterClientStepIIPrintRectVert, r++, 2);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIII",
                              QStringLiteral("Schritt #3 - Ecke drucken und Abstand zum Rand messen :")),
                     r++, 0, 1, 3);
    steps->addWidget(edtSetUpClientPrinterClientStepIIIPrintCorner, r, 0);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIIIPrintCornerHori",
                              QStringLiteral("Linker Rand der Ecke (mm):")),
                     r, 1);
    steps->addWidget(edtSetUpClientPrinterClientStepIIIPrintCornerHori, r++, 2);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIIIPrintCornerVert",
                              QStringLiteral("Oberer Rand der Ecke (mm):")),
                     r, 1);
    steps->addWidget(edtSetUpClientPrinterClientStepIIIPrintCornerVert, r++, 2);
    steps->addWidget(NewLabel(p, "lblSetUpClientPrinterClientStepIV", QStringLiteral("Schritt #4 - Probedruck :")), r++,
                     0, 1, 3);
    steps->addWidget(edtSetUpClientPrinterClientStepIVPrintPattern, r++, 0);
    steps->setRowStretch(r, 1);
    steps->setColumnStretch(3, 1);

    connect(btnSetUpClientLabelsClientLabelSel, &QPushButton::clicked, this,
            [this] { btnSetUpClientLabelsClientLabelSelClick(); });
    connect(btnSetUpClientLabelsClientLabelDel, &QPushButton::clicked, this,
            [this] { btnSetUpClientLabelsClientLabelDelClick(); });
    // activated is emitted only on the user's choice. When the code changes the index, the
    // template must be shown by an explicit call, as in pctClientChange and the new-template
    // button.
    connect(cbxSetUpClientLabelsClientLabelSel, &QComboBox::activated, this,
            [this] { cbxSetUpClientLabelsClientLabelSelChange(); });
    connect(edtSetUpClientPrinterClientStepISelPrinter, &QPushButton::clicked, this,
            [this] { edtSetUpClientPrinterClientStepISelPrinterClick(); });
    connect(edtSetUpClientPrinterClientStepIIPrintRect, &QPushButton::clicked, this,
            [this] { edtSetUpClientPrinterClientStepIIPrintRectClick(); });
    connect(edtSetUpClientPrinterClientStepIIIPrintCorner, &QPushButton::clicked, this,
            [this] { edtSetUpClientPrinterClientStepIIIPrintCornerClick(); });
    connect(edtSetUpClientPrinterClientStepIVPrintPattern, &QPushButton::clicked, this,
            [this] { edtSetUpClientPrinterClientStepIVPrintPatternClick(); });
    // The eight template edits and the four measured values send their events to this window's
    // eventFilter.
    for (QLineEdit* e : TemplateEdits())
        e->installEventFilter(this);
    for (QLineEdit* e : {edtSetUpClientPrinterClientStepIIPrintRectHori, edtSetUpClientPrinterClientStepIIPrintRectVert,
                         edtSetUpClientPrinterClientStepIIIPrintCornerHori,
                         edtSetUpClientPrinterClientStepIIIPrintCornerVert})
        e->installEventFilter(this);
}

// Fixed order: counts, top and left margin, horizontal and vertical spacing, width and height.
// ShowSetUpTemplate and the exit rule pair index k with LabelTemplateKeys[k].
std::array<QLineEdit*, 8> TfrmPrintLabelsForm::TemplateEdits() const
{
    return {edtSetUpClientLabelsClientLabelCountX,    edtSetUpClientLabelsClientLabelCountY,
            edtSetUpClientLabelsClientLabelTopMargin, edtSetUpClientLabelsClientLabelLeftMargin,
            edtSetUpClientLabelsClientLabelHorizDx,   edtSetUpClientLabelsClientLabelVertDx,
            edtSetUpClientLabelsClientLabelX,         edtSetUpClientLabelsClientLabelY};
}

namespace {

// One message per refusal kind; Valid shows nothing.
void ShowLabelNumberMessage(TLabelNumberCheck check)
{
    switch (check) {
    case TLabelNumberCheck::NotANumber:
        ShowInfoMessage(Tr("Errors", "EInvalidFloat", "Bitte geben Sie eine gültige Zahl ein!"));
        break;
    case TLabelNumberCheck::BelowOne:
        ShowInfoMessage(Tr("Errors", "EFloatToLess", "Der Wert muss mindestens \"1\" betragen!"));
        break;
    case TLabelNumberCheck::AboveMost:
        ShowInfoMessage(Tr("Errors", "ELabelCountTooLarge", "Der Wert darf höchstens \"100\" betragen!"));
        break;
    case TLabelNumberCheck::Valid:
        break;
    }
}

} // namespace

void TfrmPrintLabelsForm::ReportWriteFailure(const std::string& path)
{
    ShowInfoMessage(FillTextTemplate(
        Tr("Errors", "EWriteLabelSettings", "Die Einstellungen konnten nicht gespeichert werden: %s"), {path}));
}

// ---- Templates -------------------------------------------------------------------------------

void TfrmPrintLabelsForm::LoadLabelDefinitions(QComboBox* list)
{
    // The file is ensured before listing. Names are sorted case-insensitively, the same order in
    // which the new-template button inserts. An empty result becomes the single NoLabelsItem
    // entry, which the new, delete and exit handlers recognise and treat as no template.
    EnsureLabelsIni();
    QStringList names;
    for (const std::string& name : ListedLabelTemplates())
        names.push_back(QString::fromStdString(name));
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->clear();
    if (names.isEmpty())
        names.push_back(QString::fromUtf8(NoLabelsItem));
    list->addItems(names);
}

void TfrmPrintLabelsForm::ShowSetUpTemplate(const std::string& name)
{
    // Reads the section named after the template. A missing key gives "0", so an unknown name
    // shows eight zeros.
    const TIniFile ini(LabelsIniPath());
    const std::array<QLineEdit*, 8> edits = TemplateEdits();
    for (std::size_t k = 0; k < edits.size(); ++k)
        // A file of an older version holds decimal points; shown, and
        // written back when left, with the comma.
        edits[k]->setText(QString::fromStdString(NormalizeLabelNumber(ini.ReadString(name, LabelTemplateKeys[k], "0"))));
}

void TfrmPrintLabelsForm::cbxSetUpClientLabelsClientLabelSelChange()
{
    ShowSetUpTemplate(cbxSetUpClientLabelsClientLabelSel->currentText().toStdString());
}

// Aborts when the dialog does not answer 1, when the dialog form is absent, or when the trimmed
// name is empty.
void TfrmPrintLabelsForm::btnSetUpClientLabelsClientLabelSelClick()
{
    if (GetStringFromUser("", Tr("CommonTXT", "TNewLabelName", "Neue Etikette..."),
                          Tr("CommonTXT", "TGetNewLabelName", "Name der neuen Etikettenvorlage :"), LabelNameLength,
                          LabelNameChars) != 1 ||
        !frmGetAStringForm)
        return;
    const std::string name = Trim(frmGetAStringForm->GetEnteredText());
    if (name.empty())
        return;
    const QString qName = QString::fromStdString(name);
    // The list's own section: "Labels=1" in it would list a template "Labels".
    if (SameName(qName, QString::fromLatin1(LabelListSection))) {
        ShowInfoMessage(Tr("Errors", "ELabelNameReserved",
                           "Dieser Name ist für die Liste der Etikettenvorlagen reserviert!"));
        return;
    }
    // Duplicates are judged against the list as shown, case-insensitively.
    QComboBox* list = cbxSetUpClientLabelsClientLabelSel;
    for (int i = 0; i < list->count(); ++i)
        if (SameName(list->itemText(i), qName)) {
            ShowInfoMessage(Tr("Errors", "ELabelAlreadyExists",
                               "Eine Etikettendefinition mit diesem Namen existiert bereits!"));
            return;
        }
    // The placeholder is dropped only when it is the sole entry, so the new name does not sit
    // beside it.
    if (list->count() == 1 && list->itemText(0) == QString::fromUtf8(NoLabelsItem))
        list->clear();
    // Insertion point: the first entry not below the name, ignoring case. For "Avery", "Zweckform"
    // and a new "Herma", at becomes 1.
    int at = 0;
    while (at < list->count() && list->itemText(at).compare(qName, Qt::CaseInsensitive) < 0)
        ++at;
    list->insertItem(at, qName);
    list->setCurrentIndex(at);
    TIniFile ini(LabelsIniPath());
    // Only the list entry is written here, not the eight values. A write failure is reported, but
    // the entry stays in the combo.
    if (!ini.WriteString(LabelListSection, name, "1"))
        ReportWriteFailure(LabelsIniPath());
    // Shows the section's stored values. The delete below only sets the list entry to "0", so a
    // re-created name shows its earlier values.
    ShowSetUpTemplate(name);
}

// The empty text and the placeholder are ignored. After confirmation, the list entry is set to "0"
// and the combo is reloaded with its first entry selected.
void TfrmPrintLabelsForm::btnSetUpClientLabelsClientLabelDelClick()
{
    const std::string name = cbxSetUpClientLabelsClientLabelSel->currentText().toStdString();
    if (name.empty() || name == NoLabelsItem)
        return;
    const std::string question = FillTextTemplate(
        Tr("Confirmation", "DeleteLabel", "Etikettendefiniton \"%s\" wirklich löschen?"), {name});
    if (ShowMessageDialog(question, mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    TIniFile ini(LabelsIniPath());
    if (!ini.WriteString(LabelListSection, name, "0"))
        ReportWriteFailure(LabelsIniPath());
    LoadLabelDefinitions(cbxSetUpClientLabelsClientLabelSel);
    cbxSetUpClientLabelsClientLabelSel->setCurrentIndex(0);
}

bool TfrmPrintLabelsForm::edtSetUpClientLabelsClientLabelExit(QLineEdit* edit)
{
    // exiting_ guards against re-entry while the message box or setFocus move focus and cause
    // another exit. A nested call is accepted without checking.
    if (exiting_ || !edit)
        return true;
    exiting_ = true;
    // The normalised text is written back into the edit before it is checked, so the user sees the
    // form that is stored.
    const std::string text = NormalizeLabelNumber(edit->text().toStdString());
    edit->setText(QString::fromStdString(text));
    // Whole numbers are required for the two counts and the two text borders of the printing page.
    // At least 1 is required for the counts, the width and the height. Only the counts get
    // LabelCountMost as their upper limit; every other edit passes 0.
    const bool whole = edit == edtSetUpClientLabelsClientLabelCountX || edit == edtSetUpClientLabelsClientLabelCountY ||
                       edit == edtPrintItClientClientRightBorderX || edit == edtPrintItClientClientRightBorderY;
    const bool atLeastOne = edit == edtSetUpClientLabelsClientLabelCountX ||
                            edit == edtSetUpClientLabelsClientLabelCountY || edit == edtSetUpClientLabelsClientLabelX ||
                            edit == edtSetUpClientLabelsClientLabelY;
    const bool count = edit == edtSetUpClientLabelsClientLabelCountX || edit == edtSetUpClientLabelsClientLabelCountY;
    const TLabelNumberCheck check = CheckLabelNumber(text, whole, atLeastOne, count ? LabelCountMost : 0);
    // A refused value shows its message, takes focus back and writes nothing.
    if (check != TLabelNumberCheck::Valid) {
        ShowLabelNumberMessage(check);
        edit->setFocus();
        exiting_ = false;
        return false;
    }
    // Every accepted edit writes all eight template edits to the selected template in one update.
    // This includes the border edits of the printing page. Nothing is written while the
    // placeholder or an empty name is selected.
    const std::string name = cbxSetUpClientLabelsClientLabelSel->currentText().toStdString();
    if (!name.empty() && name != NoLabelsItem) {
        TIniFile ini(LabelsIniPath());
        ini.BeginUpdate();
        const std::array<QLineEdit*, 8> edits = TemplateEdits();
        for (std::size_t k = 0; k < edits.size(); ++k)
            ini.WriteString(name, LabelTemplateKeys[k], edits[k]->text().toStdString());
        if (!ini.EndUpdate())
            ReportWriteFailure(LabelsIniPath());
    }
    exiting_ = false;
    return true;
}

// Ignored while filling_ is set. Going to the printing page carries the set-up page's template
// over; going to any other tab carries the printing page's template back and shows its values.
void TfrmPrintLabelsForm::pctClientChange()
{
    if (filling_)
        return;
    if (pctClient->currentWidget() == tabPrintIt) {
        const QString shown = cbxSetUpClientLabelsClientLabelSel->currentText();
        // filling_ covers the reload and the index change so handlers that check it skip them. The
        // change handler then runs once explicitly.
        filling_ = true;
        LoadLabelDefinitions(cbxPrintItClientLabelSel);
        // MatchFixedString compares the whole text without regard to case. A template not found
        // falls back to the first entry.
        const int i = cbxPrintItClientLabelSel->findText(shown, Qt::MatchFixedString);
        cbxPrintItClientLabelSel->setCurrentIndex(i >= 0 ? i : 0);
        filling_ = false;
        cbxPrintItClientLabelSelChange();
    } else {
        const int i = cbxSetUpClientLabelsClientLabelSel->findText(cbxPrintItClientLabelSel->currentText(),
                                                                    Qt::MatchFixedString);
        if (i >= 0)
            cbxSetUpClientLabelsClientLabelSel->setCurrentIndex(i);
        cbxSetUpClientLabelsClientLabelSelChange();
    }
}

// ---- Calibration --------------------------------------------------------------------------------

void TfrmPrintLabelsForm::LoadPrinterScale(const std::string& printerName, const TPrinterCaps& caps)
{
    Scale = ReadPrinterScale(printerName);
    const std::array<double, 4> values = MeasuredValuesOf(caps, Scale);
    const std::array<QLineEdit*, 4> edits = {
        edtSetUpClientPrinterClientStepIIPrintRectHori, edtSetUpClientPrinterClientStepIIPrintRectVert,
        edtSetUpClientPrinterClientStepIIIPrintCornerHori, edtSetUpClientPrinterClientStepIIIPrintCornerVert};
    for (std::size_t k = 0; k < edits.size(); ++k)
        edits[k]->setText(QString::fromStdString(FormatLabelNumber(values[k])));
}

// The values are checked in page order. The first refused one gets its message and the focus, and
// the rest are not checked. All four may be fractions, and none has an upper limit.
bool TfrmPrintLabelsForm::CheckMeasuredValues()
{
    struct TMeasured {
        QLineEdit* Edit;
        bool AtLeastOne;
    };
    // The square's sides divide: below 1 mm they are refused like a label size.
    const TMeasured measured[] = {{edtSetUpClientPrinterClientStepIIPrintRectHori, true},
                                  {edtSetUpClientPrinterClientStepIIPrintRectVert, true},
                                  {edtSetUpClientPrinterClientStepIIIPrintCornerHori, false},
                                  {edtSetUpClientPrinterClientStepIIIPrintCornerVert, false}};
    for (const TMeasured& m : measured) {
        const TLabelNumberCheck check = CheckLabelNumber(m.Edit->text().toStdString(), false, m.AtLeastOne);
        if (check == TLabelNumberCheck::Valid)
            continue;
        ShowLabelNumberMessage(check);
        m.Edit->setFocus();
        return false;
    }
    return true;
}

// Scale is replaced only when all four values pass. value_or(0) applies only if ReadLabelFloat
// fails on text the check accepted.
bool TfrmPrintLabelsForm::ComputePrinterScale(const TPrinterCaps& caps)
{
    if (!CheckMeasuredValues())
        return false;
    const auto value = [](QLineEdit* e) { return ReadLabelFloat(e->text().toStdString()).value_or(0); };
    Scale = tavlo::ComputePrinterScale(caps, value(edtSetUpClientPrinterClientStepIIPrintRectHori),
                                       value(edtSetUpClientPrinterClientStepIIPrintRectVert),
                                       value(edtSetUpClientPrinterClientStepIIIPrintCornerHori),
                                       value(edtSetUpClientPrinterClientStepIIIPrintCornerVert));
    return true;
}

void TfrmPrintLabelsForm::DrawLines(TPrinter& printer, const std::vector<TLabelLine>& lines)
{
    TCanvas& canvas = printer.Canvas();
    canvas.PenColor = 0x000000;
    canvas.PenWidth = 4;
    for (const TLabelLine& line : lines) {
        canvas.MoveTo(line.X1, line.Y1);
        canvas.LineTo(line.X2, line.Y2);
    }
}

// The printer name beside step 1 is updated only when the set-up dialog is confirmed.
void TfrmPrintLabelsForm::edtSetUpClientPrinterClientStepISelPrinterClick()
{
    if (ShowPrinterSetupDialog(this))
        lblSetUpClientPrinterClientStepISelPrinterName->setText(QString::fromStdString(CurrentPrinterCaption()));
}

// One calibration print after the check of the measured values: the job
// with its title around the drawing, ended also when the drawing fails. An
// error is shown and answers false.
bool TfrmPrintLabelsForm::RunCalibrationPrint(const char* title,
                                              const std::function<void(TPrinter&, const TPrinterCaps&)>& draw)
{
    // Checked before a printer is fetched, so a refused value starts no job. A missing current
    // printer returns false without a message.
    if (!CheckMeasuredValues())
        return false;
    std::unique_ptr<TPrinter> printer = CurrentPrinter(false);
    if (!printer)
        return false;
    // A PDF file asked for just now is named beside the printer step.
    lblSetUpClientPrinterClientStepISelPrinterName->setText(QString::fromStdString(CurrentPrinterCaption()));
    try {
        printer->UsePrintableArea();
        printer->SetTitle(title);
        printer->BeginDoc();
        // The inner handler ends the document on any exception and rethrows, so the outer handler
        // only has to show std::exception messages.
        try {
            const TPrinterCaps caps = PrinterCapsOf(*printer);
            // The values passed the check above, so this recomputes Scale from the edits with this
            // job's caps before draw uses it.
            ComputePrinterScale(caps);
            draw(*printer, caps);
        } catch (...) {
            printer->EndDoc();
            throw;
        }
        printer->EndDoc();
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
        return false;
    }
    return true;
}

// The square is drawn from the caps alone. The measuring hint follows only a successful print.
void TfrmPrintLabelsForm::edtSetUpClientPrinterClientStepIIPrintRectClick()
{
    if (!RunCalibrationPrint("Print Rectangle",
                             [&](TPrinter& printer, const TPrinterCaps& caps) { DrawLines(printer, SquareLines(caps)); }))
        return;
    ShowInfoMessage(Tr("CommonTXT", "TMeasureRectangleAndEnterValues",
                       "Bitte vermessen Sie das gedruckte Quadrat und geben die real gemessenen Werte ein!"));
}

// The corner is placed with the Scale just computed from the measured square.
void TfrmPrintLabelsForm::edtSetUpClientPrinterClientStepIIIPrintCornerClick()
{
    if (!RunCalibrationPrint("Print Corner", [&](TPrinter& printer, const TPrinterCaps& caps) {
            DrawLines(printer, CornerLines(caps, Scale));
        }))
        return;
    ShowInfoMessage(Tr("CommonTXT", "TMeasureCornerAndEnterValues",
                       "Bitte vermessen Sie die Ränder der gedruckten Ecke und geben die real gemessenen Werte ein!"));
}

void TfrmPrintLabelsForm::edtSetUpClientPrinterClientStepIVPrintPatternClick()
{
    bool written = true;
    // The scale is saved under the job's printer name before the outline, rows and columns of the
    // trial grid are drawn.
    if (!RunCalibrationPrint("Print Checked Pattern", [&](TPrinter& printer, const TPrinterCaps& caps) {
            written = WritePrinterScale(printer.PrinterName(), Scale);
            const TTrialGrid grid = TrialGridLines(caps, Scale);
            DrawLines(printer, grid.Outline);
            DrawLines(printer, grid.Horizontal);
            DrawLines(printer, grid.Vertical);
        }))
        return;
    // A failed save is reported only after a successful print. When the job fails, its own error
    // is shown instead.
    if (!written)
        ReportWriteFailure(PrintersIniPath());
    ShowInfoMessage(Tr("CommonTXT", "TMeasureGridForPrinterScale",
                       "Bitte vermessen Sie das Raster (10mm * 10mm) und die Ränder (je 10mm) und wiederholen ggf. "
                       "die Einrichtung."));
}

} // namespace tavlo
