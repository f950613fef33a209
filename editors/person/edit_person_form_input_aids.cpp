// The person editor's input aids and the person's display font: typed text
// completed from the edit histories, Enter that saves the field and closes
// the window, the header that follows the typing and shows the person's own
// font and colours (kept in <space>_FONTS.INI), and the buttons that show
// every stored line of the person or the family.
#include "editors/person/edit_person_form.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/gedcom_names.h"
#include "core/text_utils.h"
#include "core/ui/auto_complete.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/stored_colors.h"
#include "editors/person/show_get_com_info_form.h"
#include "kernel/view_settings.h"
#include "services/get_font_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <string>
#include <vector>

namespace tavlo {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The font chooser of the program, preset to the current font.
bool ChooseFontWithDialog(const std::string& current, std::string& chosen)
{
    if (!frmGetFontForm || frmGetFontForm->GetFontName(current) != 1)
        return false;
    chosen = frmGetFontForm->GetSelectedFont();
    return true;
}

} // namespace

void ReportFileNotWritten(const std::string& fileName)
{
    ShowInfoMessage(FillTextTemplate(
        NLSObject.GetText("Errors", "RandomTestFailed",
                          "Die Daten in \"%s\" konnten nicht geschrieben werden! Bitte überprüfen Sie einen evtl. "
                          "bestehenden Schreibschutz und Ihre Schreibrechte!"),
        {fileName}));
}

void TfrmEditPersonForm::ConnectInputAids()
{
    headerFamily_ = pnlClientClientTop->font().family();
    lastChosenColor_ = Qt::black;
    ColorDialog->setCurrentColor(lastChosenColor_);

    // The name edits and the family places complete and move the header;
    // the dates, event places, religion and occupation only complete. The
    // completion follows the user's typing (textEdited): a text the window
    // sets itself, such as a date rewritten in its normal form, is never
    // completed behind the save.
    QLineEdit* nameEdits[] = {edtClientClientVorName,
                              edtClientClientNachName,
                              edtClientClientNameEXTClientTITL,
                              edtClientClientNameEXTClientNPFX,
                              edtClientClientNameEXTClientSPFX,
                              edtClientClientNameEXTClientNSFX,
                              edtClientClientNameEXTClientNICK,
                              edtClientBottomClientClientClientDateLocClientMarr1Loc,
                              edtClientBottomClientClientClientDateLocClientMarr2Loc,
                              edtClientBottomClientClientClientDateLocClientDivLoc};
    for (QLineEdit* edit : nameEdits) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { edtClientClientNameEXTClientChange(edit); });
        // Also while the window is filled: the header shows the person.
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePersonHeader(); });
    }
    connect(cbxClientClientNameEXTClientCALL, &QComboBox::currentIndexChanged, this,
            [this] { edtClientClientNameEXTClientChange(cbxClientClientNameEXTClientCALL); });
    // The user's choice only: the fill selects by program and must not
    // rewrite the font file.
    connect(cbxClientClientNameEXTClientFont, &QComboBox::activated, this,
            [this] { edtClientClientNameEXTClientChange(cbxClientClientNameEXTClientFont); });

    QLineEdit* otherEdits[] = {edtClientClientGeburtDate,     edtClientClientTaufeDate, edtClientClientTodDate,
                               edtClientClientBestattungDate, edtClientClientGeburtOrt, edtClientClientTaufeOrt,
                               edtClientClientTodOrt,         edtClientClientBestattungOrt,
                               edtClientClientReligion,       edtClientClientBeruf};
    for (QLineEdit* edit : otherEdits)
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { edtClientClientOtherChange(edit); });

    // Backspace and Delete where a completion could type the deleted ending
    // back.
    for (QObject* field : std::initializer_list<QObject*>{
             edtClientClientVorName, edtClientClientNachName, edtClientClientGeburtDate, edtClientClientGeburtOrt,
             edtClientClientTaufeDate, edtClientClientTaufeOrt, edtClientClientTodDate, edtClientClientTodOrt,
             edtClientClientBestattungDate, edtClientClientBestattungOrt, edtClientClientReligion,
             edtClientClientBeruf, edtClientClientNameEXTClientTITL, edtClientClientNameEXTClientNPFX,
             edtClientClientNameEXTClientSPFX, edtClientClientNameEXTClientNSFX, edtClientClientNameEXTClientNICK,
             cbxClientClientNameEXTClientCALL, edtClientBottomClientClientClientDateLocClientMarr1Loc,
             edtClientBottomClientClientClientDateLocClientMarr2Loc,
             edtClientBottomClientClientClientDateLocClientDivLoc})
        keyDownFields_.insert(field);
    // Enter closes the window from every single-line field of both pages,
    // the sex buttons and the call-name list; memos and lists keep theirs.
    enterFields_ = keyDownFields_;
    for (QObject* field : std::initializer_list<QObject*>{
             edtClientBottomClientClientClientDateLocClientMarr1Date,
             edtClientBottomClientClientClientDateLocClientMarr2Date,
             edtClientBottomClientClientClientDateLocClientDivDate,
             edtClientBottomClientClientClientOrderClientOrder, rbtClientClientGeschlechtM,
             rbtClientClientGeschlechtF, rbtClientClientGeschlechtN, rbtClientClientGeschlechtX})
        enterFields_.insert(field);
    for (const QObject* field : enterFields_)
        const_cast<QObject*>(field)->installEventFilter(this);

    SetCommand(btnClientClientNameEXTClientFont, [this] { btnClientClientNameEXTClientFontClick(); },
               [this] { return FontChooser || frmGetFontForm; }, true);
    SetCommand(btnClientClientNameEXTClientFontReset, [this] { btnClientClientNameEXTClientFontResetClick(); });
    SetCommand(btnClientClientNameEXTClient, [this] { btnClientClientNameEXTClientClick(); });
    SetCommand(btnClientClientNameEXTClientFontColor, [this] { btnClientClientNameEXTClientFontColorClick(); });
    SetCommand(btnClientClientTopEdit, [this] { btnClientClientTopEditClick(); },
               [] { return frmShowGetComInfoForm != nullptr; }, true);
    SetCommand(btnClientBottomLeftShowData, [this] { btnClientBottomLeftShowDataClick(); },
               [] { return frmShowGetComInfoForm != nullptr; }, true);
}

// ---- Completion and the header -----------------------------------------------------------

void TfrmEditPersonForm::CompleteInput(QObject* sender)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit || FFilling || FInOtherChange)
        return;
    uint8_t kind = ehDate;
    if (edit == edtClientClientGeburtOrt || edit == edtClientClientTaufeOrt || edit == edtClientClientTodOrt ||
        edit == edtClientClientBestattungOrt)
        kind = ehPlace;
    else if (edit == edtClientClientVorName || edit == edtClientClientNachName ||
             edit == edtClientClientNameEXTClientNICK)
        kind = ehName;
    else if (edit == edtClientClientBeruf)
        kind = ehOccupation;
    // The completed text changes the edit again; the guard keeps that change
    // from completing a second time.
    FInOtherChange = true;
    AutoCompleteEdit(edit, FDeleteKeyPressed, kind, CoreSettings().AllowExtendedInput);
    FInOtherChange = false;
}

void TfrmEditPersonForm::edtClientClientNameEXTClientChange(QObject* sender)
{
    CompleteInput(sender);
    if (sender == cbxClientClientNameEXTClientFont)
        ApplyFontList(FontSample.FontName);
    UpdatePersonHeader();
}

void TfrmEditPersonForm::edtClientClientOtherChange(QObject* sender)
{
    CompleteInput(sender);
}

// ---- Keys -----------------------------------------------------------------------------

bool TfrmEditPersonForm::InputAidsEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    if (IsEnterKeyPress(event)) {
        if (!enterFields_.count(watched))
            return false;
        edtAllKeyPress(watched);
        return true;
    }
    if (keyDownFields_.count(watched))
        edtAllKeyDown(watched, static_cast<QKeyEvent*>(event)->key());
    return false;
}

void TfrmEditPersonForm::edtAllKeyDown(QObject*, int key)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        FDeleteKeyPressed = true;
}

void TfrmEditPersonForm::edtAllKeyPress(QObject*)
{
    // The focus leaves the field first, so its exit saves what was typed
    // before the window closes.
    btnOK->setFocus(Qt::OtherFocusReason);
    btnOKClick();
}

// ---- Display font ----------------------------------------------------------------------

void TfrmEditPersonForm::ShowFontSample()
{
    QFont headerFont = pnlClientClientTop->font();
    headerFont.setFamily(FontSample.FontName.empty() ? headerFamily_ : Q(FontSample.FontName));
    pnlClientClientTop->setFont(headerFont);
    QPalette palette = pnlClientClientTop->palette();
    // A colour the person has none of (-1) keeps the header's own.
    auto color = [](int32_t value, const QColor& own) { return value == -1 ? own : StoredColorToQColor(value, own); };
    palette.setColor(QPalette::WindowText, color(FontSample.FontColor, QColor(128, 0, 0)));
    palette.setColor(QPalette::Window, color(FontSample.BackColor, this->palette().color(QPalette::Window)));
    pnlClientClientTop->setPalette(palette);
}

void TfrmEditPersonForm::ApplyFontList(const std::string& nameWhenNoEntry)
{
    const int index = cbxClientClientNameEXTClientFont->currentIndex();
    FontSample.FontName = index >= 0 ? cbxClientClientNameEXTClientFont->currentText().toStdString() : nameWhenNoEntry;
    ShowFontSample();
    const bool own = FontSample.FontName != StammBaumFonts.PersonFont ||
                     FontSample.FontColor != StammBaumColors.PersonFont ||
                     FontSample.BackColor != StammBaumColors.PersonBack;
    const bool written = own ? SavePersonFont(FPersID, FontSample.FontName, FontSample.FontColor, FontSample.BackColor)
                             : DeletePersonFont(FPersID);
    // The sample keeps the choice; the file stays as it was.
    if (!written)
        ReportFileNotWritten(PersonFontFileName());
}

void TfrmEditPersonForm::btnClientClientNameEXTClientFontClick()
{
    const std::string current = cbxClientClientNameEXTClientFont->currentText().toStdString();
    std::string chosen;
    const bool ok = FontChooser ? FontChooser(current, chosen) : ChooseFontWithDialog(current, chosen);
    if (!ok)
        return;
    // Selecting by program raises no change: the font is applied here.
    cbxClientClientNameEXTClientFont->setCurrentIndex(cbxClientClientNameEXTClientFont->findText(Q(chosen)));
    ApplyFontList(chosen);
    UpdatePersonHeader();
}

void TfrmEditPersonForm::btnClientClientNameEXTClientFontResetClick()
{
    const std::string& name = StammBaumFonts.PersonFont;
    cbxClientClientNameEXTClientFont->setCurrentIndex(cbxClientClientNameEXTClientFont->findText(Q(name)));
    FontSample = {name, StammBaumColors.PersonFont, StammBaumColors.PersonBack};
    ApplyFontList(name);
    UpdatePersonHeader();
}

void TfrmEditPersonForm::ChooseSampleColor(bool background)
{
    // The dialog opens with the colour last chosen in it, not the person's.
    QColor color = lastChosenColor_;
    bool ok = false;
    if (ColorChooser) {
        ok = ColorChooser(color);
    } else {
        ColorDialog->setCurrentColor(lastChosenColor_);
        ok = ColorDialog->exec() == QDialog::Accepted;
        if (ok)
            color = ColorDialog->selectedColor();
    }
    if (!ok || !color.isValid())
        return;
    lastChosenColor_ = color;
    (background ? FontSample.BackColor : FontSample.FontColor) = QColorToStored(color);
    ApplyFontList(FontSample.FontName);
    UpdatePersonHeader();
}

void TfrmEditPersonForm::btnClientClientNameEXTClientClick()
{
    ChooseSampleColor(true);
}

void TfrmEditPersonForm::btnClientClientNameEXTClientFontColorClick()
{
    ChooseSampleColor(false);
}

// ---- All stored data -----------------------------------------------------------------------

void TfrmEditPersonForm::ShowCompleteRecord(bool family)
{
    if (!frmShowGetComInfoForm)
        return;
    TStringObjectList read;
    const bool found = family ? TavloImport->GetFamComplete(FFamID, read) : TavloImport->GetPersComplete(FPersID, read);
    if (!found)
        return;
    std::vector<std::string> tags;
    std::vector<std::string> lines = read.Texts();
    frmShowGetComInfoForm->ShowCompleteData(GedcomLinesToText(tags, lines));
}

void TfrmEditPersonForm::btnClientClientTopEditClick()
{
    ShowCompleteRecord(false);
}

void TfrmEditPersonForm::btnClientBottomLeftShowDataClick()
{
    ShowCompleteRecord(true);
}

} // namespace tavlo
