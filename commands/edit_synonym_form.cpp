/*
 * Shows the stored synonym pairs as "name=synonym" entries and lets the user add, change and
 * delete them. Each button handler reads the selected entry, asks frmGetSynonymForm for a pair
 * where input is needed, writes the change through the synonym list functions and shows a message
 * when that fails. It then rereads the whole list with FillList, reselecting the former entry when
 * its text is still there. Execute runs Prepare before showing the window, so the list is
 * translated and filled first.
 */
#include "commands/edit_synonym_form.h"

#include "commands/get_synonym_form.h"
#include "commands/synonym_list_commands.h"
#include "core/synonyms.h"
#include "core/text_utils.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo {

// The QPointer turns null once the dialog is destroyed, so callers can test it before use.
QPointer<TfrmEditSynonymForm> frmEditSynonymForm;

TfrmEditSynonymForm::TfrmEditSynonymForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmEditSynonymForm"));
    setWindowTitle(QStringLiteral("Synonyme editieren"));

    lbxClientClient = new QListWidget(this);
    lbxClientClient->setObjectName(QStringLiteral("lbxClientClient"));
    lbxClientClient->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click runs the same handler as the Edit button.
    connect(lbxClientClient, &QListWidget::itemDoubleClicked, this, [this] { btnClientRightEditClick(); });

    // autoDefault is off, so a focused side button does not become the default button that Enter
    // presses.
    const auto button = [this](const char* name, const char* caption, void (TfrmEditSynonymForm::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    btnClientRightEdit = button("btnClientRightEdit", "Bearbeiten", &TfrmEditSynonymForm::btnClientRightEditClick);
    btnClientRightNew = button("btnClientRightNew", "Hinzufügen", &TfrmEditSynonymForm::btnClientRightNewClick);
    btnClientRightDel = button("btnClientRightDel", "Löschen", &TfrmEditSynonymForm::btnClientRightDelClick);
    btnOK = button("btnOK", "Ok", &TfrmEditSynonymForm::btnOKClick);

    auto* right = new QVBoxLayout;
    right->addWidget(btnClientRightEdit);
    right->addWidget(btnClientRightNew);
    right->addWidget(btnClientRightDel);
    right->addStretch();
    auto* client = new QHBoxLayout;
    client->addWidget(lbxClientClient, 1);
    client->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(client, 1);
    layout->addLayout(ButtonRow({btnOK}));
    resize(420, 360);
}

void TfrmEditSynonymForm::FillList(const QString& select)
{
    std::vector<std::string> pairs;
    try {
        LoadSynonyms(pairs);
    } catch (const ESynonymsReadError& e) {
        // After a read error the list stays empty, and FillList then disables Edit and Delete.
        ShowInfoMessage(e.what());
        pairs.clear();
    }
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(pairs.size()));
    for (const std::string& pair : pairs)
        entries.push_back(QString::fromStdString(pair));
    // Letter case aside first, so "meier" stands beside "Meier".
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Ties are broken case-sensitively: for "Meier" and "meier" the folded compare gives 0,
        // and 'M' sorts before 'm', so "Meier" comes first.
        return folded != 0 ? folded < 0 : a < b;
    });
    lbxClientClient->clear();
    lbxClientClient->addItems(entries);
    // Prepare passes a null string, which skips the search for an entry to select.
    if (!select.isNull()) {
        const QList<QListWidgetItem*> found = lbxClientClient->findItems(select, Qt::MatchExactly);
        if (!found.isEmpty())
            lbxClientClient->setCurrentItem(found.front());
    }
    // New stays enabled even on an empty list, so a first pair can always be added.
    const bool any = lbxClientClient->count() > 0;
    btnClientRightEdit->setEnabled(any);
    btnClientRightDel->setEnabled(any);
}

void TfrmEditSynonymForm::Prepare()
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    FillList(QString());
    if (lbxClientClient->count() > 0)
        lbxClientClient->setCurrentRow(0);
}

int TfrmEditSynonymForm::Execute()
{
    Prepare();
    return ShowModal();
}

QString TfrmEditSynonymForm::SelectedEntry() const
{
    const QListWidgetItem* item = lbxClientClient->currentItem();
    // The list can have a current item that is not selected, and such an item counts as no
    // selection.
    return item && item->isSelected() ? item->text() : QString();
}

void TfrmEditSynonymForm::SelectedPair(std::string& name, std::string& synonym) const
{
    name.clear();
    synonym.clear();
    const QString selected = SelectedEntry();
    if (selected.isNull())
        return;
    const std::string entry = selected.toStdString();
    name = GetField1(entry, '=');
    synonym = GetField2(entry, '=');
}

void TfrmEditSynonymForm::btnClientRightNewClick()
{
    const QString selected = SelectedEntry();
    std::string name;
    std::string synonym;
    SelectedPair(name, synonym);
    synonym.clear();
    // Cancelling the pair dialog, or having no pair dialog at all, leaves the list untouched.
    if (!frmGetSynonymForm || frmGetSynonymForm->Execute(name, synonym) != 1)
        return;
    if (!AddSynonymPair(name, synonym))
        ShowSynonymsNotWritten();
    FillList(selected);
}

void TfrmEditSynonymForm::btnClientRightEditClick()
{
    const QString selected = SelectedEntry();
    std::string oldName;
    std::string oldSynonym;
    SelectedPair(oldName, oldSynonym);
    // The old pair is kept separately so that ReplaceSynonymPair can find the stored entry while
    // receiving the edited one.
    std::string name = oldName;
    std::string synonym = oldSynonym;
    if (!frmGetSynonymForm || frmGetSynonymForm->Execute(name, synonym) != 1)
        return;
    if (!ReplaceSynonymPair(oldName, oldSynonym, name, synonym))
        ShowSynonymsNotWritten();
    FillList(selected);
}

void TfrmEditSynonymForm::btnClientRightDelClick()
{
    const QString selected = SelectedEntry();
    std::string name;
    std::string synonym;
    SelectedPair(name, synonym);
    if (!DeleteSynonymPair(name, synonym))
        ShowSynonymsNotWritten();
    FillList(selected);
}

void TfrmEditSynonymForm::btnOKClick()
{
    // The result 1 is the value that Execute reports for OK.
    done(1);
}

} // namespace tavlo
