// The person sheet's command buttons: reopening the sheet at start, printing,
// copying the sheet as text, editing a shown person, the compact view and
// the wheel over the whole sheet.
#include "views/person/person_sheet.h"

#include "core/core_settings.h"
#include "core/gedcom_names.h"
#include "core/ini_file.h"
#include "core/kekule_numbers.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/canvas.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/child_form.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/label_memo.h"
#include "core/ui/window_bar.h"
#include "kernel/family_checks.h"
#include "kernel/print_services.h"
#include "services/get_a_string_form.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "services/stammbaum_progress_form.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/person_statistics.h"
#include "views/person/picture_printing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QToolBar>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <charconv>
#include <typeinfo>

namespace tavlo {

namespace {

// Written after the texts of each direct child of the content and after each heading caption; in
// the compressed copy a memo is taken only when the trimmed text so far ends with it.
const QString CopySeparator = QStringLiteral("----------");
// Stands in for a line break after a parents label: every control step trims the text, which would
// strip a trailing break, so the mark is kept and SheetCopyText turns each one into a break once
// all the texts are joined.
const QString JoinMark = QStringLiteral("OLDERTODEL");

QString Tr(const char* section, const char* key, const char* defaultText)
{
    return QString::fromStdString(NLSObject.GetText(section, key, defaultText));
}

// The controls of a container in the order they were made.
QList<QWidget*> ChildControls(QWidget* container)
{
    // Only direct children are returned, so controls inside nested panels are reached only through
    // the recursion in AppendControlTexts.
    return container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Compares the exact dynamic type, so a class derived from TPanel, TLabel or TMemo matches none of
// the branches and its text is skipped; the control must not be null.
template <class T>
bool IsExactly(const QWidget* control)
{
    return typeid(*control) == typeid(T);
}

// Appends the texts of the container's panels, labels and memos; a memo is
// taken in the compressed copy only when it is the first text after a
// separator.
void AppendControlTexts(QWidget* container, QString& text, bool compressed, const QString& parentsWord)
{
    // Each control ends with the text trimmed, so the next control decides for itself whether it
    // starts on a new line or joins the previous one.
    for (QWidget* control : ChildControls(container)) {
        if (IsExactly<TPanel>(control)) {
            const QString caption = static_cast<TPanel*>(control)->Caption();
            if (!caption.trimmed().isEmpty())
                text = text.trimmed() + '\n' + caption + '\n';
            // The panel's own caption comes first and the texts of its children follow it.
            AppendControlTexts(control, text, compressed, parentsWord);
        } else if (IsExactly<TLabel>(control)) {
            const QString caption = static_cast<TLabel*>(control)->Caption();
            if (!caption.trimmed().isEmpty()) {
                text = text.trimmed() + '\n';
                QString line = caption;
                // A parents label loses its own breaks and gets the join mark instead, so its text
                // stays one line until the mark becomes a break at the end.
                if (caption.contains(parentsWord))
                    line = QString(caption).remove('\r').remove('\n') + JoinMark;
                // A caption starting with '+' continues the previous line after a space; for
                // example "+ 1990" after "Name" gives "Name + 1990".
                if (caption.startsWith('+'))
                    text = text.trimmed() + ' ' + line;
                else
                    text += line;
            }
        } else if (IsExactly<TMemo>(control)) {
            const QString memoText = static_cast<TMemo*>(control)->toPlainText().trimmed();
            // In the full copy every non-empty memo is taken; in the compressed one only a memo
            // that directly follows a separator.
            if (!memoText.isEmpty() && (!compressed || text.trimmed().endsWith(CopySeparator)))
                text = text.trimmed() + '\n' + memoText;
        }
        text = text.trimmed();
    }
}

// The font height of the program's drawing code: negative, the character
// height in pixels.
int32_t CharacterFontHeight(const QFont& font)
{
    TCanvas measure;
    // Qt reports a point size of -1 for a font set in pixels, so the pixel size is passed,
    // negated, as the drawing code's font height.
    if (font.pointSize() > 0)
        measure.SetFontSize(font.pointSize());
    else
        measure.SetFontHeight(-font.pixelSize());
    return measure.Font().Height;
}

// Asks for a number with the one-line input; false when the user cancelled
// or entered no number (then after a message).
bool AskNumber(int32_t& value, const char* captionKey, const char* captionText, const char* labelKey,
               const char* labelText, int32_t maxLength)
{
    // Anything but 1 from the input counts as cancelled; the allowed keys are digits, backspace
    // and return, and maxLength bounds the digits.
    if (GetStringFromUser(std::to_string(value), Tr("CommonTXT", captionKey, captionText).toStdString(),
                          Tr("CommonTXT", labelKey, labelText).toStdString(), maxLength, "0123456789\b\r") != 1)
        return false;
    // Without the input form the text is empty, which takes the same path as invalid input: a
    // message and false.
    const std::string text = frmGetAStringForm ? frmGetAStringForm->GetEnteredText() : std::string();
    int32_t entered = 0;
    // The whole text must parse: empty text, extra characters or a value outside int32_t all give
    // the message.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), entered);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        ShowInfoMessage(Tr("Errors", "ENoValidNumber", "Bitte geben Sie eine gültige Zahl ein!").toStdString());
        return false;
    }
    // Value is written only on success, so after a cancel or an error the caller's old number
    // stays.
    value = entered;
    return true;
}

} // namespace

// The loop never breaks and walks the list backwards, so the window that is kept is the first of
// the class in forward order; QPointer turns it null if the window is destroyed while the bar
// button is handled.
QWidget* TfrmSingleNameForm::OpenTargetWindow(const std::type_info& windowClass,
                                              const std::function<QWidget*()>& create, TWindowBarButton*& button)
{
    QPointer<QWidget> window;
    const std::vector<QWidget*> windows = ApplicationWindows().Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QWidget* const candidate = *it;
        if (candidate && typeid(*candidate) == windowClass)
            window = candidate;
    }
    // The button caption is the combo's current text, cut to 200 characters and trimmed.
    OpenWindowsBarButton(window, create, SheetWindowBar(), SheetWindowBarClick(), false, true,
                         cbxTop->currentText().left(200).trimmed(), button);
    // With a window found, the caption becomes the window's own caption followed by the shown
    // person's name.
    if (button && window)
        button->setText(OwnCaptionOf(window) + " " + GetShownPersonName());
    return window;
}

void TfrmSingleNameForm::btnAhnenListeClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.AncestorList)
        return;
    if (AskForKekNum) {
        if (!AskNumber(FirstKekuleNumber, "TStartKekNumCaption", "Die erste Kekulénummer...",
                       "TStartKekNumLabelCaption", "Die erste Kekulénummer:", 6))
            return;
        // A number from the input can be 0, which is not a valid first ancestor number, so it is
        // refused here.
        if (FirstKekuleNumber < 1) {
            ShowInfoMessage(Tr("Errors", "ENoValidNumber", "Bitte geben Sie eine gültige Zahl ein!").toStdString());
            return;
        }
    } else {
        FirstKekuleNumber = 1;
    }
    if (AskForMaxGen) {
        if (!AskNumber(MaxGenerations, "TMaxGenCaption", "Anzahl Generationen (inkl. Kinder!)...",
                       "TMaxGenLabelCaption", "Generationen (inkl. Kinder!):", 3))
            return;
    } else {
        MaxGenerations = 129;
    }
    if (AskForMinGen) {
        if (!AskNumber(MinGenerations, "TMinGenCaption", "Anzeigen ab Generationen (inkl. Kinder!) ...",
                       "TMinGenLabelCaption", "Anzeigen ab Generationen (inkl. Kinder!):", 3))
            return;
    } else {
        MinGenerations = 0;
    }
    // The generation count is clamped to 3..129 whether it was entered or defaulted;
    // MinGenerations is not checked.
    if (MaxGenerations > 129) {
        MaxGenerations = 129;
        ShowInfoMessage(Tr("Errors", "TMaxGenToBig",
                           "Die Anzahl der Generationen ist auf 129 beschränkt! \nDer Wert wurde angepasst.")
                            .toStdString());
    } else if (MaxGenerations < 3) {
        MaxGenerations = 3;
        ShowInfoMessage(Tr("Errors", "TMaxGenToSmall",
                           "Die Anzahl der Generationen muss mindesten 3 betragen! \nDer Wert wurde angepasst.")
                            .toStdString());
    }
    // Offset is 2 without a family and 1 with one family or one the user picked from several; a
    // negative choice cancels the list.
    TIntArray fams = famIds_;
    int32_t offset = 2;
    if (fams.size() > 1) {
        const int32_t chosen = SelectFamilyOfPerson(fams);
        if (chosen < 0)
            return;
        fams = {chosen};
        offset = 1;
    } else if (fams.size() == 1) {
        offset = 1;
    }
    // The generations counted from the shown person's own generation: the
    // generation of ancestor number n, less one, is the whole part of
    // log2(n), without floating point.
    const int32_t kekuleGenerations = KekuleGeneration(KekuleAdd(std::to_string(FirstKekuleNumber), "1")) - 1;
    // For example, first number 8, one family and 10 generations: 8+1 gives 9, floor(log2 9) is 3,
    // so 10+1+3 = 14 generations are passed.
    hooks.AncestorList(*this, fams, FirstKekuleNumber, MaxGenerations + offset + kekuleGenerations, MinGenerations);
}

void TfrmSingleNameForm::btnTreeViewClick()
{
    if (PersonSheetHooks().DescendantTree)
        PersonSheetHooks().DescendantTree(*this);
}

// The dialog offers up to 24 generations before and after; with a family one more generation
// before is passed to the clan tree.
void TfrmSingleNameForm::btnFamilyViewClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.ClanTree || !frmGetGenerationsForm)
        return;
    int32_t before = 0, after = 0;
    if (frmGetGenerationsForm->Execute(before, after, 24, 24) != 1)
        return;
    hooks.ClanTree(*this, famIds_.empty() ? before : before + 1, after);
}

// Each hook-driven button is enabled only when its hook is set; resize, print and both copy
// buttons are always enabled.
void TfrmSingleNameForm::ConnectCommands()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    btnDefault->setEnabled(static_cast<bool>(hooks.ChooseReopenedSheet));
    btnAhnenListe->setEnabled(static_cast<bool>(hooks.AncestorList));
    btnTreeView->setEnabled(static_cast<bool>(hooks.DescendantTree));
    btnFamilyView->setEnabled(static_cast<bool>(hooks.ClanTree));
    btnNiceView->setEnabled(static_cast<bool>(hooks.OrnamentalPicture));
    btnNiceViewEX->setEnabled(static_cast<bool>(hooks.HourglassPicture));
    for (TBitBtn* button : {btnResize, btnPrint, btnCopyGrid, btnCopyGridComp})
        button->setEnabled(true);
}

void TfrmSingleNameForm::btnShowMultiMediaClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.ShowPersonPictures)
        return;
    // Every person button of the sheet, a person shown twice included; the
    // gallery shows each object once.
    TIntArray persons;
    // The person buttons carry the person ID in Tag, as the edit and statistics commands read it.
    CollectControlTags(sbxContent, typeid(TBitBtn), persons);
    hooks.ShowPersonPictures(persons, famIds_);
}

void TfrmSingleNameForm::btnShowMultiMediaSourceClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    if (!hooks.ShowSourcePictures)
        return;
    QStringList sources;
    GetShownSources(sources);
    hooks.ShowSourcePictures(sources);
}

void TfrmSingleNameForm::btnDefaultClick()
{
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    // The hook must exist and return true before the layout is stored.
    if (!hooks.ChooseReopenedSheet || !hooks.ChooseReopenedSheet())
        return;
    const std::string space = TavloImport ? TavloImport->GetDataSpace() : std::string();
    // One layout file per data space in the system data directory.
    TIniFile ini(CoreSettings().SysdataDir + space + "_FORMS.INI");
    TIntArray fams;
    int32_t persId = 0;
    QString persName;
    QRect bounds;
    GetFormPlacement(fams, persId, persName, bounds);
    // One write of the whole file: a failure leaves the old layout whole.
    ini.BeginUpdate();
    // Both sections are cleared first, so a layout with fewer families leaves no stale numbered
    // keys behind.
    ini.EraseSection("SingleNameFAM");
    ini.EraseSection("SingleNameCOM");
    for (std::size_t i = 0; i < fams.size(); ++i)
        ini.WriteInteger("SingleNameFAM", std::to_string(i), fams[i]);
    ini.WriteInteger("SingleNameCOM", "PERS", persId);
    ini.WriteString("SingleNameCOM", "PERSNAME", persName.toStdString());
    if (!ini.EndUpdate())
        ShowInfoMessage(Tr("Errors", "RandomTestFailed",
                           "Die Daten in \"%s\" konnten nicht geschrieben werden! Bitte überprüfen Sie einen evtl. "
                           "bestehenden Schreibschutz und Ihre Schreibrechte!")
                            .replace(QStringLiteral("%s"), QString::fromStdString(ini.FileName()))
                            .toStdString());
}

void TfrmSingleNameForm::btnPrintClick()
{
    // The cut list holds every value from 2 to 1024.
    std::vector<int32_t> pageCuts;
    for (int32_t i = 2; i <= 1024; ++i)
        pageCuts.push_back(i);
    const std::unique_ptr<TPrinter> printer = ChoosePrinter(this, false);
    if (!printer)
        return;
    // The statistics and edit buttons beside the persons are not printed.
    SetChildControlsFlag<TBitBtn>(false, sbxContent);
    std::vector<std::string> log;
    bool printed = false;
    // A thrown exception ends in the log, so it reaches the same error report as a failed print.
    try {
        printed = PrintScrollBox(*sbxClient, printer.get(), std::string(), std::string(), pageCuts, PrintSmoothing,
                                 log, 1331);
    } catch (const std::exception& e) {
        log.push_back(e.what());
    }
    // The buttons come back after printing or an exception, unless the bars are hidden.
    SetChildControlsFlag<TBitBtn>(!hideBars_, sbxContent);
    if (!printed)
        ShowErrorReport(log);
}

// Heading collects the captions of the top-level panels, each followed by a separator line; text
// collects their contents, and the heading is put in front.
QString TfrmSingleNameForm::SheetCopyText(bool compressed) const
{
    const QString parentsWord = Tr("CommonTXT", "Eltern:", "Eltern :");
    QString heading;
    QString text;
    for (QWidget* child : ChildControls(sbxContent)) {
        if (IsExactly<TPanel>(child)) {
            const QString caption = static_cast<TPanel*>(child)->Caption();
            if (!caption.isEmpty())
                heading = heading.trimmed() + caption + '\n' + CopySeparator + '\n';
            AppendControlTexts(child, text, compressed, parentsWord);
        }
        // Once any text exists, a separator follows each direct child of the content, panel or
        // not.
        if (!text.trimmed().isEmpty())
            text += '\n' + CopySeparator;
    }
    text.replace(JoinMark, QStringLiteral("\n"));
    // A line that starts with '*' moves onto the previous line after a space.
    text.replace(QStringLiteral("\n*"), QStringLiteral(" *"));
    // A blank line before a separator is dropped, so "x\n\n----------" becomes "x\n----------".
    text.replace(QStringLiteral("\n\n") + CopySeparator, QStringLiteral("\n") + CopySeparator);
    return heading + text;
}

void TfrmSingleNameForm::btnCopyGridClick(TBitBtn* Sender)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The compressed copy is made only for the compressed-copy button; any other sender gets the
    // full text.
    const QString text = SheetCopyText(Sender == btnCopyGridComp);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    QApplication::restoreOverrideCursor();
    ShowInfoMessage(Tr("Common", "DataCopiedToClipboard", "Die Daten wurden in die Zwischenablage kopiert!")
                        .toStdString());
}

void TfrmSingleNameForm::btnEditClick(TBitBtn* Sender)
{
    // Tag holds the person ID; a missing sender or a zero tag is an unknown person.
    const int32_t persId = Sender ? static_cast<int32_t>(Sender->Tag) : 0;
    if (persId == 0) {
        ShowInfoMessage(
            Tr("Errors", "PersonUnknown", "Die Person ist unbekannt und kann nicht bearbeitet werden!").toStdString());
        return;
    }
    if (!TavloImport)
        return;
    const TPersonSheetHooks& hooks = PersonSheetHooks();
    // The hook, when set, decides about the keys; otherwise the current keyboard state must have
    // both Shift and Ctrl held.
    const bool shiftCtrl = hooks.ShiftAndCtrlDown
                               ? hooks.ShiftAndCtrlDown()
                               : QGuiApplication::queryKeyboardModifiers().testFlags(Qt::ShiftModifier |
                                                                                     Qt::ControlModifier);
    // With the GEDCOM switch and both keys held, the person's complete record is shown as text and
    // no editor opens.
    if (EditPersonViewGedCom && shiftCtrl && hooks.ShowCompleteData) {
        TStringObjectList lines;
        if (TavloImport->GetPersComplete(persId, lines)) {
            std::vector<std::string> texts;
            for (const TStringObjectItem& line : lines)
                texts.push_back(line.Text);
            std::vector<std::string> tags;
            hooks.ShowCompleteData(GedcomLinesToText(tags, texts));
        }
        return;
    }
    if (!hooks.EditPerson)
        return;
    // The count from before editing is compared afterwards: a selection from the editor asks for
    // focus, and otherwise a changed count asks for a refresh.
    const int32_t lineCount = TavloImport->DBFieldRecords();
    hooks.EditPerson(persId);
    const int32_t selected = hooks.EditorSelected ? hooks.EditorSelected() : 0;
    if (selected > 0)
        PostWindowMessage(this, WM_USER, EditorFocusWParam, EditorFocusLParam);
    else if (TavloImport->DBFieldRecords() != lineCount)
        PostWindowMessage(this, WM_USER, RefreshWParam, RefreshLParam);
}

void TfrmSingleNameForm::btnStatClick(TBitBtn* Sender)
{
    const int32_t persId = Sender ? static_cast<int32_t>(Sender->Tag) : 0;
    if (persId == 0) {
        ShowInfoMessage(Tr("Errors", "PersonUnknownStat", "Die Person ist unbekannt, keine Informationen verfügbar!")
                            .toStdString());
        return;
    }
    if (!TavloImport || !frmGetStatKindAndGenForm)
        return;
    TStatisticsRequest request;
    request.PersID = persId;
    // Ancestor and descendant generations are asked for in one dialog, up to 24 each; anything but
    // 1 cancels.
    if (frmGetStatKindAndGenForm->Execute(request.AncestorGenerations, request.DescendantGenerations, 24, 24) != 1)
        return;
    request.Detailed = frmGetStatKindAndGenForm->GetDetailedStatReport();
    request.Full = frmGetStatKindAndGenForm->GetSolidStatReport();
    request.Compressed = frmGetStatKindAndGenForm->GetSimpleStatReport();
    request.Language = NLSObject.GetLanguage();
    std::string text;
    // The report is shown only when building it succeeds.
    if (BuildPersonStatistics(*TavloImport, request, frmStammbaumProgressForm, text))
        ShowInfoMessage(text);
}

void TfrmSingleNameForm::btnResizeClick()
{
    CompactView = !CompactView;
    // The switch only flips here; the sheet is rebuilt when the posted refresh message is handled.
    PostWindowMessage(this, WM_USER, RefreshWParam, RefreshLParam);
}

bool TfrmSingleNameForm::FormMouseWheel(int wheelDelta, QPoint mousePos)
{
    const QPoint topLeft = sbxClient->mapToGlobal(QPoint(0, 0));
    const QPoint bottomRight = sbxClient->mapToGlobal(QPoint(sbxClient->width(), sbxClient->height()));
    // The wheel is taken only strictly inside the scroll area in global coordinates, edges
    // excluded; elsewhere false leaves it to other handlers.
    if (!(mousePos.x() > topLeft.x() && mousePos.y() > topLeft.y() && mousePos.x() < bottomRight.x() &&
          mousePos.y() < bottomRight.y()))
        return false;
    QScrollBar* bar = sbxClient->verticalScrollBar();
    // Integer division gives whole notches, so a delta under 120 scrolls nothing; with a height of
    // -13, a delta of 240 moves the bar by 2 * (-13 - 3) = -32, up the sheet.
    bar->setValue(bar->value() + (wheelDelta / 120) * (CharacterFontHeight(sbxClient->font()) - 3));
    return true;
}

} // namespace tavlo
