/*
 * Builds the person search dialog and keeps a prepared copy of its criteria in step with the
 * controls. Every line edit, comparison list and radio button reports its changes to
 * CriteriaChanged. That method reads all controls and replaces FCriteria, so PersonMatches works
 * only from that snapshot. The comparison lists stay empty until the first showing, when FormPaint
 * translates the form, fills them and rebuilds the criteria. OK checks three date fields before it
 * accepts. Enter in any watched control takes the same path through edtAllKeyPress, and leaving an
 * event date field checks its date.
 */
#include "editors/person/search_person_form.h"

#include "core/date_format.h"
#include "core/date_time.h"
#include "core/ui/date_edit.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

// The program-wide instance. Being a QPointer, it reads as null once the dialog object is
// destroyed.
QPointer<TfrmSearchPersonForm> frmSearchPersonForm;

namespace {

// The maximum length of each limited line edit; only the occupation field is made without it.
constexpr int kFieldLength = 80;
// A modal result that no handler of the window sets; a close request while
// it stands is refused, as in every small dialog of the program.
constexpr int kRefusedResult = 8;

// Only the index equal to tcExact gives an exact comparison. Any other index gives similar,
// including -1 from a list that FormPaint has not filled yet.
TTextComparison TextComparisonOf(const QComboBox* list)
{
    return list->currentIndex() == tcExact ? tcExact : tcSimilar;
}

// Indexes equal to dcBefore or dcAfter select those comparisons. Any other index falls back to
// exact, including -1 from an unfilled list.
TDateComparison DateComparisonOf(const QComboBox* list)
{
    const int index = list->currentIndex();
    return index == dcBefore ? dcBefore : index == dcAfter ? dcAfter : dcExact;
}

} // namespace

// Each control comes from a small factory, so every input is named for translation lookup, watched
// by eventFilter and wired to CriteriaChanged. The layout is assembled next, and FormCreate runs
// last, once btnOK exists.
TfrmSearchPersonForm::TfrmSearchPersonForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmSearchPersonForm");
    setWindowTitle(QString::fromUtf8("Personen suchen"));

    const auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(name);
        return l;
    };
    // Line edits report every text change to CriteriaChanged, including text set by code such as
    // the quick last-change buttons.
    const auto edit = [this](const char* name, bool limited) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (limited)
            e->setMaxLength(kFieldLength);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] { CriteriaChanged(); });
        return e;
    };
    // Lists are not editable, so their index is their only state. currentIndexChanged also fires
    // while FormPaint clears and refills them.
    const auto list = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(false);
        c->installEventFilter(this);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { CriteriaChanged(); });
        return c;
    };
    // With auto-default off, a focused button does not become the dialog's default. Enter in a
    // field is then handled only by the event filter.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    // Radio buttons made here share the dialog as parent, so Qt's auto-exclusivity puts them in
    // one group.
    const auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(name);
        r->installEventFilter(this);
        connect(r, &QRadioButton::toggled, this, [this] { CriteriaChanged(); });
        return r;
    };

    edtClientClientVorName = edit("edtClientClientVorName", true);
    cbxClientClientVorName = list("cbxClientClientVorName");
    edtClientClientNachName = edit("edtClientClientNachName", true);
    cbxClientClientNachName = list("cbxClientClientNachName");
    edtClientClientGeburtDate = edit("edtClientClientGeburtDate", true);
    cbxClientClientGeburtDate = list("cbxClientClientGeburtDate");
    edtClientClientGeburtOrt = edit("edtClientClientGeburtOrt", true);
    cbxClientClientGeburtOrt = list("cbxClientClientGeburtOrt");
    edtClientClientTaufDate = edit("edtClientClientTaufDate", true);
    cbxClientClientTaufDate = list("cbxClientClientTaufDate");
    edtClientClientTaufOrt = edit("edtClientClientTaufOrt", true);
    cbxClientClientTaufOrt = list("cbxClientClientTaufOrt");
    edtClientClientTodDate = edit("edtClientClientTodDate", true);
    cbxClientClientTodDate = list("cbxClientClientTodDate");
    edtClientClientTodOrt = edit("edtClientClientTodOrt", true);
    cbxClientClientTodOrt = list("cbxClientClientTodOrt");
    edtClientClientBegrDate = edit("edtClientClientBegrDate", true);
    cbxClientClientBegrDate = list("cbxClientClientBegrDate");
    edtClientClientBegrOrt = edit("edtClientClientBegrOrt", true);
    cbxClientClientBegrOrt = list("cbxClientClientBegrOrt");
    edtClientClientBeruf = edit("edtClientClientBeruf", false);
    cbxClientClientBeruf = list("cbxClientClientBeruf");
    edtClientClientLastChangedDate = edit("edtClientClientLastChangedDate", true);
    cbxClientClientLastChangedDate = list("cbxClientClientLastChangedDate");

    btnClientClientLastChangedDateToDay = button("btnClientClientLastChangedDateToDay", "Heute geändert");
    btnClientClientLastChangedDateYesterday = button("btnClientClientLastChangedDateYesterday", "Seit gestern geändert");
    btnClientClientLastChangedDateLastWeek =
        button("btnClientClientLastChangedDateLastWeek", "Seit letzter Woche geändert");
    btnClientClientLastChangedDateLastMonth =
        button("btnClientClientLastChangedDateLastMonth", "Seit letztem Monat geändert");
    // Each button passes itself, so one handler can tell which period was chosen.
    for (QPushButton* b : {btnClientClientLastChangedDateToDay, btnClientClientLastChangedDateYesterday,
                           btnClientClientLastChangedDateLastWeek, btnClientClientLastChangedDateLastMonth})
        connect(b, &QPushButton::clicked, this, [this, b] { btnClientClientLastChangedDateClick(b); });

    rbtClientClientGeschlechtM = radio("rbtClientClientGeschlechtM", "Männlich");
    rbtClientClientGeschlechtF = radio("rbtClientClientGeschlechtF", "Weiblich");
    rbtClientClientGeschlechtN = radio("rbtClientClientGeschlechtN", "Unbestimmt");
    rbtClientClientGeschlechtE = radio("rbtClientClientGeschlechtE", "Alle");
    // Presetting "Alle" leaves sex unrestricted. The toggled signal fires, but CriteriaChanged
    // returns at once because btnOK is still null.
    rbtClientClientGeschlechtE->setChecked(true);

    auto* grid = new QGridLayout;
    // Text values span columns 1 to 4, so they line up with the date and place fields of the event
    // rows.
    const auto textRow = [&](int row, QLabel* caption, QLineEdit* value, QComboBox* comparison) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1, 1, 4);
        grid->addWidget(comparison, row, 5);
    };
    // Each event row uses six columns: caption, date, date comparison, "in", place and place
    // comparison.
    const auto eventRow = [&](int row, QLabel* caption, QLineEdit* date, QComboBox* dateList, QLabel* in,
                              QLineEdit* place, QComboBox* placeList) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(date, row, 1);
        grid->addWidget(dateList, row, 2);
        grid->addWidget(in, row, 3);
        grid->addWidget(place, row, 4);
        grid->addWidget(placeList, row, 5);
    };
    textRow(0, label("lblClientClientVorName", "Vorname :"), edtClientClientVorName, cbxClientClientVorName);
    textRow(1, label("lblClientClientNachName", "Nachname :"), edtClientClientNachName, cbxClientClientNachName);
    eventRow(2, label("lblClientClientGeburt", "Geburt :"), edtClientClientGeburtDate, cbxClientClientGeburtDate,
             label("lblClientClientGeburtIn", "in"), edtClientClientGeburtOrt, cbxClientClientGeburtOrt);
    eventRow(3, label("lblClientClientTaufe", "Taufe :"), edtClientClientTaufDate, cbxClientClientTaufDate,
             label("lblClientClientTaufeIn", "in"), edtClientClientTaufOrt, cbxClientClientTaufOrt);
    eventRow(4, label("lblClientClientTod", "Tod :"), edtClientClientTodDate, cbxClientClientTodDate,
             label("lblClientClientTodIn", "in"), edtClientClientTodOrt, cbxClientClientTodOrt);
    eventRow(5, label("lblClientClientBegr", "Begräbnis :"), edtClientClientBegrDate, cbxClientClientBegrDate,
             label("lblClientClientBegrIn", "in"), edtClientClientBegrOrt, cbxClientClientBegrOrt);
    textRow(6, label("lblClientClientBeruf", "Beruf :"), edtClientClientBeruf, cbxClientClientBeruf);
    grid->addWidget(label("lblClientClientLastChangedDate", "Letzte Änderung :"), 7, 0);
    grid->addWidget(edtClientClientLastChangedDate, 7, 1);
    grid->addWidget(cbxClientClientLastChangedDate, 7, 2);
    auto* changeButtons = new QGridLayout;
    changeButtons->addWidget(btnClientClientLastChangedDateToDay, 0, 0);
    changeButtons->addWidget(btnClientClientLastChangedDateYesterday, 0, 1);
    changeButtons->addWidget(btnClientClientLastChangedDateLastWeek, 1, 0);
    changeButtons->addWidget(btnClientClientLastChangedDateLastMonth, 1, 1);
    // The quick buttons take grid rows 7 and 8 across columns 3 to 5, which is why the sex row
    // starts at row 9.
    grid->addLayout(changeButtons, 7, 3, 2, 3);
    grid->addWidget(label("lblClientClientGeschlecht", "Geschlecht :"), 9, 0);
    auto* sexRow = new QHBoxLayout;
    for (QRadioButton* r : {rbtClientClientGeschlechtM, rbtClientClientGeschlechtF, rbtClientClientGeschlechtN,
                            rbtClientClientGeschlechtE})
        sexRow->addWidget(r);
    sexRow->addStretch(1);
    grid->addLayout(sexRow, 9, 1, 1, 5);
    // The spare width goes to the date and text column and to the place column, with the places
    // taking twice as much.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);

    // The lower panel: how the criteria combine. Its radio buttons form a
    // group of their own, apart from the sex buttons.
    auto* pnlClientBottom = new QFrame(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    pnlClientBottom->setFrameShape(QFrame::StyledPanel);
    rbtClientBottomOneIsEnough = new QRadioButton(QString::fromUtf8("Ein erfülltes Kriterium genügt"), pnlClientBottom);
    rbtClientBottomOneIsEnough->setObjectName("rbtClientBottomOneIsEnough");
    rbtClientBottomAllMustProve =
        new QRadioButton(QString::fromUtf8("Alle Kriterien müssen erfüllt sein"), pnlClientBottom);
    rbtClientBottomAllMustProve->setObjectName("rbtClientBottomAllMustProve");
    cbxClientBottomInvert = new QCheckBox(
        QString::fromUtf8("Die Personen anzeigen, die den Kriterien NICHT entsprechen"), pnlClientBottom);
    cbxClientBottomInvert->setObjectName("cbxClientBottomInvert");
    // This preset comes before the toggled connections below are made, so no change handler runs
    // for it.
    rbtClientBottomOneIsEnough->setChecked(true);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             rbtClientBottomOneIsEnough, rbtClientBottomAllMustProve, cbxClientBottomInvert}) {
        b->installEventFilter(this);
        connect(b, &QAbstractButton::toggled, this, [this] { CriteriaChanged(); });
    }
    auto* lower = new QVBoxLayout(pnlClientBottom);
    lower->addWidget(rbtClientBottomOneIsEnough);
    lower->addWidget(rbtClientBottomAllMustProve);
    lower->addWidget(cbxClientBottomInvert);

    btnOK = button("btnOK", "OK");
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    btnCancel = AddResultButton("btnCancel", QString::fromUtf8("Abbruch"), mrCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(pnlClientBottom);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    resize(860, sizeHint().height());
    // FormCreate comes after btnOK is set, so its CriteriaChanged call builds criteria from the
    // initial controls while the lists are still empty.
    FormCreate();
}

// Arms the one-time setup in FormPaint and takes a first snapshot of the criteria.
void TfrmSearchPersonForm::FormCreate()
{
    FFirstPaint = true;
    CriteriaChanged();
}

// Blocks until the dialog closes; afterwards FCriteria holds whatever the controls held last.
int TfrmSearchPersonForm::Execute()
{
    return ShowModal();
}

bool TfrmSearchPersonForm::PersonMatches(const TPersRec& Person) const
{
    return FCriteria.PersonMatches(Person);
}

void TfrmSearchPersonForm::showEvent(QShowEvent* e)
{
    // The first showing comes before the first paint: the lists are filled
    // before the user sees them.
    FormPaint();
    TModalDialog::showEvent(e);
}

void TfrmSearchPersonForm::FormPaint()
{
    // The flag is cleared before the setup runs, so later showings keep the user's list choices
    // instead of resetting them.
    if (!FFirstPaint)
        return;
    FFirstPaint = false;
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    const QStringList textItems = {
        NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxAehnlich"), QString::fromUtf8("Ähnlich")),
        NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxGenauPassend"), QString::fromUtf8("Genau passend"))};
    const QStringList dateItems = {
        NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxGenauesDatum"), QString::fromUtf8("Genaues Datum")),
        NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxVorDemDatum"), QString::fromUtf8("Vor dem Datum")),
        NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxNachDemDatum"), QString::fromUtf8("Nach dem Datum"))};
    // The seven text lists get two items and the five date lists three. Index 0 is selected, so
    // text comparisons start at "Ähnlich" and date comparisons at "Genaues Datum".
    for (QComboBox* c : {cbxClientClientVorName, cbxClientClientNachName, cbxClientClientGeburtOrt,
                         cbxClientClientTaufOrt, cbxClientClientTodOrt, cbxClientClientBegrOrt, cbxClientClientBeruf}) {
        c->clear();
        c->addItems(textItems);
        c->setCurrentIndex(0);
    }
    for (QComboBox* c : {cbxClientClientGeburtDate, cbxClientClientTaufDate, cbxClientClientTodDate,
                         cbxClientClientBegrDate, cbxClientClientLastChangedDate}) {
        c->clear();
        c->addItems(dateItems);
        c->setCurrentIndex(0);
    }
    // Clearing and refilling fired CriteriaChanged several times on partly filled lists. This last
    // call reads the settled indexes.
    CriteriaChanged();
}

void TfrmSearchPersonForm::btnOKClick()
{
    // Only the birth, death and last-change dates are checked here, and a negative CheckDateEdit
    // result counts as invalid. The first failing field gets the message and the focus, and the
    // dialog stays open.
    for (QLineEdit* e : {edtClientClientGeburtDate, edtClientClientTodDate, edtClientClientLastChangedDate}) {
        if (CheckDateEdit(e) < 0) {
            ShowInfoMessage(NLSObject.GetText("Errors", "DateNotValid", "Das Datum ist ungültig!"));
            e->setFocus();
            return;
        }
    }
    done(QDialog::Accepted);
}

// Today keeps no offset and compares exactly. Yesterday, last week and last month go back 1, 7 and
// 31 days and compare with dcAfter. For example, last week sets Today() - 7 with "after". Any
// other sender changes nothing.
void TfrmSearchPersonForm::btnClientClientLastChangedDateClick(QPushButton* Sender)
{
    int days = 0;
    TDateComparison comparison = dcAfter;
    if (Sender == btnClientClientLastChangedDateToDay)
        comparison = dcExact;
    else if (Sender == btnClientClientLastChangedDateYesterday)
        days = 1;
    else if (Sender == btnClientClientLastChangedDateLastWeek)
        days = 7;
    else if (Sender == btnClientClientLastChangedDateLastMonth)
        days = 31;
    else
        return;
    // setText fires textChanged, so the criteria are rebuilt here as well as on the index change
    // below.
    edtClientClientLastChangedDate->setText(QString::fromStdString(DateToStr(Today() - days)));
    // The enum value is used directly as the list index, so dcExact and dcAfter must match the
    // positions filled in FormPaint.
    cbxClientClientLastChangedDate->setCurrentIndex(comparison);
}

// Runs on focus-out of any of the four event date fields, not only birth; the result of the check
// is dropped here.
void TfrmSearchPersonForm::edtClientClientGeburtDateExit(QLineEdit* Sender)
{
    CheckDateEdit(Sender);
}

void TfrmSearchPersonForm::edtAllKeyPress()
{
    btnOK->setFocus();
    btnOKClick();
}

void TfrmSearchPersonForm::done(int result)
{
    if (result == kRefusedResult)
        return;
    TModalDialog::done(result);
}

// Baptism and burial are included but the last-change date is not, so leaving that field triggers
// no check.
bool TfrmSearchPersonForm::IsEventDateEdit(const QObject* o) const
{
    return o == edtClientClientGeburtDate || o == edtClientClientTaufDate || o == edtClientClientTodDate ||
           o == edtClientClientBegrDate;
}

bool TfrmSearchPersonForm::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in any watched control is consumed and starts the OK path. A focus-out from an event
    // date field is checked and still passed on to the base filter.
    if (IsEnterKeyPress(e)) {
        edtAllKeyPress();
        return true;
    }
    if (e->type() == QEvent::FocusOut && IsEventDateEdit(watched))
        edtClientClientGeburtDateExit(static_cast<QLineEdit*>(watched));
    return TModalDialog::eventFilter(watched, e);
}

void TfrmSearchPersonForm::CriteriaChanged()
{
    // Called while the constructor still makes the controls.
    if (btnOK == nullptr)
        return;
    // A fresh criteria object on each call, so no field carries over from an earlier state.
    TSearchPersonCriteria c;
    const auto text = [](QLineEdit* e, QComboBox* l) {
        return TTextCriterion{e->text().toStdString(), TextComparisonOf(l)};
    };
    const auto date = [](QLineEdit* e, QComboBox* l) {
        return TDateCriterion{e->text().toStdString(), DateComparisonOf(l)};
    };
    c.GivenNames = text(edtClientClientVorName, cbxClientClientVorName);
    c.Surname = text(edtClientClientNachName, cbxClientClientNachName);
    c.BirthPlace = text(edtClientClientGeburtOrt, cbxClientClientGeburtOrt);
    c.BaptismPlace = text(edtClientClientTaufOrt, cbxClientClientTaufOrt);
    c.DeathPlace = text(edtClientClientTodOrt, cbxClientClientTodOrt);
    c.BurialPlace = text(edtClientClientBegrOrt, cbxClientClientBegrOrt);
    c.Occupation = text(edtClientClientBeruf, cbxClientClientBeruf);
    c.BirthDate = date(edtClientClientGeburtDate, cbxClientClientGeburtDate);
    c.BaptismDate = date(edtClientClientTaufDate, cbxClientClientTaufDate);
    c.DeathDate = date(edtClientClientTodDate, cbxClientClientTodDate);
    c.BurialDate = date(edtClientClientBegrDate, cbxClientClientBegrDate);
    c.ChangeDate = date(edtClientClientLastChangedDate, cbxClientClientLastChangedDate);
    // Sex comes from the first checked button. If none of M, F or N is checked, which includes the
    // preset "Alle", it is sxAll.
    c.Sex = rbtClientClientGeschlechtM->isChecked()   ? sxMale
            : rbtClientClientGeschlechtF->isChecked() ? sxFemale
            : rbtClientClientGeschlechtN->isChecked() ? sxNone
                                                      : sxAll;
    // One met criterion is enough unless the all-must-prove button is checked.
    c.OneIsEnough = !rbtClientBottomAllMustProve->isChecked();
    c.Invert = cbxClientBottomInvert->isChecked();
    // TPreparedPersonCriteria is built once per change rather than once per person that
    // PersonMatches checks.
    FCriteria = TPreparedPersonCriteria(c);
}

} // namespace tavlo
