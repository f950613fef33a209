/*
 * Builds the pick panel and drives it with two 300 ms single-shot timers. Typing in the filter
 * restarts timFilter; when it fires, the kept full list (FAllPersons) is narrowed into the model,
 * the first row is made current and timSelTimer is started. When timSelTimer fires, the selected
 * person is read by ID and shown in the disabled preview fields. SetList or SetSharedList fills
 * the shown list, and KeepAllPersons must follow before filtering, since the filter step only ever
 * reads FAllPersons. "Auswählen", a double click and Enter in the filter or list all emit
 * SelectRequested.
 */
#include "editors/person/person_pick_panel.h"

#include "core/gedcom_dates.h"
#include "core/ui/date_edit.h"
#include "services/link_to_tavlo_dll.h"
#include "services/modal_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// Maximum length of each preview edit.
constexpr int kFieldLength = 80;
// Delay shared by the filter timer and the preview timer.
constexpr int kDebounceMs = 300;

// Preview edits are disabled, so the user can read the preview but never edit it.
QLineEdit* PreviewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kFieldLength);
    edit->setEnabled(false);
    return edit;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return button;
}

// Single-shot, so each restart waits the full interval again. For example, keystrokes at 0, 200
// and 400 ms give a single timeout at 700 ms.
QTimer* DebounceTimer(QObject* parent, const char* name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(kDebounceMs);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

TPersonPickPanel::TPersonPickPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("pnlClientClientClient");

    lblClientClientFilter = Caption(this, "lblClientClientFilter", "Filter:");
    edtClientClientFilter = new QLineEdit(this);
    edtClientClientFilter->setObjectName("edtClientClientFilter");
    // Lets eventFilter catch Enter in the filter edit.
    edtClientClientFilter->installEventFilter(this);
    connect(edtClientClientFilter, &QLineEdit::textChanged, this, [this] { edtClientClientFilterChange(); });

    model_ = new TPersonListModel(this);
    lbxClientClient = new QListView(this);
    lbxClientClient->setObjectName("lbxClientClient");
    lbxClientClient->setModel(model_);
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxClientClient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Equal rows let the view skip measuring a hundred thousand entries.
    lbxClientClient->setUniformItemSizes(true);
    lbxClientClient->installEventFilter(this);
    // A double click picks the entry, just like "Auswählen" does.
    connect(lbxClientClient, &QListView::doubleClicked, this, [this] { emit SelectRequested(); });
    // A move by mouse or keys alike restarts the preview delay.
    connect(lbxClientClient->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { lbxClientClientClick(); });

    btnClientClientSelectOK = new QPushButton(QString::fromUtf8("Auswählen"), this);
    btnClientClientSelectOK->setObjectName("btnClientClientSelectOK");
    // Not auto-default, so focusing the button does not make it the dialog's default button. Enter
    // is handled by eventFilter instead.
    btnClientClientSelectOK->setAutoDefault(false);
    connect(btnClientClientSelectOK, &QPushButton::clicked, this, [this] { emit SelectRequested(); });

    edtClientClientVorName = PreviewEdit(this, "edtClientClientVorName");
    edtClientClientNachName = PreviewEdit(this, "edtClientClientNachName");
    edtClientClientGeburtDate = PreviewEdit(this, "edtClientClientGeburtDate");
    edtClientClientGeburtOrt = PreviewEdit(this, "edtClientClientGeburtOrt");
    edtClientClientTaufeDate = PreviewEdit(this, "edtClientClientTaufeDate");
    edtClientClientTaufeOrt = PreviewEdit(this, "edtClientClientTaufeOrt");
    edtClientClientReligion = PreviewEdit(this, "edtClientClientReligion");
    edtClientClientBeruf = PreviewEdit(this, "edtClientClientBeruf");
    edtClientClientTodDate = PreviewEdit(this, "edtClientClientTodDate");
    edtClientClientTodOrt = PreviewEdit(this, "edtClientClientTodOrt");
    edtClientClientBestattungDate = PreviewEdit(this, "edtClientClientBestattungDate");
    edtClientClientBestattungOrt = PreviewEdit(this, "edtClientClientBestattungOrt");

    // The radios get their own parent because Qt makes auto-exclusive buttons exclusive per parent
    // widget.
    auto* sexBox = new QWidget(this);
    sexBox->setObjectName("pnlClientClientGeschlecht");
    rbtClientClientGeschlechtM = Radio(sexBox, "rbtClientClientGeschlechtM", "Männlich");
    rbtClientClientGeschlechtF = Radio(sexBox, "rbtClientClientGeschlechtF", "Weiblich");
    rbtClientClientGeschlechtN = Radio(sexBox, "rbtClientClientGeschlechtN", "Unbest.");
    rbtClientClientGeschlechtX = Radio(sexBox, "rbtClientClientGeschlechtX", "Divers");
    auto* sexRow = new QHBoxLayout(sexBox);
    sexRow->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : {rbtClientClientGeschlechtM, rbtClientClientGeschlechtF, rbtClientClientGeschlechtN,
                            rbtClientClientGeschlechtX}) {
        // Sex is shown only; the user cannot change it here.
        b->setEnabled(false);
        sexRow->addWidget(b);
    }
    sexRow->addStretch();

    timFilter = DebounceTimer(this, "timFilter");
    connect(timFilter, &QTimer::timeout, this, [this] { timFilterTimer(); });
    timSelTimer = DebounceTimer(this, "timSelTimer");
    connect(timSelTimer, &QTimer::timeout, this, [this] { timSelTimerTimer(); });

    auto* preview = new QGridLayout;
    int row = 0;
    // When second is null, the first field spans columns 1 to 3. Otherwise the row is field,
    // middle caption, second field. Each call moves row down by one.
    const auto addRow = [&](const char* labelName, const char* caption, QLineEdit* first, const char* midName,
                            const char* midCaption, QLineEdit* second) {
        preview->addWidget(Caption(this, labelName, caption), row, 0);
        if (!second) {
            preview->addWidget(first, row, 1, 1, 3);
        } else {
            preview->addWidget(first, row, 1);
            preview->addWidget(Caption(this, midName, midCaption), row, 2);
            preview->addWidget(second, row, 3);
        }
        ++row;
    };
    addRow("lblClientClientVorName", "Vorname :", edtClientClientVorName, nullptr, nullptr, nullptr);
    addRow("lblClientClientNachName", "Nachname :", edtClientClientNachName, nullptr, nullptr, nullptr);
    addRow("lblClientClientGeburt", "Geburt :", edtClientClientGeburtDate, "lblClientClientGeburtIn", "in",
           edtClientClientGeburtOrt);
    addRow("lblClientClientTaufe", "Taufe :", edtClientClientTaufeDate, "lblClientClientTaufeIn", "in",
           edtClientClientTaufeOrt);
    addRow("lblClientClientReligionBeruf", "Religion/Beruf :", edtClientClientReligion, "lblClientClientSlash", "/",
           edtClientClientBeruf);
    addRow("lblClientClientTod", "Tod :", edtClientClientTodDate, "lblClientClientTodIn", "in",
           edtClientClientTodOrt);
    addRow("lblClientClientBestattung", "Bestattung :", edtClientClientBestattungDate,
           "lblClientClientBestattungIn", "in", edtClientClientBestattungOrt);
    // Seven rows come before this one, so the sex row is row 7.
    preview->addWidget(Caption(this, "lblClientClientGeschlecht", "Geschlecht :"), row, 0);
    preview->addWidget(sexBox, row, 1, 1, 3);
    preview->setColumnStretch(1, 1);
    // Place fields get twice the spare width of date fields.
    preview->setColumnStretch(3, 2);
    // Stretching the empty row below the last one keeps the preview rows packed at the top.
    preview->setRowStretch(row + 1, 1);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblClientClientFilter);
    filterRow->addWidget(edtClientClientFilter, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(filterRow);
    left->addWidget(lbxClientClient, 1);
    left->addWidget(btnClientClientSelectOK);
    auto* layout = new QHBoxLayout(this);
    // The list side gets 2 parts of the width and the preview 3.
    layout->addLayout(left, 2);
    layout->addLayout(preview, 3);
}

void TPersonPickPanel::SetList(std::vector<TPersonListEntry> entries)
{
    // FAllPersons is left alone here, so KeepAllPersons must be called for the filter to see this
    // list.
    model_->SetEntries(std::move(entries));
}

void TPersonPickPanel::SetSharedList(TSharedPersonEntries entries)
{
    model_->SetSharedEntries(std::move(entries));
}

void TPersonPickPanel::SelectFirst()
{
    if (model_->Count() > 0) {
        // Choosing row 0 here does not disable the button on its own.
        lbxClientClient->setCurrentIndex(model_->index(0));
        btnClientClientSelectOK->setEnabled(true);
        // Restarts the preview delay explicitly, because currentChanged does not fire when row 0
        // was already current.
        lbxClientClientClick();
    } else {
        // With an empty list the preview keeps whatever it last showed.
        btnClientClientSelectOK->setEnabled(false);
    }
}

void TPersonPickPanel::KeepAllPersons()
{
    // Shares the shown list's pointer rather than copying it. If a filter narrows the view at this
    // moment, only the narrowed list is kept.
    FAllPersons = model_->SharedEntries();
}

const std::vector<TPersonListEntry>& TPersonPickPanel::AllPersons() const
{
    // Returned while nothing is kept, so callers always get a valid reference.
    static const std::vector<TPersonListEntry> none;
    return FAllPersons ? *FAllPersons : none;
}

bool TPersonPickPanel::HasSelection() const
{
    const QModelIndexList rows = lbxClientClient->selectionModel()->selectedRows();
    // A selected row at or beyond the model's count is treated as no selection.
    return !rows.isEmpty() && rows.front().row() < model_->Count();
}

int32_t TPersonPickPanel::SelectedID() const
{
    const QModelIndexList rows = lbxClientClient->selectionModel()->selectedRows();
    // Relies on the model's ID giving 0 for a row outside the list.
    return rows.isEmpty() ? 0 : model_->ID(rows.front().row());
}

void TPersonPickPanel::edtClientClientFilterChange()
{
    // Stopping first makes start begin a new full interval even while the timer is already
    // running.
    timFilter->stop();
    timFilter->start();
}

void TPersonPickPanel::lbxClientClientClick()
{
    timSelTimer->stop();
    timSelTimer->start();
}

void TPersonPickPanel::timFilterTimer()
{
    timFilter->stop();
    // The text is taken untrimmed, so blanks typed in the filter take part in the match.
    const std::string filter = edtClientClientFilter->text().toStdString();
    // Without a filter the whole list is shown as kept, not copied.
    if (filter.empty())
        model_->SetSharedEntries(FAllPersons);
    else
        model_->SetEntries(FilterPersonEntries(AllPersons(), filter));
    // Each filtering makes the first match current, or disables "Auswählen" when nothing matches.
    if (model_->Count() > 0) {
        lbxClientClient->setCurrentIndex(model_->index(0));
        btnClientClientSelectOK->setEnabled(true);
    } else {
        btnClientClientSelectOK->setEnabled(false);
    }
    // Started directly, so the preview follows even when the current index itself did not change.
    timSelTimer->start();
}

void TPersonPickPanel::timSelTimerTimer()
{
    timSelTimer->stop();
    // A default record is what shows a blank preview. That happens with no selection, with no
    // TavloImport, or when the read fails.
    TPersRec rec;
    // No selected entry gives a blank preview: ID 0 would read the data
    // space's header, which answers with a placeholder person.
    if (HasSelection() && TavloImport && !TavloImport->GetPersByID(SelectedID(), rec))
        rec = TPersRec{};
    ShowPreview(rec);
}

void TPersonPickPanel::ShowPreview(const TPersRec& rec)
{
    const auto set = [](QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); };
    set(edtClientClientVorName, rec.GivenNames);
    set(edtClientClientNachName, rec.Surname);
    set(edtClientClientReligion, rec.Religion);
    set(edtClientClientBeruf, rec.Occupation);
    set(edtClientClientGeburtOrt, rec.BirthPlace);
    set(edtClientClientTaufeOrt, rec.BaptismPlace);
    set(edtClientClientTodOrt, rec.DeathPlace);
    set(edtClientClientBestattungOrt, rec.BurialPlace);
    set(edtClientClientGeburtDate, InternalDateToDisplay(rec.BirthDate, true));
    set(edtClientClientTaufeDate, InternalDateToDisplay(rec.BaptismDate, true));
    set(edtClientClientTodDate, InternalDateToDisplay(rec.DeathDate, true));
    set(edtClientClientBestattungDate, InternalDateToDisplay(rec.BurialDate, true));
    for (QLineEdit* date : {edtClientClientGeburtDate, edtClientClientTaufeDate, edtClientClientTodDate,
                            edtClientClientBestattungDate})
        CheckDateEdit(date);
    // An empty PersID marks a blank record, for which no sex button is checked.
    const bool blank = rec.PersID.empty();
    // The array index is the Sex code: 0 Unbest., 1 Männlich, 2 Weiblich, 3 Divers. For example,
    // Sex 2 checks only Weiblich.
    QRadioButton* const buttons[] = {rbtClientClientGeschlechtN, rbtClientClientGeschlechtM,
                                     rbtClientClientGeschlechtF, rbtClientClientGeschlechtX};
    for (int i = 0; i < 4; ++i) {
        // Auto-exclusive buttons cannot all be unchecked; a blank preview
        // checks none.
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(!blank && rec.Sex == i);
        buttons[i]->setAutoExclusive(true);
    }
}

bool TPersonPickPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Enter in the filter or the list picks the entry. Returning true consumes the key so it goes
    // no further.
    if ((watched == edtClientClientFilter || watched == lbxClientClient) && IsEnterKeyPress(e)) {
        emit SelectRequested();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace tavlo
