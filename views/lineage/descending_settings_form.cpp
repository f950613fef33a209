/*
 * Collects the numbering options for a descendant list and numbers a sample family live in a
 * string grid below them. The constructor builds the controls and wires every radio group, check
 * box and the first-number edit to rgrSystemClick or edtFirstDescNumber0Change, and both of those
 * end in DrawPreview. rgrSystemClick enables the options only for the Aboville system and shows
 * the nested letter options. The getters report fixed defaults for disabled or hidden controls,
 * and DrawPreview numbers the sample with those same getters, so the preview and the caller read
 * the same values. Execute restores the German layout texts, translates, draws, and returns 1 for
 * OK or 2 otherwise.
 */
#include "views/lineage/descending_settings_form.h"

#include "core/messages.h"
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/radio_group.h"
#include "core/ui/string_grid_view.h"
#include "core/ui/window_bar.h"
#include "core/grid_building.h"
#include "services/my_message_dlg_form.h"
#include "views/lineage/descendant_list_model.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavlo {

// QPointer resets itself to null when the dialog it points to is destroyed.
QPointer<TfrmGetDescendingSettingsForm> frmGetDescendingSettingsForm;

namespace {

// The label is owned by parent through Qt's parent-child deletion; only the bold flag of its
// inherited font changes.
QLabel* BoldLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// The group starts on its first item, so ItemIndex has a valid value before any click.
TRadioGroup* RadioGroup(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* group = new TRadioGroup(parent);
    group->setObjectName(name);
    QStringList texts;
    for (const char* item : items)
        texts << QString::fromUtf8(item);
    group->SetItems(texts);
    group->SetItemIndex(0);
    return group;
}

} // namespace

TfrmGetDescendingSettingsForm::TfrmGetDescendingSettingsForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetDescendingSettingsForm");
    setWindowTitle(QStringLiteral("Auswahl"));
    resize(850, 663);

    lblSystemCapt = BoldLabel(this, "lblSystemCapt", "System");
    rgrSystem = RadioGroup(this, "rgrSystem", {"d´Aboville/Saragossa", "Meurgey de Tupigny", "de Villiers/Pama"});
    lblOrderCapt = BoldLabel(this, "lblOrderCapt", "Ausrichtung");
    rgrOrder = RadioGroup(this, "rgrOrder", {"Horizontal", "Vertikal", "Vertikal mit erweiterten Ausgaben"});
    lblFirstDescNumber = BoldLabel(this, "lblFirstDescNumber", "Erste Nummer für Notation nach Saragossa");
    edtFirstDescNumber0 = new QLineEdit(QStringLiteral("1"), this);
    edtFirstDescNumber0->setObjectName("edtFirstDescNumber0");
    cbxResetNumeration = CheckBox(this, "cbxResetNumeration", "Zähler bei Neugruppierung zurücksetzen?", true);
    cbxAdditionalChar = CheckBox(this, "cbxAdditionalChar", "Buchstaben voranstellen?", false);
    cbxAdditionalCharReplace = CheckBox(this, "cbxAdditionalCharReplace", "Buchstabe ersetzt erste Nummer?", false);
    cbxAdditionalCharReplacePoint = CheckBox(this, "cbxAdditionalCharReplacePoint", "Punkt beibehalten?", false);
    // Both start hidden; rgrSystemClick shows them only under Aboville and only in their nesting
    // order. Their getters test isHidden, so a hidden box reads false even when it is checked.
    cbxAdditionalCharReplace->setVisible(false);
    cbxAdditionalCharReplacePoint->setVisible(false);
    lblPreview = BoldLabel(this, "lblPreview", "Schematische Vorschau");
    // With no fixed rows or columns, every cell of the sample is drawn as plain content;
    // DrawPreview sets both again after each reset.
    preview_.SetFixedRows(0);
    preview_.SetFixedCols(0);
    stgPreView = new TStringGridView(this, &preview_);
    stgPreView->setObjectName("stgPreView");
    stgPreView->setMinimumSize(773, 437);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    // The result codes 1 and 2 are the values Execute compares ShowModal against.
    btnOK = AddResultButton("btnOK", QStringLiteral("OK"), 1, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbrechen"), 2);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    // System left, layout in the middle, first number and options right.
    auto* choices = new QGridLayout;
    // Row 0 holds the captions and row 1 holds the controls, one column per group of choices.
    choices->addWidget(lblSystemCapt, 0, 0);
    choices->addWidget(rgrSystem, 1, 0, Qt::AlignTop);
    choices->addWidget(lblOrderCapt, 0, 1);
    choices->addWidget(rgrOrder, 1, 1, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(edtFirstDescNumber0);
    right->addWidget(cbxResetNumeration);
    right->addWidget(cbxAdditionalChar);
    // The 20 and 40 pixel indents mirror the dependency chain: the replace box depends on
    // cbxAdditionalChar, and the point box depends on the replace box.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(cbxAdditionalCharReplace);
    right->addLayout(indented);
    auto* indentedFurther = new QHBoxLayout;
    indentedFurther->addSpacing(40);
    indentedFurther->addWidget(cbxAdditionalCharReplacePoint);
    right->addLayout(indentedFurther);
    right->addStretch();
    choices->addWidget(lblFirstDescNumber, 0, 2);
    choices->addLayout(right, 1, 2);
    // Only the options column takes extra width.
    choices->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(lblPreview);
    // Stretch factor 1 lets the preview take all the height the dialog gains.
    layout->addWidget(stgPreView, 1);
    layout->addWidget(pnlBottom);

    // Both groups pass themselves as sender; rgrSystemClick only tests whether the sender is
    // cbxResetNumeration.
    connect(rgrSystem, &TRadioGroup::ItemIndexChanged, this, [this] { rgrSystemClick(rgrSystem); });
    connect(rgrOrder, &TRadioGroup::ItemIndexChanged, this, [this] { rgrSystemClick(rgrOrder); });
    // clicked is used rather than toggled because it fires only on user clicks. rgrSystemClick's
    // own setChecked on cbxResetNumeration therefore does not call rgrSystemClick again.
    for (QCheckBox* box : {cbxResetNumeration, cbxAdditionalChar, cbxAdditionalCharReplace,
                           cbxAdditionalCharReplacePoint})
        connect(box, &QCheckBox::clicked, this, [this, box] { rgrSystemClick(box); });
    // Every keystroke redraws the preview, so an invalid number is reported by DrawPreview as it
    // is typed.
    connect(edtFirstDescNumber0, &QLineEdit::textChanged, this, [this] { edtFirstDescNumber0Change(); });
    FormCreate();
}

int TfrmGetDescendingSettingsForm::Execute()
{
    // The translation finds the layouts by their German texts.
    {
        // The index is saved because SetItems replaces the items. The blocker keeps any
        // ItemIndexChanged raised here from reaching rgrSystemClick, which would overwrite
        // cbxResetNumeration.
        const int order = rgrOrder->ItemIndex();
        const QSignalBlocker blocker(rgrOrder);
        rgrOrder->SetItems({QStringLiteral("Horizontal"), QStringLiteral("Vertikal"),
                            QStringLiteral("Vertikal mit erweiterten Ausgaben")});
        rgrOrder->SetItemIndex(order);
    }
    TranslateWindow(this);
    ApplyBasicFontSize();
    // The controls keep their state between runs, so the preview is drawn from that state before
    // the dialog appears.
    DrawPreview();
    // Any result other than 1, such as closing the window, maps to 2.
    return ShowModal() == 1 ? 1 : 2;
}

int32_t TfrmGetDescendingSettingsForm::GetSystemIndex() const { return rgrSystem->ItemIndex(); }

int32_t TfrmGetDescendingSettingsForm::GetOrderIndex() const
{
    // rgrOrder is disabled for every system except Aboville, and then the first layout, 0, is
    // reported.
    return rgrOrder->isEnabled() ? rgrOrder->ItemIndex() : 0;
}

bool TfrmGetDescendingSettingsForm::GetResetNumeration() const
{
    // When the box is disabled for a non-Aboville system, the counter reset always reads as on.
    return cbxResetNumeration->isEnabled() ? cbxResetNumeration->isChecked() : true;
}

bool TfrmGetDescendingSettingsForm::GetAdditionalChar() const
{
    return cbxAdditionalChar->isEnabled() ? cbxAdditionalChar->isChecked() : false;
}

bool TfrmGetDescendingSettingsForm::GetAdditionalCharReplace() const
{
    // isHidden reflects only the explicit setVisible calls. isVisible would turn false for every
    // box once the dialog closes, so it could not be used after Execute returns.
    return !cbxAdditionalCharReplace->isHidden() && cbxAdditionalCharReplace->isChecked();
}

bool TfrmGetDescendingSettingsForm::GetAdditionalCharReplacePoint() const
{
    return !cbxAdditionalCharReplacePoint->isHidden() && cbxAdditionalCharReplacePoint->isChecked();
}

std::string TfrmGetDescendingSettingsForm::GetFirstDescNumber() const
{
    // The raw text is returned unchecked; only DrawPreview validates it, and only under Aboville.
    return edtFirstDescNumber0->text().toStdString();
}

void TfrmGetDescendingSettingsForm::rgrSystemClick(QObject* sender)
{
    const int32_t system = rgrSystem->ItemIndex();
    const bool aboville = system == dnsAboville;
    for (QWidget* w : std::initializer_list<QWidget*>{cbxResetNumeration, cbxAdditionalChar, rgrOrder,
                                                      edtFirstDescNumber0, lblFirstDescNumber})
        w->setEnabled(aboville);
    // The replace box needs a checked cbxAdditionalChar, and the point box additionally needs a
    // checked replace box.
    cbxAdditionalCharReplace->setVisible(aboville && cbxAdditionalChar->isChecked());
    cbxAdditionalCharReplacePoint->setVisible(aboville && cbxAdditionalChar->isChecked() &&
                                              cbxAdditionalCharReplace->isChecked());

    const bool horizontal = rgrOrder->ItemIndex() == dllHorizontal;
    // Any change to the system or layout, a click on another box, or a non-Aboville system forces
    // the reset box to follow the layout: checked for horizontal, unchecked otherwise. Only a
    // direct click under Aboville keeps the user's choice. For example, checking it under Vertikal
    // keeps it checked and shows the not-recommended hint once.
    if (!aboville || sender != cbxResetNumeration) {
        cbxResetNumeration->setChecked(horizontal);
    } else if (horizontal && !cbxResetNumeration->isChecked()) {
        ShowInfoMessageOnce(GetText("Information", "ResetCountingRecommended",
                                    "Für die horizontale Ansicht wird empfohlen, den Zähler bei Neugruppierungen "
                                    "zurückzusetzen, damit die Ansicht besser lesbar wird."));
    } else if (!horizontal && cbxResetNumeration->isChecked()) {
        ShowInfoMessageOnce(GetText("Information", "ResetCountingNotRecommended",
                                    "Für die vertikale Ansicht wird empfohlen, den Zähler bei Neugruppierungen nicht "
                                    "zurückzusetzen, damit die Ansicht besser lesbar wird und die Personen über "
                                    "eindeutige Nummern verfügen."));
    }
    DrawPreview();
}

void TfrmGetDescendingSettingsForm::edtFirstDescNumber0Change() { DrawPreview(); }

void TfrmGetDescendingSettingsForm::DrawPreview()
{
    // Every path out of this method, including the early return, calls EndUpdate to balance this
    // call.
    preview_.BeginUpdate();
    ResetGridToTwoByTwo(preview_);
    preview_.SetFixedRows(0);
    preview_.SetFixedCols(0);
    // The starting width of 10 is replaced by FitGridColumnWidths once the grid is numbered.
    for (int32_t c = 0; c < preview_.ColCount(); ++c)
        preview_.SetColWidth(c, 10);
    const bool aboville = rgrSystem->ItemIndex() == dnsAboville;
    // The sample is rebuilt on each draw, with the extended variant only for Aboville with the
    // extended vertical layout.
    BuildDescendantSample(trvDummy, aboville && rgrOrder->ItemIndex() == dllVerticalExtended);
    // On invalid text, the grid keeps its reset two-by-two state without numbering, and the
    // message is shown.
    if (aboville && !FirstDescNumberValid(GetFirstDescNumber())) {
        preview_.EndUpdate();
        ShowInfoMessage(GetText("Errors", "EGTokenInFirstDescNumerInvalid",
                                "Die erste Nummer muss eine Zahl ähnlich wie \"1.1.2.3.12.1.2\" sein. Es dürfen nur "
                                "Zahlen und Punkte (\".\") darin enthalten sein!!"));
        return;
    }
    // The getters already apply the disabled and hidden defaults, so the preview numbers exactly
    // what the caller will receive.
    BuildDescendingGrid(preview_, trvDummy, static_cast<TDescNumberingSystem>(GetSystemIndex()),
                        static_cast<TDescListLayout>(GetOrderIndex()), GetResetNumeration(), GetAdditionalChar(),
                        GetAdditionalCharReplace(), GetAdditionalCharReplacePoint(), GetFirstDescNumber());
    TCanvas canvas;
    // pointSize is -1 when the font was set in pixels, and 10 is used then.
    canvas.SetFontSize(font().pointSize() > 0 ? font().pointSize() : 10);
    FitGridColumnWidths(canvas, preview_, false, false, false, 800, 1.0);
    preview_.EndUpdate();
}

} // namespace tavlo
