#include "editors/person/sel_person_form.h"

#include "editors/person/person_pick_panel.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

TfrmSelPersonForm* frmSelPersonForm = nullptr;

namespace {

// A modal result that no handler of the window sets; a close request while
// it stands is refused, as in every small dialog of the program.
constexpr int kRefusedResult = 8;

// The hourglass while a long list is narrowed; the previous cursor comes
// back on every way out.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TfrmSelPersonForm::TfrmSelPersonForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmSelPersonForm");
    setWindowTitle(QString::fromUtf8("Person auswählen"));

    pnlClientClientClient = new TPersonPickPanel(this);
    connect(pnlClientClientClient, &TPersonPickPanel::SelectRequested, this,
            [this] { btnClientClientSelectOKClick(); });
    // This window's filter step adds the hourglass around the panel's.
    QTimer* filterTimer = pnlClientClientClient->timFilter;
    disconnect(filterTimer, &QTimer::timeout, pnlClientClientClient, nullptr);
    connect(filterTimer, &QTimer::timeout, this, [this] { timFilterTimer(); });

    pnlClientBottom = new QWidget(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", QString::fromUtf8("Abbruch"), mrCancel);
    QHBoxLayout* bar = ButtonRow({btnClientBottomCancel});
    bar->setContentsMargins(0, 0, 0, 0);
    pnlClientBottom->setLayout(bar);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlClientClientClient, 1);
    layout->addWidget(separator);
    layout->addWidget(pnlClientBottom);
    resize(900, 520);
}

int TfrmSelPersonForm::SelectPerson(int32_t& PersonID, const TStringObjectList& Names)
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    TPersonPickPanel* pick = pnlClientClientClient;
    pick->SetSharedList(FSorted.Sorted(Names));
    pick->SelectFirst();
    pick->KeepAllPersons();
    // The filter of the previous opening applies at once.
    timFilterTimer();
    const int result = ShowModal();
    PersonID = FSelectedID;
    return result;
}

void TfrmSelPersonForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    FormShow();
}

void TfrmSelPersonForm::FormShow()
{
    pnlClientClientClient->lbxClientClient->setFocus();
}

void TfrmSelPersonForm::timFilterTimer()
{
    const TWaitCursor wait;
    pnlClientClientClient->timFilterTimer();
}

void TfrmSelPersonForm::btnClientClientSelectOKClick()
{
    // With no entry selected (an empty or emptied list) there is nobody to
    // hand back; the window stays open until a choice or a cancel.
    if (!pnlClientClientClient->HasSelection())
        return;
    FSelectedID = pnlClientClientClient->SelectedID();
    done(QDialog::Accepted);
}

void TfrmSelPersonForm::done(int result)
{
    if (result == kRefusedResult)
        return;
    pnlClientClientClient->ClearAllPersons();
    TModalDialog::done(result);
}

} // namespace tavlo
