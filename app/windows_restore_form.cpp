/*
 * Builds and runs the two dialogs that choose which windows reopen at the next start, keeping the
 * choice as a single TRUE key in [FORMCOMMON] of the data space's layout file. The base class
 * stacks the modes in one panel under a question label, with OK and Cancel below. Each derived
 * constructor adds its buttons with AddMode and AddInfo and must end with FinishLayout. Execute
 * opens the layout file, and ShowModes checks the button of the key stored there. Run then shows
 * the dialog modally and, on OK, rewrites the section in one batched write; choosing no windows
 * also drops the chosen sheet.
 */
#include "app/windows_restore_form.h"
#include "app/window_layout.h"

#include "core/ini_file.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

// Guarded pointers to the one instance of each dialog; they turn null once that dialog is deleted.
QPointer<TfrmGetWindowsRestoreForm> frmGetWindowsRestoreForm;
QPointer<TfrmGetWindowsRestoreFormMin> frmGetWindowsRestoreFormMin;

namespace {

constexpr const char* ModeSection = "FORMCOMMON";

bool KeySet(const TIniFile& ini, const char* key)
{
    // A missing key reads as the empty default and so as not set; "true" or "True" count as set as
    // well.
    return QString::fromStdString(ini.ReadString(ModeSection, key, "")).toUpper() == QLatin1String("TRUE");
}

} // namespace

TWindowsRestoreDialog::TWindowsRestoreDialog(const char* formName, QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(QStringLiteral("Welche Fenster bei Neustart wiederherstellen?"));
    auto* layout = new QVBoxLayout(this);
    modes_ = new QWidget(this);
    modes_->setObjectName(QStringLiteral("pnlClient"));
    auto* modeLayout = new QVBoxLayout(modes_);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(modes_);
    // Added before any mode, so the question stands at the top of the panel and the derived
    // constructors append their buttons below it.
    lblQuestion = AddInfo("lblQuestion", QStringLiteral("Welche Fenster sollen bei Neustart sofort wiederhergestellt werden?"));
}

QRadioButton* TWindowsRestoreDialog::AddMode(const char* name, const QString& caption)
{
    // All buttons share the parent modes_, so Qt's auto-exclusive radio behaviour keeps at most
    // one of them checked; Run depends on that for the single key it writes.
    auto* button = new QRadioButton(caption, modes_);
    button->setObjectName(QString::fromLatin1(name));
    modes_->layout()->addWidget(button);
    return button;
}

QLabel* TWindowsRestoreDialog::AddInfo(const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, modes_);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    modes_->layout()->addWidget(label);
    return label;
}

void TWindowsRestoreDialog::FinishLayout()
{
    // The cast holds because the constructor gave the dialog a QVBoxLayout; the stretch keeps the
    // button row at the bottom when the dialog is taller than its contents.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addStretch();
    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), QDialog::Accepted, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbruch"), 2);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* row = ButtonRow({btnOK, btnCancel});
    row->setContentsMargins(0, 0, 0, 0);
    bottom->setLayout(row);
    layout->addWidget(bottom);
}

void TWindowsRestoreDialog::FormShow(QObject*)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
}

void TWindowsRestoreDialog::showEvent(QShowEvent* e)
{
    // Runs before the base handler on every show, so each run of a reused dialog is translated and
    // sized afresh.
    FormShow(this);
    TModalDialog::showEvent(e);
}

void TWindowsRestoreDialog::ShowModes(const TIniFile& ini, const std::vector<TModeButton>& order)
{
    // Example: with SaveNameList and SaveAll both TRUE, the full dialog's order checks cbxAll, the
    // later of the two; with only SaveAll in the file, the reduced dialog finds none of its keys
    // and falls back to cbxNameListAndStamm.
    QRadioButton* checked = nullptr;
    for (const TModeButton& mode : order)
        if (KeySet(ini, mode.Key))
            checked = mode.Button;
    if (!checked)
        checked = cbxNameListAndStamm;
    // A group of radio buttons keeps one checked; the hidden "SaveLast"
    // button may be the one, so that no visible button shows as chosen.
    for (const TModeButton& mode : order) {
        // While auto-exclusive is on, Qt ignores unchecking the checked button, so it is switched
        // off to clear the others and back on to keep the group exclusive.
        mode.Button->setAutoExclusive(false);
        mode.Button->setChecked(mode.Button == checked);
        mode.Button->setAutoExclusive(true);
    }
}

std::string TWindowsRestoreDialog::Run(TIniFile& ini, const std::vector<TModeButton>& writeOrder)
{
    if (ShowModal() != QDialog::Accepted)
        return std::string();
    std::string written;
    ini.BeginUpdate();
    // The whole section is erased first, so keys of unchecked modes, even ones this dialog does
    // not offer, are not left beside the new one.
    ini.EraseSection(ModeSection);
    for (const TModeButton& mode : writeOrder)
        if (mode.Button->isChecked()) {
            ini.WriteString(ModeSection, mode.Key, "TRUE");
            written = mode.Key;
        }
    if (cbxNone->isChecked()) {
        // No window at all: the chosen sheet goes as well.
        ini.EraseSection("SingleNameFAM");
        ini.EraseSection("SingleNameCOM");
    }
    // A failed write is reported and then handled like a cancel, so the caller gets the empty key.
    if (!ini.EndUpdate()) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EWindowsRestoreNotWritten",
                                          "Die Wahl der Fenster für den Neustart konnte nicht gespeichert werden!"));
        return std::string();
    }
    return written;
}

TfrmGetWindowsRestoreForm::TfrmGetWindowsRestoreForm(QWidget* parent)
    : TWindowsRestoreDialog("frmGetWindowsRestoreForm", parent)
{
    cbxNameList = AddMode("cbxNameList", QStringLiteral("Nur die Namensliste öffnen"));
    cbxNameListAndStamm = AddMode("cbxNameListAndStamm", QStringLiteral("Namensliste und gewählte Stammtafel öffnen"));
    cbxOnlyStamm = AddMode("cbxOnlyStamm", QStringLiteral("Nur gewählte Stammtafel öffnen"));
    lblInfo = AddInfo("lblInfo",
                      QStringLiteral("Bei Wahl einer der folgenden Punkte wird die gewählte Stammtafel ebenso geöffnet!"));
    cbxAll = AddMode("cbxAll", QStringLiteral("Alle Fenster wiederherstellen"));
    cbxOneOfAKind = AddMode("cbxOneOfAKind", QStringLiteral("Nur ein Fenster jeder Art wiederherstellen"));
    cbxLast = AddMode("cbxLast", QStringLiteral("Nur das zuletzt aktive Fenster aufbauen"));
    // Hidden in the design, and never shown.
    cbxLast->setVisible(false);
    lblInfoII = AddInfo(
        "lblInfoII", QStringLiteral("Bei Wahl des folgenden Punktes wird auch die gewählte Stammtafel nicht geöffnet."));
    cbxNone = AddMode("cbxNone", QStringLiteral("Kein Fenster automatisch aufbauen"));
    // Only a default; ShowModes replaces it from the file before the dialog is shown.
    cbxNameListAndStamm->setChecked(true);
    FinishLayout();
    resize(560, 340);
}

void TfrmGetWindowsRestoreForm::Execute()
{
    TIniFile ini(WindowLayoutFileName());
    ShowModes(ini, {{cbxNameListAndStamm, "SaveNameListAndStamm"},
                    {cbxNameList, "SaveNameList"},
                    {cbxOnlyStamm, "SaveOnlyStamm"},
                    {cbxAll, "SaveAll"},
                    {cbxOneOfAKind, "SaveOneOfAKind"},
                    {cbxNone, "SaveNone"},
                    {cbxLast, "SaveLast"}});
    // The writing order differs from the reading order, but with one button checked just one key
    // is written either way.
    Run(ini, {{cbxOnlyStamm, "SaveOnlyStamm"},
              {cbxNameListAndStamm, "SaveNameListAndStamm"},
              {cbxNameList, "SaveNameList"},
              {cbxAll, "SaveAll"},
              {cbxOneOfAKind, "SaveOneOfAKind"},
              {cbxNone, "SaveNone"},
              {cbxLast, "SaveLast"}});
}

TfrmGetWindowsRestoreFormMin::TfrmGetWindowsRestoreFormMin(QWidget* parent)
    : TWindowsRestoreDialog("frmGetWindowsRestoreFormMin", parent)
{
    cbxNameList = AddMode("cbxNameList", QStringLiteral("Nur die Namensliste öffnen"));
    cbxNameListAndStamm = AddMode("cbxNameListAndStamm", QStringLiteral("Namensliste und gewählte Stammtafel öffnen"));
    cbxOnlyStamm = AddMode("cbxOnlyStamm", QStringLiteral("Nur gewählte Stammtafel öffnen"));
    cbxNone = AddMode("cbxNone", QStringLiteral("Kein Fenster öffnen"));
    cbxNameListAndStamm->setChecked(true);
    FinishLayout();
    resize(552, 180);
}

bool TfrmGetWindowsRestoreFormMin::Execute()
{
    TIniFile ini(WindowLayoutFileName());
    // "SaveAll", "SaveOneOfAKind" and "SaveLast" are not offered here: they
    // read as none set.
    ShowModes(ini, {{cbxNameListAndStamm, "SaveNameListAndStamm"},
                    {cbxNameList, "SaveNameList"},
                    {cbxOnlyStamm, "SaveOnlyStamm"},
                    {cbxNone, "SaveNone"}});
    const std::string written = Run(ini, {{cbxOnlyStamm, "SaveOnlyStamm"},
                                          {cbxNameListAndStamm, "SaveNameListAndStamm"},
                                          {cbxNameList, "SaveNameList"},
                                          {cbxNone, "SaveNone"}});
    // Cancel or a failed write gives the empty key and so false; SaveNameList and SaveNone also
    // give false.
    return written == "SaveOnlyStamm" || written == "SaveNameListAndStamm";
}

} // namespace tavlo
