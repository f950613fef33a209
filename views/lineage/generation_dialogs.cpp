/*
 * Modal dialogs that ask for generation counts, some with extra check boxes or a Kekulé number.
 * TGenerationDialog places each question row by row in a grid, through nextRow_. RunGenerations
 * fills each combo with 1..max, preselects the remembered value, shows the dialog and writes the
 * selection back to that remembered value. TTwoGenerationsDialog asks for before and after counts,
 * which start at 4 and 3. The statistics and relationship dialogs add their options beneath these,
 * and the pruning dialog asks for a single count.
 */
#include "views/lineage/generation_dialogs.h"

#include "core/ui/window_bar.h"
#include "services/get_a_string_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <string>

namespace tavlo {

// Each QPointer turns null when its dialog is destroyed.
QPointer<TfrmGetGenerationsForm> frmGetGenerationsForm;
QPointer<TfrmGetStatKindAndGenForm> frmGetStatKindAndGenForm;
QPointer<TfrmGetKekuleAndGenForm> frmGetKekuleAndGenForm;
QPointer<TfrmGetOneGenerationForm> frmGetOneGenerationForm;

namespace {

// The text as a 32-bit number; false when it is empty, holds anything but
// digits or is too large.
bool ReadInt32(const QString& text, int32_t& value)
{
    const std::string s = text.toStdString();
    // std::from_chars stops at the first character it cannot read, and the end test rejects that
    // case. For example, "12" gives 12, "12a" fails, and "99999999999" fails with
    // result_out_of_range. A leading minus is read as a negative value.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && error == std::errc() && end == s.data() + s.size();
}

void FillGenerations(QComboBox* list, int32_t maximum, int32_t remembered)
{
    list->clear();
    for (int32_t i = 1; i <= maximum; ++i)
        list->addItem(QString::number(i));
    // findText gives -1 when remembered lies outside 1..maximum. That leaves no selection, so
    // ChosenGeneration then returns 0 unless the user picks an item.
    list->setCurrentIndex(list->findText(QString::number(remembered)));
}

int32_t ChosenGeneration(const QComboBox* list)
{
    int32_t value = 0;
    return ReadInt32(list->currentText(), value) ? value : 0;
}

} // namespace

// Every dialog here is a top-level window, whatever parent its subclass constructor receives.
TGenerationDialog::TGenerationDialog(const char* name, const char* caption) : TModalDialog(nullptr)
{
    setObjectName(name);
    setWindowTitle(QString::fromUtf8(caption));
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);

    pnlClient = new QFrame(this);
    pnlClient->setObjectName("pnlClient");
    questions_ = new QGridLayout(pnlClient);
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    // The result codes 1 and 2 are what ShowModal returns to the Execute methods.
    OK = AddResultButton("OK", "OK", 1, true);
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", QString::fromUtf8("Abbruch"), 2);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(OK);
    bottom->addWidget(btnClientBottomCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);
}

QComboBox* TGenerationDialog::AddGenerationQuestion(const char* labelName, const char* comboName,
                                                    const char* caption, QLabel** label)
{
    auto* text = new QLabel(QString::fromUtf8(caption), pnlClient);
    text->setObjectName(labelName);
    auto* list = new QComboBox(pnlClient);
    list->setObjectName(comboName);
    list->setEditable(false); // only its items
    // The label and combo share the current row, and the next question goes one row lower.
    questions_->addWidget(text, nextRow_, 0);
    questions_->addWidget(list, nextRow_, 1);
    ++nextRow_;
    if (label)
        *label = text;
    return list;
}

QCheckBox* TGenerationDialog::AddCheckBox(const char* name, const char* caption, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), pnlClient);
    box->setObjectName(name);
    box->setChecked(checked);
    // The box spans both grid columns, under the label and combo questions.
    questions_->addWidget(box, nextRow_++, 0, 1, 2);
    return box;
}

int TGenerationDialog::RunGenerations(QComboBox* first, int32_t& firstValue, int32_t firstMax, QComboBox* second,
                                      int32_t& secondValue, int32_t secondMax)
{
    FillGenerations(first, firstMax, firstValue);
    if (second)
        FillGenerations(second, secondMax, secondValue);
    const int result = ShowModal();
    // The values are read back whatever ShowModal returned, so a cancelled run also changes the
    // remembered counts; callers tell the cases apart by the result.
    firstValue = ChosenGeneration(first);
    if (second)
        secondValue = ChosenGeneration(second);
    return result;
}

// ------------------------------------------------- before and after

TTwoGenerationsDialog::TTwoGenerationsDialog(const char* name, const char* caption, const char* forwardText,
                                             const char* backwardText)
    : TGenerationDialog(name, caption)
{
    cbxClientClientForward = AddGenerationQuestion("lblClientClientForward", "cbxClientClientForward", forwardText,
                                                   &lblClientClientForward);
    cbxClientClientBackWard = AddGenerationQuestion("lblClientClientBackWard", "cbxClientClientBackWard",
                                                    backwardText, &lblClientClientBackWard);
    FormCreate();
}

void TTwoGenerationsDialog::FormCreate()
{
    // These defaults apply to the first run only; later runs preselect the last choice.
    before_ = 4;
    after_ = 3;
}

int TTwoGenerationsDialog::Execute(int32_t& Before, int32_t& After, int32_t MaxBefore, int32_t MaxAfter)
{
    TranslateWindow(this);
    ApplyBasicFontSize();
    // PrepareExecute runs before the combos are filled and the dialog is shown.
    PrepareExecute();
    const int result =
        RunGenerations(cbxClientClientForward, before_, MaxBefore, cbxClientClientBackWard, after_, MaxAfter);
    // Before and After receive the remembered values even when the dialog was cancelled.
    Before = before_;
    After = after_;
    return result;
}

TfrmGetGenerationsForm::TfrmGetGenerationsForm(QWidget*)
    : TTwoGenerationsDialog("frmGetGenerationsForm", "Anzahl der Generationen vorwärts und zurück",
                            "Anzahl der Generationen vor der aktuellen Familie bzw. Person :",
                            "Anzahl der Generationen nach der aktuellen Familie bzw. Person :")
{
}

// -------------------------------------------------- statistics and kind

TfrmGetStatKindAndGenForm::TfrmGetStatKindAndGenForm(QWidget*)
    : TTwoGenerationsDialog("frmGetStatKindAndGenForm", "Anzahl der Generationen vorwärts und zurück",
                            "Anzahl der Generationen vor der aktuellen Person :",
                            "Anzahl der Generationen nach der aktuellen Person :")
{
    // The three boxes are independent, so any combination can be checked; only the summary box
    // starts checked.
    cbxDetailedStatReport =
        AddCheckBox("cbxDetailedStatReport", "Ausführliche Aufzählung der verbundenen Personen", false);
    cbxSolidStatReport =
        AddCheckBox("cbxSolidStatReport", "Ausführliche Zusammenfassung der verbundenen Personen", true);
    cbxSimpleStatReport =
        AddCheckBox("cbxSimpleStatReport", "Komprimierte Zusammenfassung der verbundenen Personen", false);
}

bool TfrmGetStatKindAndGenForm::GetDetailedStatReport() const { return cbxDetailedStatReport->isChecked(); }
bool TfrmGetStatKindAndGenForm::GetSolidStatReport() const { return cbxSolidStatReport->isChecked(); }
bool TfrmGetStatKindAndGenForm::GetSimpleStatReport() const { return cbxSimpleStatReport->isChecked(); }

// ------------------------------------------ relationship calculator

TfrmGetKekuleAndGenForm::TfrmGetKekuleAndGenForm(QWidget*)
    : TTwoGenerationsDialog("frmGetKekuleAndGenForm", "Vorgaben für den Verwandtschaftsrechner",
                            "Anzahl der Generationen vor der aktuellen Person :",
                            "Anzahl der Generationen nach der aktuellen Person :")
{
    cbxWithImplex = AddCheckBox("cbxWithImplex",
                                "Durch Ahnenimplex entstandenen zusätzlichen Verwandtschaften anzeigen", false);
    cbxAddNumber = AddCheckBox("cbxAddNumber", "Nummern den Verwandtschaftsangaben hinzufügen", false);
    lblKekule = new QLabel(QString::fromUtf8("Kekulénummer der gewählten Person:"), pnlClient);
    lblKekule->setObjectName("lblKekule");
    // The indent shows that the Kekulé number belongs to cbxAddNumber above it.
    lblKekule->setIndent(20);
    edtKekule = new QLineEdit("1", pnlClient);
    edtKekule->setObjectName("edtKekule");
    questions_->addWidget(lblKekule, nextRow_, 0);
    // nextRow_++ places the edit on the label's row and then moves on to a fresh row.
    questions_->addWidget(edtKekule, nextRow_++, 1);
    // The number counts only with cbxAddNumber, which starts unchecked.
    edtKekule->setEnabled(false);
    lblKekule->setEnabled(false);
    connect(edtKekule, &QLineEdit::textChanged, this, [this] { edtKekuleChange(); });
    // toggled also fires on programmatic setChecked, so the enabled state follows the box however
    // it changes.
    connect(cbxAddNumber, &QCheckBox::toggled, this, [this] { cbxAddNumberChange(); });
}

void TfrmGetKekuleAndGenForm::PrepareExecute()
{
    allowed_ = QStringLiteral("0123456789\b\r");
    // This syncs the edit's enabled state with a box remembered from an earlier run, and shows the
    // hint if the box is checked.
    cbxAddNumberChange();
}

bool TfrmGetKekuleAndGenForm::GetWithImplex() const { return cbxWithImplex->isChecked(); }
bool TfrmGetKekuleAndGenForm::GetAddNumber() const { return cbxAddNumber->isChecked(); }

int32_t TfrmGetKekuleAndGenForm::GetKekuleNumber() const
{
    int32_t value = 0;
    // Unreadable text reports 1, the same value edtKekuleChange puts back.
    return ReadInt32(edtKekule->text(), value) ? value : 1;
}

void TfrmGetKekuleAndGenForm::edtKekuleChange()
{
    // setText below raises textChanged again; the flag stops that nested call from filtering a
    // second time.
    if (cleaning_)
        return;
    cleaning_ = true;
    const QString allowed = allowed_.isEmpty() ? QStringLiteral("0123456789\b\r") : allowed_;
    int deletedAt = -1;
    // A non-negative deletedAt means characters were removed, and it becomes the new cursor
    // position.
    const QString text = FilterAllowedChars(edtKekule->text(), allowed, deletedAt);
    if (deletedAt >= 0) {
        edtKekule->setText(text);
        edtKekule->setCursorPosition(deletedAt);
    }
    int32_t value = 0;
    // Empty text, zero, or a number too large for 32 bits is replaced by "1". "007" reads as 7 and
    // is left as typed.
    if (!ReadInt32(text, value) || value == 0) {
        edtKekule->setText(QStringLiteral("1"));
        edtKekule->setCursorPosition(1);
    }
    cleaning_ = false;
}

void TfrmGetKekuleAndGenForm::cbxAddNumberChange()
{
    const bool on = cbxAddNumber->isChecked();
    edtKekule->setEnabled(on);
    lblKekule->setEnabled(on);
    if (on)
        ShowInfoMessageOnce(NLSObject.GetText(
            "Information", "KekuleAndSaragaossaNumerationInfo",
            "Das Programm wird in Folge die Vorfahren nach dem System Kekulé und die Nachfahren nach dem System von "
            "Saragossa nummerieren. Es werden alle Blutsverwandten innerhalb des gewünschten Bereichs "
            "nummeriert.\r\n\r\nDie Nummerierung des Probanden beginnt mit einer angehangenen '.1', damit die "
            "Nummern eindeutig sind und Verwechslungen ausgeschlossen werden können."));
}

// --------------------------------------------------------- pruning

TfrmGetOneGenerationForm::TfrmGetOneGenerationForm(QWidget*)
    : TGenerationDialog("frmGetOneGenerationForm", "Anzahl der Generationen, die verbleiben sollen")
{
    cbxClientClientForward = AddGenerationQuestion(
        "lblClientClientForward", "cbxClientClientForward",
        "Anzahl der Generationen, in denen die kinderlosen Vorfahren erhalten bleiben :", &lblClientClientForward);
    FormCreate();
}

void TfrmGetOneGenerationForm::FormCreate()
{
    // Four generations is the first-run default; later runs start from the last choice.
    generations_ = 4;
}

int TfrmGetOneGenerationForm::Execute(int32_t& Generations, int32_t Max)
{
    TranslateWindow(this);
    ApplyBasicFontSize();
    // RunGenerations needs a reference for the second combo even when there is none.
    int32_t unused = 0;
    const int result = RunGenerations(cbxClientClientForward, generations_, Max, nullptr, unused, 0);
    Generations = generations_;
    return result;
}

} // namespace tavlo
