/*
 * Builds the family choice dialog and drives it: SelectFamily refills the list model from the
 * import interface on each call and then shows the dialog modally. A click in the list restarts a
 * 300 ms timer, and only when it fires does the preview fetch the selected family's data, so quick
 * clicks cost one lookup. The Auswählen button, a double click and Return or Enter in the list all
 * go through btnClientClientSelectOKClick, which records the witness and closes. done stops the
 * timer on every close it lets through.
 */
#include "editors/person/add_familie_form.h"

#include "core/gedcom_dates.h"
#include "editors/person/person_list_model.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

TfrmAddFamilieForm* frmAddFamilieForm = nullptr;

namespace {

// A modal result that done ignores, leaving the dialog open; every other result closes it.
constexpr int kRefusedResult = 8;
// Form name the alternative marriage captions are looked up under in the language texts, which is
// not this dialog's own object name.
const char* const kEditor = "frmEditPersonForm";

// Preview fields only display the selected family's data: disabled so nothing can be typed into
// them, and capped at 80 characters.
QLineEdit* PreviewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(80);
    edit->setEnabled(false);
    return edit;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    return label;
}

// With auto-default off, neither button becomes the dialog's default when it gets focus, so Return
// in the list reaches the event filter.
QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmAddFamilieForm::TfrmAddFamilieForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmAddFamilieForm");
    setWindowTitle("Familie auswählen");
    resize(958, 303);

    model_ = new TPersonListModel(this);
    lbxClientClient = new QListView(this);
    lbxClientClient->setObjectName("lbxClientClient");
    lbxClientClient->setModel(model_);
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxClientClient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbxClientClient->setUniformItemSizes(true);
    // The filter turns Return and Enter in the list into a selection; see eventFilter.
    lbxClientClient->installEventFilter(this);
    connect(lbxClientClient, &QListView::clicked, this, [this] { lbxClientClientClick(); });
    connect(lbxClientClient, &QListView::doubleClicked, this, [this] { btnClientClientSelectOKClick(); });

    auto* preview = new QWidget(this);
    auto* grid = new QGridLayout(preview);
    lblClientClientClientClient1Marr = Label(preview, "lblClientClientClientClient1Marr", "Hauptheirat :");
    lblClientClientClientClient2Marr = Label(preview, "lblClientClientClientClient2Marr", "Nebenheirat :");
    lblClientClientClientClientDiv = Label(preview, "lblClientClientClientClientDiv", "Scheidung :");
    lblClientClientClientClient1In = Label(preview, "lblClientClientClientClient1In", "in");
    lblClientClientClientClient2In = Label(preview, "lblClientClientClientClient2In", "in");
    lblClientClientClientClientDivIn = Label(preview, "lblClientClientClientClientDivIn", "in");
    edtClientClientClientClientMarr1Date = PreviewEdit(preview, "edtClientClientClientClientMarr1Date");
    edtClientClientClientClientMarr1Loc = PreviewEdit(preview, "edtClientClientClientClientMarr1Loc");
    edtClientClientClientClientMarr2Date = PreviewEdit(preview, "edtClientClientClientClientMarr2Date");
    edtClientClientClientClientMarr2Loc = PreviewEdit(preview, "edtClientClientClientClientMarr2Loc");
    edtClientClientClientClientDivDate = PreviewEdit(preview, "edtClientClientClientClientDivDate");
    edtClientClientClientClientDivLoc = PreviewEdit(preview, "edtClientClientClientClientDivLoc");
    QLabel* labels[] = {lblClientClientClientClient1Marr, lblClientClientClientClient2Marr,
                        lblClientClientClientClientDiv};
    QLabel* ins[] = {lblClientClientClientClient1In, lblClientClientClientClient2In, lblClientClientClientClientDivIn};
    QLineEdit* dates[] = {edtClientClientClientClientMarr1Date, edtClientClientClientClientMarr2Date,
                          edtClientClientClientClientDivDate};
    QLineEdit* places[] = {edtClientClientClientClientMarr1Loc, edtClientClientClientClientMarr2Loc,
                           edtClientClientClientClientDivLoc};
    // Three preview rows (first marriage, second marriage, divorce), each laid out as caption,
    // date, "in", place.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(dates[i], i, 1);
        grid->addWidget(ins[i], i, 2);
        grid->addWidget(places[i], i, 3);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    // The empty row 3 takes the spare height, which pushes the select button in row 4 to the
    // bottom.
    grid->setRowStretch(3, 1);

    btnClientClientSelectOK = Button(preview, "btnClientClientSelectOK", "Auswählen");
    grid->addWidget(btnClientClientSelectOK, 4, 3, Qt::AlignRight);
    connect(btnClientClientSelectOK, &QPushButton::clicked, this, [this] { btnClientClientSelectOKClick(); });

    btnClientBottomCancel = Button(this, "btnClientBottomCancel", "Abbruch");
    connect(btnClientBottomCancel, &QPushButton::clicked, this, [this] { done(Rejected); });

    timSelTimer = new QTimer(this);
    timSelTimer->setObjectName("timSelTimer");
    // A 300 ms pause after a click before the preview loads; the handler stops the timer, so each
    // start gives exactly one preview.
    timSelTimer->setInterval(300);
    connect(timSelTimer, &QTimer::timeout, this, [this] { timSelTimerTimer(); });

    auto* body = new QHBoxLayout;
    body->addWidget(lbxClientClient, 1);
    body->addWidget(preview, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClientBottomCancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(body, 1);
    column->addLayout(bottom);
}

void TfrmAddFamilieForm::SelectFamily(int32_t persID, int32_t firstYear, int32_t lastYear,
                                      const TStringObjectList& exclude)
{
    NLSObject.TranslateForm(this);
    QFont windowFont = font();
    // Font size from the program setting, at least 1 point, so a zero or negative setting cannot
    // give an invalid font.
    windowFont.setPointSize(std::max(1, BasicFontSize));
    setFont(windowFont);
    FPersID = persID;
    // Both are emptied first; without ClearPreview, an empty list would still show the family
    // previewed on the previous call.
    model_->SetEntries({});
    ClearPreview();
    // Caption variants from the settings. With AlwaysMarried2Assigned, both marriage rows read as
    // a connection; otherwise, with MainSecondMarried2Married, both read as a plain marriage. With
    // neither set, the captions stay as they are.
    if (AlwaysMarried2Assigned) {
        lblClientClientClientClient1Marr->setText(QString::fromStdString(NLSObject.GetText(
            kEditor, "lblClientBottomClientClientClientDateLocClient1MarrALT", "Verbindung :")));
        lblClientClientClientClient2Marr->setText(QString::fromStdString(NLSObject.GetText(
            kEditor, "lblClientBottomClientClientClientDateLocClient2MarrALT", "Verbindung :")));
    } else if (MainSecondMarried2Married) {
        lblClientClientClientClient1Marr->setText(QString::fromStdString(
            NLSObject.GetText(kEditor, "lblClientBottomClientClientClientDateLocClient1MarrSIMP", "Heirat :")));
        lblClientClientClientClient2Marr->setText(QString::fromStdString(
            NLSObject.GetText(kEditor, "lblClientBottomClientClientClientDateLocClient2MarrSIMP", "Heirat :")));
    }
    TStringObjectList families;
    TavloImport->GetAllFamilies(families, firstYear, lastYear, SwitchParents);
    std::vector<TPersonListEntry> entries = SortedPersonEntries(families);
    // Families whose IDs appear in exclude are removed after sorting, so the remaining order is
    // kept.
    ExcludePersonEntries(entries, exclude);
    model_->SetEntries(std::move(entries));
    const bool any = model_->Count() > 0;
    // With no entries the button is disabled, but Return in the empty list still reaches the
    // handler, which then closes without recording anything.
    btnClientClientSelectOK->setEnabled(any);
    // The first entry selected, its preview a moment later.
    if (any) {
        lbxClientClient->setCurrentIndex(model_->index(0));
        timSelTimer->start();
    }
    ShowModal();
}

int32_t TfrmAddFamilieForm::SelectedFamily() const
{
    const QModelIndex current = lbxClientClient->currentIndex();
    // A current index alone is not enough: the view can keep a current row after its selection is
    // cleared, and that row must not count as chosen.
    if (!current.isValid() || !lbxClientClient->selectionModel()->isSelected(current))
        return 0;
    return model_->ID(current.row());
}

void TfrmAddFamilieForm::btnClientClientSelectOKClick()
{
    // The dialog closes as accepted even with nothing selected; a witness for FPersID is recorded
    // only for a non-zero family ID.
    if (const int32_t famID = SelectedFamily(); famID != 0)
        TavloImport->AddWitnessToFam(famID, FPersID);
    done(Accepted);
}

void TfrmAddFamilieForm::lbxClientClientClick()
{
    // Restarting on each click makes the preview wait until 300 ms after the last click.
    timSelTimer->stop();
    timSelTimer->start();
}

void TfrmAddFamilieForm::timSelTimerTimer()
{
    // The timer repeats on its own, so stopping it here makes it fire once per start.
    timSelTimer->stop();
    const int32_t famID = SelectedFamily();
    // With no selection, the previous preview stays as it is.
    if (famID == 0)
        return;
    TFamDataRec family;
    TavloImport->GetFamData(famID, family, false);
    edtClientClientClientClientMarr1Date->setText(QString::fromStdString(InternalDateToDisplay(family.MarrDate, false)));
    edtClientClientClientClientMarr2Date->setText(
        QString::fromStdString(InternalDateToDisplay(family.MarrDate2, false)));
    edtClientClientClientClientDivDate->setText(QString::fromStdString(InternalDateToDisplay(family.DivDate, false)));
    edtClientClientClientClientMarr1Loc->setText(QString::fromStdString(family.MarrPlace));
    edtClientClientClientClientMarr2Loc->setText(QString::fromStdString(family.MarrPlace2));
    edtClientClientClientClientDivLoc->setText(QString::fromStdString(family.DivPlace));
    // Places can be longer than the field; putting the cursor at 0 shows their start rather than
    // their end.
    for (QLineEdit* edit : {edtClientClientClientClientMarr1Loc, edtClientClientClientClientMarr2Loc,
                            edtClientClientClientClientDivLoc})
        edit->setCursorPosition(0);
}

void TfrmAddFamilieForm::ClearPreview()
{
    for (QLineEdit* edit : {edtClientClientClientClientMarr1Date, edtClientClientClientClientMarr1Loc,
                            edtClientClientClientClientMarr2Date, edtClientClientClientClientMarr2Loc,
                            edtClientClientClientClientDivDate, edtClientClientClientClientDivLoc})
        edit->clear();
}

void TfrmAddFamilieForm::FormShow()
{
    lbxClientClient->setFocus();
}

void TfrmAddFamilieForm::showEvent(QShowEvent* event)
{
    TModalDialog::showEvent(event);
    FormShow();
}

bool TfrmAddFamilieForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter in the list are taken: they act like the select button and are
    // consumed, so the dialog does not handle them a second time.
    if (watched == lbxClientClient && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnClientClientSelectOKClick();
            return true;
        }
    }
    return TModalDialog::eventFilter(watched, event);
}

void TfrmAddFamilieForm::done(int result)
{
    if (result == kRefusedResult)
        return;
    // Stopped so a pending preview does not load after the dialog has closed.
    timSelTimer->stop();
    TModalDialog::done(result);
}

} // namespace tavlo
