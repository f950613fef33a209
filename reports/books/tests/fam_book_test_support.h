// The family book window on a temporary settings folder, its message boxes
// recorded and answered.
#pragma once

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/books/create_fam_book_form.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tavlo::testing {

// The texts and checks of the field list, in list order.
inline std::vector<std::string> ListTexts(const TfrmCreateFamBookForm& form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.lbxReihenfolge->count(); ++i)
        out.push_back(form.lbxReihenfolge->item(i)->text().toStdString());
    return out;
}

inline std::vector<bool> ListChecks(const TfrmCreateFamBookForm& form)
{
    std::vector<bool> out;
    for (int i = 0; i < form.lbxReihenfolge->count(); ++i)
        out.push_back(form.lbxReihenfolge->item(i)->checkState() == Qt::Checked);
    return out;
}

// The settings, boxes and window of one test.
class FamBookWindowState {
public:
    FamBookWindowState()
    {
        EnsureQtApp();
        oldSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = dir.Path();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            return Answer;
        });
        form = std::make_unique<TfrmCreateFamBookForm>();
    }
    ~FamBookWindowState()
    {
        form.reset();
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        CoreSettings().SysdataDir = oldSysdata;
    }

    std::string Defaults() const { return dir.File("DEFAULTS.INI"); }

    TempFolder dir;
    std::string oldSysdata;
    std::unique_ptr<TfrmCreateFamBookForm> form;
    std::vector<std::string> Messages;
    int Answer = mrYes;
};

} // namespace tavlo::testing
