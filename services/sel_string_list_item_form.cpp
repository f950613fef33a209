/*
 * Shows a modal pick list of texts and hands back the chosen one. SelectStringListItem creates one
 * shared form on first use and fills it through PrepareList. PrepareList sorts the rows with
 * SortSelListRows by CompareSelListRows and selects the preselected row. SelectStringListItem then
 * runs the form and reads SelectedText when it ended with 1. Rows whose head reads as a date and
 * time (TryRowDateTime, TryReadTime) sort newest first, and a one-shot timer scrolls a preselected
 * row below the first into view.
 */
#include "services/sel_string_list_item_form.h"

#include "core/date_format.h"
#include "core/messages.h"
#include "core/ui/window_bar.h"
#include "services/my_message_dlg_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace tavlo {

TfrmSelStringListItemForm* frmSelStringListItemForm = nullptr;

namespace {

// "H:mm" or "H:mm:ss" as a time of day.
bool TryReadTime(std::string_view text, TDateTime& value)
{
    // Up to three numbers of at most four digits, joined by colons, must fill the whole text with
    // at least two present: "9:05" gives 9, 5, 0, while "9:05:" or "9" fail; TryEncodeTime then
    // judges the ranges.
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    while (count < 3) {
        std::size_t start = pos;
        int number = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 4)
            number = number * 10 + (text[pos++] - '0');
        if (pos == start)
            return false;
        parts[count++] = number;
        if (pos == text.size())
            break;
        if (text[pos] != ':')
            return false;
        ++pos;
    }
    if (pos != text.size() || count < 2)
        return false;
    return TryEncodeTime(parts[0], parts[1], parts[2], 0, value);
}

// The first 20 characters of a row read as a date-time in the program's
// formats: "dd.MM.yyyy", optionally followed by a time; a time alone also
// reads. Blanks at the end of the 20 characters are ignored.
bool TryRowDateTime(const std::string& row, TDateTime& value)
{
    // trimmed also drops leading blanks; the row "20.01.2024 14:30:00 backup" keeps "20.01.2024
    // 14:30:00".
    const QString head = QString::fromStdString(row).left(20).trimmed();
    if (head.isEmpty())
        return false;
    const std::string text = head.toStdString();
    const std::size_t blank = text.find(' ');
    const std::string datePart = text.substr(0, blank);
    std::string timePart;
    if (blank != std::string::npos) {
        const std::size_t next = text.find_first_not_of(' ', blank);
        timePart = text.substr(next);
    }
    TDateTime date = 0, time = 0;
    // A dot makes the first word a date, with an optional time after the blanks; a colon with
    // nothing after it makes it a time alone on day 0; any other head is no date-time.
    if (datePart.find('.') != std::string::npos) {
        if (!TryStrToDate(datePart, date))
            return false;
        if (!timePart.empty() && !TryReadTime(timePart, time))
            return false;
    } else if (timePart.empty() && datePart.find(':') != std::string::npos) {
        if (!TryReadTime(datePart, time))
            return false;
    } else {
        return false;
    }
    // A date below zero takes the time with a minus sign, so the time moves it further from zero,
    // as it does for a positive date.
    value = date < 0 ? date - time : date + time;
    return true;
}

} // namespace

int CompareSelListRows(const std::string& a, const std::string& b)
{
    TDateTime dateA = 0, dateB = 0;
    // Later first only when both rows read: "20.01.2024" comes before "10.12.2023" although byte
    // order says otherwise; a date row against any other row falls back to byte order.
    if (TryRowDateTime(a, dateA) && TryRowDateTime(b, dateB)) {
        if (dateA > dateB)
            return -1;
        if (dateA < dateB)
            return 1;
        return 0;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void SortSelListRows(std::vector<std::string>& rows)
{
    // Bottom-up merge sort: every index it touches is in range whatever the
    // comparison answers, and equal rows keep their order.
    std::vector<std::string> buffer(rows.size());
    // Each pass merges neighbouring runs of width rows into buffer, writing every index once, then
    // swaps: 5 rows take passes of width 1, 2 and 4, while 0 or 1 rows take none.
    for (std::size_t width = 1; width < rows.size(); width *= 2) {
        for (std::size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, rows.size());
            const std::size_t hi = std::min(lo + 2 * width, rows.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = std::move(CompareSelListRows(rows[j], rows[i]) < 0 ? rows[j++] : rows[i++]);
            while (i < mid)
                buffer[k++] = std::move(rows[i++]);
            while (j < hi)
                buffer[k++] = std::move(rows[j++]);
        }
        rows.swap(buffer);
    }
}

TfrmSelStringListItemForm::TfrmSelStringListItemForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmSelStringListItemForm");
    setWindowTitle("Gesicherte Datei wiederherstellen...");

    lbxClientClient = new QTreeWidget(this);
    lbxClientClient->setObjectName("lbxClientClient");
    lbxClientClient->setRootIsDecorated(false);
    lbxClientClient->setColumnCount(1);
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxClientClient->installEventFilter(this);
    // Double-click and Enter in the list (eventFilter) end the dialog with 1, the number also
    // given to the OK button; Cancel is given 2, which SelectStringListItem treats as no choice.
    connect(lbxClientClient, &QTreeWidget::itemDoubleClicked, this, [this] { done(1); });

    btnClientClientSelectOK = AddResultButton("btnClientClientSelectOK", "OK", 1, true);
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", "Abbruch", 2);

    timUpDate = new QTimer(this);
    timUpDate->setObjectName("timUpDate");
    // PrepareList starts it for a preselected row below the first; timUpDateTimer stops it at
    // once, so it fires a single time.
    timUpDate->setInterval(50);
    connect(timUpDate, &QTimer::timeout, this, [this] { timUpDateTimer(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbxClientClient, 1);
    layout->addLayout(ButtonRow({btnClientClientSelectOK, btnClientBottomCancel}));
    resize(640, 580);
}

bool TfrmSelStringListItemForm::PrepareList(const std::vector<std::string>& items, const std::string& columnHeader,
                                            const std::string& preselection)
{
    // Cleared first, so an empty item list leaves an empty view as well as returning false.
    lbxClientClient->clear();
    if (items.empty())
        return false;
    lbxClientClient->setHeaderLabels({QString::fromStdString(columnHeader)});
    lbxClientClient->header()->resizeSection(0, lbxClientClient->viewport()->width());
    std::vector<std::string> rows = items;
    SortSelListRows(rows);
    QList<QTreeWidgetItem*> treeItems;
    treeItems.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string& row : rows)
        treeItems.append(new QTreeWidgetItem(QStringList{QString::fromStdString(row)}));
    lbxClientClient->addTopLevelItems(treeItems);

    // The preselection is matched exactly against the sorted rows; without a match the first row
    // is selected.
    int found = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == preselection) {
            found = static_cast<int>(i);
            break;
        }
    QTreeWidgetItem* item = lbxClientClient->topLevelItem(found < 0 ? 0 : found);
    lbxClientClient->setCurrentItem(item);
    item->setSelected(true);
    if (found > 0)
        timUpDate->start();
    return true;
}

std::string TfrmSelStringListItemForm::SelectedText() const
{
    // The current item counts when it is selected; otherwise the last selected item counts.
    QTreeWidgetItem* item = lbxClientClient->currentItem();
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> selected = lbxClientClient->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.last();
    }
    return item ? item->text(0).toStdString() : std::string();
}

void TfrmSelStringListItemForm::timUpDateTimer()
{
    timUpDate->stop();
    // Up and back down: the list scrolls its selected row into view.
    for (int key : {Qt::Key_Up, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(lbxClientClient, &press);
    }
}

bool TfrmSelStringListItemForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lbxClientClient && IsEnterKeyPress(e)) {
        // The Enter press is consumed, so the list does not also act on it.
        done(1);
        return true;
    }
    return TModalDialog::eventFilter(watched, e);
}

void SelectStringListItem(std::string& result, const std::vector<std::string>& items, const std::string& caption,
                          const std::string& columnHeader, const std::string& preselection)
{
    // One form is created on first use and kept for every later call; translation and font size
    // are applied anew each time.
    if (!frmSelStringListItemForm)
        frmSelStringListItemForm = new TfrmSelStringListItemForm();
    TfrmSelStringListItemForm* form = frmSelStringListItemForm;
    TranslateWindow(form);
    form->ApplyBasicFontSize();
    form->setWindowTitle(QString::fromStdString(caption));
    // Cleared before any exit, so an empty list or a cancel leaves result empty.
    result.clear();
    if (items.empty()) {
        ShowInfoMessage(GetText("Errors", "ESelListEmpty", "Keine Auswahl gefunden!"));
        return;
    }
    // Its false answer is not checked, because the list is known to be non-empty here.
    form->PrepareList(items, columnHeader, preselection);
    form->lbxClientClient->setFocus();
    if (form->ShowModal() == 1)
        result = form->SelectedText();
    // A scroll still pending is stopped, so it does not fire at the hidden form.
    form->timUpDate->stop();
}

std::string SelectStringListItem(const std::vector<std::string>& items, const std::string& caption,
                                 const std::string& columnHeader, const std::string& preselection)
{
    std::string result;
    SelectStringListItem(result, items, caption, columnHeader, preselection);
    return result;
}

} // namespace tavlo
