/*
 * Implements the shared picker window: the constructor builds the filter field, the list, the name
 * field and the buttons and routes their signals and the Enter key to the subclass handlers.
 * FillChoice sorts each call's names with letter case ignored into allNames_, with the upper-case
 * form of each kept in upperNames_ at the same index. Both the filter and the lookups work on
 * those upper-case forms. The "Auswählen" and "Anlegen" actions belong to subclasses, and done
 * refuses to close while KeepOpenAround has the keep-open marker set.
 */
#include "editors/sources/pick_or_create_form.h"

#include "core/text_trim.h"
#include "core/utf8.h"
#include "editors/sources/name_characters.h"
#include "services/my_message_dlg_form.h"
#include "services/typed_text_note.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tavlo {

namespace {

// Passed to the note below the name field as the limit it counts the typed name against.
constexpr int kNameLength = 48;
// In milliseconds, so the filter waits until typing pauses.
constexpr int kFilterDelay = 300;

// Turning auto-default off keeps a focused button from becoming the dialog's default. Enter is
// handled by eventFilter instead.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TPickOrCreateForm::TPickOrCreateForm(QWidget* parent, const char* name, const QString& caption)
    : TModalDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);

    lblClientClientFilter = new QLabel("Filter:", this);
    lblClientClientFilter->setObjectName("lblClientClientFilter");
    edtClientClientFilter = new QLineEdit(this);
    edtClientClientFilter->setObjectName("edtClientClientFilter");
    lbxClientClient = new QListWidget(this);
    lbxClientClient->setObjectName("lbxClientClient");
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxClientClient->setUniformItemSizes(true);
    btnClientClientSelectOK = Button(this, "btnClientClientSelectOK", "Auswählen");
    edtClientClient = new QLineEdit(this);
    edtClientClient->setObjectName("edtClientClient");
    edtClientClientNote = new TTypedTextNote(edtClientClient, kNameLength, this);
    btnClientClientCreateOK = Button(this, "btnClientClientCreateOK", "Anlegen");
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", "Abbruch", mrCancel);
    timFilter = new QTimer(this);
    timFilter->setObjectName("timFilter");
    timFilter->setInterval(kFilterDelay);

    // Restarting on every change means the filter runs only once, 300 ms after the last keystroke.
    connect(edtClientClientFilter, &QLineEdit::textChanged, this, [this] {
        timFilter->stop();
        timFilter->start();
    });
    connect(timFilter, &QTimer::timeout, this, [this] { timFilterTimer(); });
    connect(lbxClientClient, &QListWidget::itemDoubleClicked, this, [this] { btnClientClientSelectOKClick(); });
    connect(lbxClientClient, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
    connect(btnClientClientSelectOK, &QPushButton::clicked, this, [this] { btnClientClientSelectOKClick(); });
    connect(btnClientClientCreateOK, &QPushButton::clicked, this, [this] { btnClientClientCreateOKClick(); });
    // These three widgets pass their key events through eventFilter, which sends Enter to the
    // matching action.
    for (QWidget* w : {static_cast<QWidget*>(edtClientClientFilter), static_cast<QWidget*>(lbxClientClient),
                       static_cast<QWidget*>(edtClientClient)})
        w->installEventFilter(this);

    sideColumn = new QVBoxLayout;
    sideColumn->addWidget(btnClientClientSelectOK);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblClientClientFilter, 0, 0);
    grid->addWidget(edtClientClientFilter, 0, 1);
    grid->addWidget(lbxClientClient, 1, 0, 1, 2);
    grid->addLayout(sideColumn, 1, 2);
    grid->addWidget(edtClientClient, 2, 0, 1, 2);
    grid->addWidget(btnClientClientCreateOK, 2, 2);
    grid->addWidget(edtClientClientNote, 3, 0, 1, 2);
    grid->addLayout(ButtonRow({btnClientBottomCancel}), 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

void TPickOrCreateForm::FillChoice(const std::vector<std::string>& names)
{
    lbxClientClient->clear();
    edtClientClient->clear();
    edtClientClientNote->Forget();
    // The list is sorted as the user reads it: letter case ignored.
    std::vector<std::string> upper;
    upper.reserve(names.size());
    for (const std::string& name : names)
        upper.push_back(UpperCase(name));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&upper](std::size_t a, std::size_t b) { return upper[a] < upper[b]; });
    allNames_.clear();
    allNames_.reserve(static_cast<qsizetype>(names.size()));
    upperNames_.clear();
    upperNames_.reserve(names.size());
    for (std::size_t i : order) {
        allNames_.push_back(QString::fromStdString(names[i]));
        upperNames_.push_back(std::move(upper[i]));
    }
    // Applies the current filter text at once, without waiting for the timer.
    timFilterTimer();
}

void TPickOrCreateForm::timFilterTimer()
{
    // Stopping here keeps a pending timeout from running the same filter a second time.
    timFilter->stop();
    const std::string filter = UpperCase(edtClientClientFilter->text().toStdString());
    QStringList shown;
    // The match is a substring test on the upper-case forms. Example: the filter "ar" becomes "AR"
    // and keeps "Archiv", whose key is "ARCHIV".
    if (filter.empty()) {
        shown = allNames_;
    } else {
        for (std::size_t i = 0; i < upperNames_.size(); ++i)
            if (upperNames_[i].find(filter) != std::string::npos)
                shown.push_back(allNames_[static_cast<qsizetype>(i)]);
    }
    lbxClientClient->clear();
    lbxClientClient->addItems(shown);
    const bool any = lbxClientClient->count() > 0;
    // FilterApplied is called only when at least one entry is shown, so a subclass's preview
    // always has a selected entry.
    if (any)
        lbxClientClient->setCurrentRow(0);
    btnClientClientSelectOK->setEnabled(any);
    if (any)
        FilterApplied();
}

void TPickOrCreateForm::AddCreatedName(const std::string& name)
{
    // lower_bound keeps upperNames_ sorted and places the new name before any equal key. allNames_
    // gets the same index so the two lists stay parallel.
    const std::string upper = UpperCase(name);
    const auto at = std::lower_bound(upperNames_.begin(), upperNames_.end(), upper);
    const auto index = at - upperNames_.begin();
    upperNames_.insert(at, upper);
    allNames_.insert(index, QString::fromStdString(name));
    // The list shows it whatever the filter says; it stands sorted among
    // the entries shown.
    int row = 0;
    // The shown list may be narrowed by the filter, so its row is found by a scan of the shown
    // entries, before the first one whose key is not smaller.
    while (row < lbxClientClient->count() && UpperCase(lbxClientClient->item(row)->text().toStdString()) < upper)
        ++row;
    lbxClientClient->insertItem(row, QString::fromStdString(name));
    lbxClientClient->setCurrentRow(row);
    btnClientClientSelectOK->setEnabled(true);
}

void TPickOrCreateForm::ReplaceName(const std::string& oldName, const std::string& newName)
{
    const QString old = QString::fromStdString(oldName);
    // The old name is matched exactly, letter case included. When it is absent, only the new name
    // is added.
    const qsizetype at = allNames_.indexOf(old);
    if (at >= 0) {
        allNames_.removeAt(at);
        upperNames_.erase(upperNames_.begin() + at);
    }
    for (int row = 0; row < lbxClientClient->count(); ++row)
        if (lbxClientClient->item(row)->text() == old) {
            delete lbxClientClient->takeItem(row);
            break;
        }
    AddCreatedName(newName);
}

int TPickOrCreateForm::FindInChoice(const std::string& name) const
{
    const std::string upper = UpperCase(name);
    // This is a linear search, and the first index with an equal key is returned.
    for (std::size_t i = 0; i < upperNames_.size(); ++i)
        if (upperNames_[i] == upper)
            return static_cast<int>(i);
    return -1;
}

std::string TPickOrCreateForm::SelectedName() const
{
    const QListWidgetItem* item = lbxClientClient->currentItem();
    // The current item can exist without being selected, and that case counts as no selection.
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

bool TPickOrCreateForm::SelectListed(const std::string& name)
{
    const std::string upper = UpperCase(name);
    for (int row = 0; row < lbxClientClient->count(); ++row)
        if (UpperCase(lbxClientClient->item(row)->text().toStdString()) == upper) {
            lbxClientClient->setCurrentRow(row);
            return true;
        }
    return false;
}

std::optional<std::string> TPickOrCreateForm::TakeNewName()
{
    // The untrimmed text is checked first. On a refused character, focus goes back to the field so
    // the user can correct it.
    if (!NameCanBeStored(edtClientClient->text())) {
        edtClientClient->setFocus();
        return std::nullopt;
    }
    const std::string name = Trim(edtClientClient->text().toStdString());
    // Writing the trimmed name back shows the user the name that will be stored.
    edtClientClient->setText(QString::fromStdString(name));
    return name;
}

void TPickOrCreateForm::CloseWith(int result)
{
    // Clearing the marker lets done close even inside KeepOpenAround. TReset sets it false again
    // afterwards anyway.
    keepOpen_ = false;
    done(result);
}

void TPickOrCreateForm::done(int result)
{
    // While a nested editor runs, every close request is ignored, Escape and Cancel included.
    if (keepOpen_)
        return;
    // Stopping the timer keeps a late filter run from happening after close, and the choice is
    // dropped, so AllNames is empty afterwards.
    timFilter->stop();
    allNames_.clear();
    upperNames_.clear();
    TModalDialog::done(result);
}

void TPickOrCreateForm::showEvent(QShowEvent* e)
{
    TModalDialog::showEvent(e);
    lbxClientClient->setFocus();
}

bool TPickOrCreateForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the name field creates a record, and Enter in the filter or the list selects.
    // Returning true consumes the key before the dialog sees it.
    if (IsEnterKeyPress(event)) {
        if (watched == edtClientClient)
            btnClientClientCreateOKClick();
        else
            btnClientClientSelectOKClick();
        return true;
    }
    return TModalDialog::eventFilter(watched, event);
}

} // namespace tavlo
