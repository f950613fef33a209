/*
 * Builds and runs the page picker: a check list on the left, and on the right the command buttons,
 * a thumbnail and a timer. Execute translates the window, optionally refills the list and shows it
 * modally. The print, delete and OK buttons come from AddResultButton with the numbers Execute
 * returns, while select all, none, invert and preview act inside the open dialog. A click on a row
 * restarts the timer, whose timeout loads the current row's picture from MultiMediaDir; a double
 * click or the preview button hands the same path to the process-wide PagePreviewHook.
 */
#include "views/lineage/get_strings_form.h"

#include "core/ui/window_bar.h"
#include "kernel/media_picture.h"
#include "services/var_const_type.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tavlo {

QPointer<TfrmGetStringsForm> frmGetStringsForm;

// A function-local static, so there is one hook for the whole process, built on first use, and
// start-up code can assign it before any picker exists.
TPagePreviewHook& PagePreviewHook()
{
    static TPagePreviewHook hook;
    return hook;
}

TfrmGetStringsForm::TfrmGetStringsForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmGetStringsForm");
    setWindowTitle(QStringLiteral("Get tables"));
    resize(751, 600);

    clbClientClient = new QListWidget(this);
    clbClientClient->setObjectName("clbClientClient");
    // Buttons that only act inside the dialog; setAutoDefault(false) keeps focus on them from
    // making them the button that Enter presses.
    const auto plain = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    pnlClientRightAll = plain("pnlClientRightAll", "Alle wählen");
    pnlClientRightNone = plain("pnlClientRightNone", "Keine wählen");
    pnlClientRightInvert = plain("pnlClientRightInvert", "Invertieren");
    // The four result buttons carry the numbers Execute returns: 5 print checked, 4 delete
    // checked, 8 delete all, 1 OK; only OK gets true as the last argument.
    pnlClientRightPrint = AddResultButton("pnlClientRightPrint", QString::fromUtf8("Gewählte Drucken"), 5);
    pnlClientRightDelete = AddResultButton("pnlClientRightDelete", QString::fromUtf8("Ausgewählte Löschen"), 4);
    pnlClientRightDeleteAll = AddResultButton("pnlClientRightDeleteAll", QString::fromUtf8("Alle Löschen"), 8);
    pnlClientRightOK = AddResultButton("pnlClientRightOK", QStringLiteral("Ok"), 1, true);
    pnlClientRightPreview = plain("pnlClientRightPreview", "Vorschau");
    imgClientRight = new TImage(this);
    imgClientRight->setObjectName("imgClientRight");
    imgClientRight->setFixedSize(177, 129);
    imgClientRight->SetCenter(true);
    imgClientRight->SetProportional(true);
    imgClientRight->SetStretch(true);
    timClientRight = new QTimer(this);
    timClientRight->setObjectName("timClientRight");
    // Set to repeat, but timClientRightTimer stops it at its first timeout, so each burst of
    // clicks loads one picture.
    timClientRight->setInterval(300);
    timClientRight->setSingleShot(false);

    auto* right = new QVBoxLayout;
    for (QPushButton* b : {pnlClientRightAll, pnlClientRightNone, pnlClientRightInvert, pnlClientRightPrint,
                           pnlClientRightDelete, pnlClientRightDeleteAll, pnlClientRightOK, pnlClientRightPreview})
        right->addWidget(b);
    right->addStretch();
    right->addWidget(imgClientRight, 0, Qt::AlignHCenter);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(clbClientClient, 1);
    layout->addLayout(right);

    connect(pnlClientRightAll, &QPushButton::clicked, this, [this] { pnlClientRightAllClick(); });
    connect(pnlClientRightNone, &QPushButton::clicked, this, [this] { pnlClientRightNoneClick(); });
    connect(pnlClientRightInvert, &QPushButton::clicked, this, [this] { pnlClientRightInvertClick(); });
    connect(pnlClientRightPreview, &QPushButton::clicked, this, [this] { pnlClientRightPreviewClick(); });
    connect(clbClientClient, &QListWidget::itemClicked, this, [this] { clbClientClientClick(); });
    connect(clbClientClient, &QListWidget::itemDoubleClicked, this, [this] { clbClientClientDblClick(); });
    connect(timClientRight, &QTimer::timeout, this, [this] { timClientRightTimer(); });
}

int32_t TfrmGetStringsForm::Execute(bool showPreview, const std::vector<std::string>& items,
                                    const std::string& caption, bool checkValue, bool fill)
{
    TranslateWindow(this);
    ApplyBasicFontSize();
    // Set after TranslateWindow, so the caller's caption replaces whatever title the translation
    // put there.
    setWindowTitle(QString::fromStdString(caption));
    pnlClientRightPreview->setVisible(showPreview);
    // A preview with nothing to open it stays disabled.
    pnlClientRightPreview->setEnabled(static_cast<bool>(PagePreviewHook()));
    // With fill every old row and check goes; each new row is checkable and starts as checkValue,
    // so items {"a","b"} with checkValue true give two checked rows.
    if (fill) {
        clbClientClient->clear();
        for (const std::string& item : items) {
            auto* row = new QListWidgetItem(QString::fromStdString(item), clbClientClient);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(checkValue ? Qt::Checked : Qt::Unchecked);
        }
    }
    return ShowModal();
}

bool TfrmGetStringsForm::IsItemChecked(const std::string& text) const
{
    const QString wanted = QString::fromStdString(text).toUpper();
    bool checked = false;
    // The loop never breaks, so a later equal row overwrites the result of an earlier one; no
    // match, or an empty list, leaves false.
    for (int i = 0; i < clbClientClient->count(); ++i) {
        const QListWidgetItem* item = clbClientClient->item(i);
        if (item->text().toUpper() == wanted)
            checked = item->checkState() == Qt::Checked;
    }
    return checked;
}

void TfrmGetStringsForm::pnlClientRightAllClick()
{
    for (int i = 0; i < clbClientClient->count(); ++i)
        clbClientClient->item(i)->setCheckState(Qt::Checked);
}

void TfrmGetStringsForm::pnlClientRightNoneClick()
{
    for (int i = 0; i < clbClientClient->count(); ++i)
        clbClientClient->item(i)->setCheckState(Qt::Unchecked);
}

void TfrmGetStringsForm::pnlClientRightInvertClick()
{
    for (int i = 0; i < clbClientClient->count(); ++i) {
        QListWidgetItem* item = clbClientClient->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TfrmGetStringsForm::pnlClientRightPreviewClick()
{
    const QListWidgetItem* item = clbClientClient->currentItem();
    // Needs both a current row and a set hook; the row text is a bare file name appended directly
    // to MultiMediaDir.
    if (!item || !PagePreviewHook())
        return;
    PagePreviewHook()(MultiMediaDir + item->text().toStdString());
}

void TfrmGetStringsForm::clbClientClientClick()
{
    // The picture follows 300 ms after the last click.
    timClientRight->stop();
    timClientRight->start();
}

void TfrmGetStringsForm::clbClientClientDblClick()
{
    pnlClientRightPreviewClick();
}

void TfrmGetStringsForm::timClientRightTimer()
{
    // Stopping first turns the repeating timer into a single shot; with no current row the
    // thumbnail is hidden instead of loaded.
    timClientRight->stop();
    const QListWidgetItem* item = clbClientClient->currentItem();
    if (!item) {
        imgClientRight->hide();
        return;
    }
    LoadMediaPicture(MultiMediaDir + item->text().toStdString(), ProgramDir, *imgClientRight);
}

} // namespace tavlo
