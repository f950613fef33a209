// Tests of the data-space commands: a script that acts on each modal window
// as it shows (the name entry, the title-and-note dialog, the pick list).
#pragma once

#include "commands/get_title_note_for_db_form.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/get_a_string_form.h"
#include "services/sel_string_list_item_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tavlo::testing {

using TDialogAction = std::function<void(QDialog*)>;

// Acts on each modal window as it shows, one action per showing, in order.
class TDialogScript {
public:
    // The timer starts with the first action, once the application exists.
    void Add(TDialogAction action)
    {
        actions_.push_back(std::move(action));
        if (timer_.isActive())
            return;
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    std::size_t Left() const { return actions_.size(); }
    // Object names of the windows the script met, in order.
    std::vector<std::string> Seen;

private:
    void Tick()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        Seen.push_back(dialog->objectName().toStdString());
        if (actions_.empty()) {
            ADD_FAILURE() << "unexpected window " << Seen.back();
            dialog->done(2);
            return;
        }
        TDialogAction action = std::move(actions_.front());
        actions_.pop_front();
        action(dialog);
    }
    QTimer timer_;
    std::deque<TDialogAction> actions_;
};

// Types the text key by key, as the user would (also characters that have
// no key of their own on the test's keyboard).
inline void Type(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

inline void Click(QDialog* dialog, const char* name)
{
    auto* button = dialog->findChild<QAbstractButton*>(name);
    ASSERT_TRUE(button) << name;
    button->click();
}

inline TDialogAction TypeName(const std::string& name)
{
    return [name](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("edtString");
        edit->clear();
        Type(edit, QString::fromStdString(name));
        Click(dialog, "btnBottomOK");
    };
}

inline TDialogAction CancelDialog()
{
    return [](QDialog* dialog) { dialog->done(2); };
}

inline TDialogAction ConfirmTitle(const std::string& title, const std::string& note)
{
    return [title, note](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtClientClientTitel")->setText(QString::fromStdString(title));
        dialog->findChild<QLineEdit*>("edtClientClientNote")->setText(QString::fromStdString(note));
        Click(dialog, "btnClientBottomOK");
    };
}

// Picks the entry (empty: cancels) and records what the list offered.
inline TDialogAction Pick(const std::string& entry, std::vector<std::string>* offered = nullptr)
{
    return [entry, offered](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("lbxClientClient");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const std::string text = list->topLevelItem(i)->text(0).toStdString();
            if (offered)
                offered->push_back(text);
            if (text == entry)
                list->setCurrentItem(list->topLevelItem(i));
        }
        if (entry.empty())
            dialog->done(2);
        else
            Click(dialog, "btnClientClientSelectOK");
    };
}

// The three windows the commands show, made once as the program makes them
// at start.
inline void MakeDataSpaceDialogs()
{
    if (!frmGetAStringForm)
        frmGetAStringForm = new TfrmGetAStringForm();
    if (!frmSelStringListItemForm)
        frmSelStringListItemForm = new TfrmSelStringListItemForm();
    if (!frmGetTitleNoteForDBForm)
        frmGetTitleNoteForDBForm = new TfrmGetTitleNoteForDBForm();
}

} // namespace tavlo::testing
