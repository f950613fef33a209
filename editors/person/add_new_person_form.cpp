#include "editors/person/add_new_person_form.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/ui/auto_complete.h"
#include "core/ui/one_line_input.h"
#include "core/ui/character_limit.h"
#include "editors/person/new_person_name.h"
#include "editors/person/sex_radio_row.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <charconv>

namespace tavlo {

TfrmAddNewPersonForm* frmAddNewPersonForm = nullptr;

namespace {

constexpr int kFieldLength = 80;
// A modal result that no handler of the window sets; a close request while
// it stands is refused, as in every small dialog of the program.
constexpr int kRefusedResult = 8;

// The ID in the library's reply; 0 for a reply that is no ID (a refused
// creation answers with an empty text).
int32_t ReplyID(const std::string& reply)
{
    int32_t id = 0;
    const auto [end, error] = std::from_chars(reply.data(), reply.data() + reply.size(), id);
    if (reply.empty() || error != std::errc() || end != reply.data() + reply.size() || id <= 0)
        return 0;
    return id;
}

// A text the program sets (a completion from the name history) is not
// checked by the field's limit: it is cut as typing is cut, the completed
// part staying selected as far as the field takes it.
void KeepWithinLimit(QLineEdit* edit)
{
    if (CharacterCount(edit->text()) <= kFieldLength)
        return;
    const int typedEnd = edit->hasSelectedText() ? edit->selectionStart() : static_cast<int>(edit->text().size());
    const QString cut = CharacterCut(edit->text(), kFieldLength);
    const QSignalBlocker block(edit);
    edit->setText(cut);
    const int end = static_cast<int>(cut.size());
    if (typedEnd < end)
        edit->setSelection(end, typedEnd - end);
}

} // namespace

TfrmAddNewPersonForm::TfrmAddNewPersonForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmAddNewPersonForm");
    setWindowTitle(QString::fromUtf8("Neue Person anlegen"));

    const auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(name);
        return l;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        // Counted in characters: maxLength counts UTF-16 units and may cut
        // a character outside the basic plane in two.
        e->setValidator(new TCharacterLimit(e, kFieldLength));
        BlankTypedTabs(e);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            edtClientClientNameChange(e);
            KeepWithinLimit(e);
            ShowNameCut();
        });
        return e;
    };
    edtClientClientPreName = edit("edtClientClientPreName");
    edtClientClientSurName = edit("edtClientClientSurName");

    TSexRadios sex;
    QWidget* sexBox = MakeSexRadioRow(this, this, "Unbestimmt", sex);
    rbtClientClientSexMale = sex.Male;
    rbtClientClientSexFeMale = sex.FeMale;
    rbtClientClientSexNone = sex.None;
    rbtClientClientSexInterSex = sex.InterSex;
    rbtClientClientSexNone->setChecked(true);

    btnClientClientCreateOK = new QPushButton(QString::fromUtf8("Anlegen"), this);
    btnClientClientCreateOK->setObjectName("btnClientClientCreateOK");
    btnClientClientCreateOK->setAutoDefault(false);
    connect(btnClientClientCreateOK, &QPushButton::clicked, this, [this] { btnClientClientCreateOKClick(); });

    auto* grid = new QGridLayout;
    grid->addWidget(label("lblClientClientPreName", "Vorname :"), 0, 0);
    grid->addWidget(edtClientClientPreName, 0, 1);
    grid->addWidget(label("lblClientClientSurName", "Nachname :"), 1, 0);
    grid->addWidget(edtClientClientSurName, 1, 1);
    grid->addWidget(label("lblClientClientSex", "Geschlecht :"), 2, 0);
    grid->addWidget(sexBox, 2, 1);
    lblClientClientNameCut = label("lblClientClientNameCut",
                                   "Ein Name hat höchstens 80 Zeichen; was darüber hinausgeht, wird abgeschnitten.");
    lblClientClientNameCut->setWordWrap(true);
    lblClientClientNameCut->setStyleSheet(QStringLiteral("color: #b00000"));
    lblClientClientNameCut->hide();
    grid->addWidget(lblClientClientNameCut, 3, 0, 1, 2);
    grid->addWidget(btnClientClientCreateOK, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    pnlClientBottom = new QWidget(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", QString::fromUtf8("Abbruch"), mrCancel);
    QHBoxLayout* bar = ButtonRow({btnClientBottomCancel});
    bar->setContentsMargins(0, 0, 0, 0);
    pnlClientBottom->setLayout(bar);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(separator);
    layout->addWidget(pnlClientBottom);
    resize(520, sizeHint().height());
}

int TfrmAddNewPersonForm::Execute(uint8_t Sex, bool SexChoosable, const std::string& Surname, int32_t& NewID)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    {
        // The preset is not completed from the name history: "Meier" must
        // not turn into a longer name the user never typed.
        const QSignalBlocker blockGiven(edtClientClientPreName);
        const QSignalBlocker blockSurname(edtClientClientSurName);
        edtClientClientPreName->clear();
        const QString preset = QString::fromStdString(Surname);
        edtClientClientSurName->setText(CharacterCut(preset, kFieldLength));
        FPresetCut = CharacterCount(preset) > kFieldLength;
    }
    ShowNameCut();
    QRadioButton* const sexButtons[] = {rbtClientClientSexNone, rbtClientClientSexMale, rbtClientClientSexFeMale,
                                        rbtClientClientSexInterSex};
    if (Sex <= 3)
        sexButtons[Sex]->setChecked(true);
    for (QRadioButton* r : sexButtons)
        r->setEnabled(SexChoosable);
    const int result = ShowModal();
    NewID = FNewPersID;
    return result;
}

void TfrmAddNewPersonForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    FormShow();
}

void TfrmAddNewPersonForm::FormShow()
{
    edtClientClientPreName->setFocus();
}

void TfrmAddNewPersonForm::done(int result)
{
    if (result == kRefusedResult)
        return;
    TModalDialog::done(result);
}

void TfrmAddNewPersonForm::btnClientClientCreateOKClick()
{
    if (!IsPersonName(edtClientClientPreName->text(), edtClientClientSurName->text())) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EmptyPersonEntry", "Die Person muss einen Namen haben!"));
        return;
    }
    const char* sex = CheckedSexLetter(rbtClientClientSexMale, rbtClientClientSexFeMale, rbtClientClientSexInterSex);
    const std::string reply =
        TavloImport ? TavloImport->CreatePerson(edtClientClientPreName->text().toStdString(),
                                                edtClientClientSurName->text().toStdString(), sex)
                    : std::string();
    const int32_t id = ReplyID(reply);
    if (id == 0) {
        // Nothing was created: the user is told so and keeps what was typed,
        // and an OK never hands the caller an ID that names nobody.
        ShowMessageDialog(NLSObject.GetText("Errors", "ECreatePerson", "Die Person konnte nicht angelegt werden!"),
                          mtError, mbOK);
        return;
    }
    FNewPersID = id;
    done(QDialog::Accepted);
}

void TfrmAddNewPersonForm::edtClientClientNameKeyPress()
{
    // The focus moves first, so the field's exit (the name history) runs
    // before the person is created.
    btnClientClientCreateOK->setFocus();
    btnClientClientCreateOKClick();
}

void TfrmAddNewPersonForm::edtClientClientNameChange(QLineEdit* sender)
{
    AutoCompleteEdit(sender, FDeleteKeyPressed, ehName, CoreSettings().AllowExtendedInput);
}

void TfrmAddNewPersonForm::ShowNameCut()
{
    // A full field refuses further letters and cuts what is pasted or
    // preset; the user reads that here instead of losing the rest unseen.
    if (lblClientClientNameCut == nullptr)
        return;
    const bool full = CharacterCount(edtClientClientPreName->text()) >= kFieldLength ||
                      CharacterCount(edtClientClientSurName->text()) >= kFieldLength;
    lblClientClientNameCut->setVisible(full || FPresetCut);
}

void TfrmAddNewPersonForm::edtClientClientNameExit(QLineEdit* sender)
{
    AddEditHistoryEntry(sender->text().toStdString(), ehName);
}

bool TfrmAddNewPersonForm::eventFilter(QObject* watched, QEvent* e)
{
    const bool isName = watched == edtClientClientPreName || watched == edtClientClientSurName;
    if (isName && e->type() == QEvent::FocusOut)
        edtClientClientNameExit(static_cast<QLineEdit*>(watched));
    if (isName && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            FDeleteKeyPressed = true;
    }
    const bool isSex = watched == rbtClientClientSexMale || watched == rbtClientClientSexFeMale ||
                       watched == rbtClientClientSexNone || watched == rbtClientClientSexInterSex;
    if ((isName || isSex) && IsEnterKeyPress(e)) {
        edtClientClientNameKeyPress();
        return true;
    }
    return TModalDialog::eventFilter(watched, e);
}

} // namespace tavlo
