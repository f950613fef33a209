#include "services/my_message_dlg_form.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/sort_keys.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_placement.h"
#include "services/message_box_hook.h"
#include "services/modal_dialog.h"
#include "services/var_const_type.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tavlo {

TfrmMyMessageDLGForm* frmMyMessageDLGForm = nullptr;

namespace {

constexpr int FirstHeight = 144;
constexpr int HeightStep = 19;
constexpr int MaxGrowHeight = 450;

struct TButtonKind {
    TMsgDlgButtons Bit;
    const char* Key;
    const char* Caption;
    QStyle::StandardPixmap Glyph;
    int Result;
};

// The order in which the buttons appear.
constexpr TButtonKind ButtonKinds[] = {
    {mbYes, "MsgYes", "Ja", QStyle::SP_DialogYesButton, mrYes},
    {mbNo, "MsgNo", "Nein", QStyle::SP_DialogNoButton, mrNo},
    {mbOK, "MsgOk", "OK", QStyle::SP_DialogOkButton, mrOk},
    {mbCancel, "MsgCancel", "Abbruch", QStyle::SP_DialogCancelButton, mrCancel},
    {mbHelp, "MsgHelp", "Hilfe", QStyle::SP_DialogHelpButton, mrNone},
    {mbAbort, "MsgAbort", "Abbruch", QStyle::SP_DialogAbortButton, mrAbort},
    {mbRetry, "MsgRetry", "Wiederholen", QStyle::SP_DialogRetryButton, mrRetry},
    {mbIgnore, "MsgIgnore", "Ignorieren", QStyle::SP_DialogIgnoreButton, mrIgnore},
    {mbAll, "MsgAll", "Alle", QStyle::SP_DialogYesToAllButton, mrAll},
};

QString Text(const char* section, const char* key, const char* defaultText)
{
    return QString::fromStdString(GetText(section, key, defaultText));
}

std::string KindTitle(uint8_t kind)
{
    switch (kind) {
    case mtWarning:
        return GetText("MessageType", "mtWarning", "Warnung!");
    case mtError:
        return GetText("MessageType", "mtError", "Fehler!");
    case mtInformation:
        return GetText("MessageType", "mtInformation", "Information");
    case mtConfirmation:
        return GetText("MessageType", "mtConfirmation", "Frage");
    default:
        return {};
    }
}

// Icon index of a kind in imlIcons; -1 for none.
int KindIcon(uint8_t kind)
{
    switch (kind) {
    case mtWarning:
        return 2;
    case mtError:
        return 3;
    case mtInformation:
        return 0;
    case mtConfirmation:
        return 1;
    default:
        return -1;
    }
}

void SetMessageBoxOpen(bool open)
{
    MessageBoxOpen = open;
}

int RunMessageBox(const std::string& title, const std::string& text, uint8_t kind, TMsgDlgButtons buttons,
                  bool withCheckBox, bool& flag, bool white)
{
    auto form = std::make_unique<TfrmMyMessageDLGForm>(QApplication::activeWindow());
    frmMyMessageDLGForm = form.get();
    struct TClear {
        ~TClear() { frmMyMessageDLGForm = nullptr; }
    } clear;
    if (white) {
        QPalette palette = form->palette();
        palette.setColor(QPalette::Window, Qt::white);
        form->setPalette(palette);
        form->setAutoFillBackground(true);
    }
    return BuildMessageDialog(form.get(), title, text, kind, buttons, withCheckBox, flag);
}

} // namespace

TfrmMyMessageDLGForm::TfrmMyMessageDLGForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmMyMessageDLGForm");
    setWindowModality(Qt::ApplicationModal);

    pnlClient = new QFrame(this);
    pnlClient->setObjectName("pnlClient");
    auto* clientLayout = new QHBoxLayout(pnlClient);
    clientLayout->setContentsMargins(6, 6, 6, 6);
    clientLayout->setSpacing(0);

    pnlLeft = new QFrame(pnlClient);
    pnlLeft->setObjectName("pnlLeft");
    pnlLeft->setFixedWidth(58);
    Image = new QLabel(pnlLeft);
    Image->setObjectName("Image");
    Image->setGeometry(8, 8, 36, 36);
    Image->setAttribute(Qt::WA_TranslucentBackground);
    clientLayout->addWidget(pnlLeft);

    Memo = new QPlainTextEdit(pnlClient);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setBackgroundVisible(false);
    Memo->viewport()->setAutoFillBackground(false);
    Memo->setStyleSheet("QPlainTextEdit { background: transparent; }");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text wraps at the window's width; a word longer than a line (a
    // path, an address) breaks where it must, so no line needs scrolling.
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->document()->setDocumentMargin(0);
    QFont memoFont("Segoe UI");
    memoFont.setPixelSize(13);
    Memo->setFont(memoFont);
    clientLayout->addWidget(Memo, 1);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setFrameShape(QFrame::Panel);
    pnlBottom->setFrameShadow(QFrame::Sunken);
    pnlBottom->setFixedHeight(38);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(pnlBottom);

    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion,
                                            QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    for (QStyle::StandardPixmap icon : icons)
        imlIcons.append(style()->standardIcon(icon).pixmap(36, 36));

    resize(540, FirstHeight);
    layout->activate();
}

int TfrmMyMessageDLGForm::DisplayedLineCount() const
{
    QTextDocument* doc = Memo->document();
    QAbstractTextDocumentLayout* docLayout = doc->documentLayout();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        docLayout->blockBoundingRect(block); // lays the block out when it is not yet
        lines += block.layout() ? block.layout()->lineCount() : 1;
    }
    return lines;
}

int TfrmMyMessageDLGForm::LineCountAt(qreal width) const
{
    // The memo's own layout learns its width only once the memo is shown;
    // the same blocks, option and font laid out here give the lines it will
    // show at that width.
    const QTextDocument* doc = Memo->document();
    return WrappedLineCount(*doc, doc->defaultFont(), doc->defaultTextOption(), width);
}

void TfrmMyMessageDLGForm::LayOutHidden()
{
    // A hidden window's layouts place nothing before it shows: the panels
    // and the memo are placed here, so that their sizes can be read.
    layout()->setGeometry(rect());
    pnlClient->layout()->setGeometry(pnlClient->rect());
}

void TfrmMyMessageDLGForm::SizeToText()
{
    if (sizing_)
        return;
    sizing_ = true;
    struct TClear {
        bool& mark;
        ~TClear() { mark = false; }
    } clear{sizing_};
    const int h = GetTextHeight(*Memo);
    if (isVisible()) {
        // Once shown, the window manager has the last word on the size: the
        // window is not grown again (a grow it refused, or cut at the
        // screen's edge, left lines out of sight without a way to them), the
        // memo scrolls where it shows fewer lines than the text has.
        if (Memo->height() < h * DisplayedLineCount())
            Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        sized_ = true;
        return;
    }
    // Before the window shows, so that the window manager frames it at its
    // final size and it is placed on the screen whole. The steps are those
    // the box always grew in; it never grows past the screen.
    resize(width(), FirstHeight);
    LayOutHidden();
    const int around = height() - Memo->height();
    const int lines = LineCountAt(Memo->width() - 2 * Memo->frameWidth());
    const QMargins frame = FrameMargins(this);
    const int screenHeight = AvailableScreenArea(this).height() - frame.top() - frame.bottom();
    int target = FirstHeight;
    while (target - around < h * lines && target < MaxGrowHeight)
        target += HeightStep;
    const bool scrolls = target >= MaxGrowHeight || target > screenHeight;
    target = std::max(std::min(target, screenHeight), minimumSizeHint().height());
    resize(width(), target);
    LayOutHidden();
    if (scrolls)
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sized_ = true;
}

bool TfrmMyMessageDLGForm::event(QEvent* e)
{
    // Once the window manager has framed the window, the memo's own layout
    // tells whether every line shows.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { SizeToText(); });
    return QDialog::event(e);
}

void TfrmMyMessageDLGForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Some platforms (offscreen, some window managers) activate late or
    // never; the check runs at the showing as well.
    QTimer::singleShot(0, this, [this] { SizeToText(); });
}

void TfrmMyMessageDLGForm::reject()
{
    done(mrCancel);
}

int32_t CountMessageButtons(TMsgDlgButtons buttons, bool withCheckBox)
{
    int32_t count = 0;
    for (const TButtonKind& kind : ButtonKinds)
        if (buttons & kind.Bit)
            ++count;
    return withCheckBox ? count + 2 : count;
}

int16_t BuildMessageDialog(TfrmMyMessageDLGForm* form, const std::string& title, const std::string& text,
                           uint8_t kind, TMsgDlgButtons buttons, bool withCheckBox, bool& flag)
{
    SetMessageBoxOpen(true);
    struct TClose {
        ~TClose() { SetMessageBoxOpen(false); }
    } close;

    // A box without a button could not be closed but by its close box, and
    // the button width below would divide by zero.
    if (CountMessageButtons(buttons, withCheckBox) == 0)
        buttons = mbOK;

    TMessageBoxRequest request{title, text, kind, buttons, withCheckBox, flag};
    if (std::optional<int> answer = AskMessageBoxHook(request)) {
        flag = withCheckBox ? request.CheckBoxState : true;
        return static_cast<int16_t>(*answer);
    }

    const int icon = KindIcon(kind);
    form->Image->setPixmap(icon >= 0 ? form->imlIcons.value(icon) : QPixmap());
    form->setWindowTitle(QString::fromStdString(title));
    form->Memo->clear();
    form->Memo->setPlainText(QString::fromStdString(text));

    // Set before the layout so the buttons are measured in the final font.
    ApplyBasicFontSize(form);

    const int W = form->pnlBottom->contentsRect().width();
    const int n = CountMessageButtons(buttons, withCheckBox);
    const int w = W / n - 8;
    int x = 4;
    int rowHeight = 30;
    QPushButton* first = nullptr;
    for (const TButtonKind& kindOfButton : ButtonKinds) {
        if (!(buttons & kindOfButton.Bit))
            continue;
        auto* button = new QPushButton(form->pnlBottom);
        button->setObjectName(kindOfButton.Key);
        button->setText(Text("MessageButtons", kindOfButton.Key, kindOfButton.Caption));
        button->setIcon(form->style()->standardIcon(kindOfButton.Glyph));
        button->setAutoDefault(false);
        rowHeight = std::max(rowHeight, button->sizeHint().height());
        button->setGeometry(x, 4, w, 30);
        const int result = kindOfButton.Result;
        QObject::connect(button, &QPushButton::clicked, form, [form, result] {
            if (result != mrNone)
                form->done(result);
        });
        if (!first)
            first = button;
        x += w + 8;
    }
    QCheckBox* checkBox = nullptr;
    if (withCheckBox) {
        checkBox = new QCheckBox(form->pnlBottom);
        checkBox->setObjectName("AskAgain");
        checkBox->setText(Text("MessageButtons", "AskAgain", "Frage/Hinweis erneut anzeigen?"));
        checkBox->setChecked(flag);
        rowHeight = std::max(rowHeight, checkBox->sizeHint().height());
        checkBox->setGeometry(x, 4, 2 * w, 30);
    }
    // A larger basic font makes the row taller rather than clipping captions.
    if (rowHeight > 30) {
        for (QWidget* child : form->pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFixedHeight(rowHeight);
        form->pnlBottom->setFixedHeight(rowHeight + 8);
    }
    if (first)
        first->setFocus();

    form->SizeToText();
    const int result = form->exec();
    flag = checkBox ? checkBox->isChecked() : true;
    return static_cast<int16_t>(result);
}

int ShowInfoMessage(const std::string& text, QApplication*)
{
    bool flag = true;
    return RunMessageBox(KindTitle(mtInformation), text, mtInformation, mbOK, false, flag, false);
}

int ShowMessageDialog(const std::string& text, uint8_t kind, TMsgDlgButtons buttons, QApplication*)
{
    bool flag = true;
    return RunMessageBox(KindTitle(kind), text, kind, buttons, false, flag, false);
}

void ShowInfoMessageOnce(const std::string& text, QApplication*, bool showByDefault, bool alwaysShow)
{
    const std::string iniName = CoreSettings().SysdataDir + "DEFAULTS.INI";
    const std::string key = TextChecksum(text);
    bool showAgain = TIniFile(iniName).ReadBool("MessageAgain", key, showByDefault);
    if (!showAgain && !alwaysShow)
        return;
    RunMessageBox(KindTitle(mtInformation), text, mtInformation, mbOK, true, showAgain, false);
    TIniFile ini(iniName);
    ini.WriteBool("MessageAgain", key, showAgain);
    ini.UpdateFile();
}

int ShowMakerInfoMessage(const std::string& text, QApplication*)
{
    bool flag = true;
    return RunMessageBox(GetText("MessageType", "mtQuornlabInformation", "*** Information von Quornlab ***"), text,
                         mtInformation, mbOK, false, flag, true);
}

void InstallInfoMessageSink()
{
    SetInfoMessageSink([](const std::string& text) { ShowInfoMessage(text); });
}

} // namespace tavlo
