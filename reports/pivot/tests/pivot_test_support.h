// The pivot window on a temporary settings folder, its message boxes
// recorded and its report runs counted by a stand-in.
#pragma once

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "reports/pivot/build_pivot_form.h"
#include "services/message_box_hook.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

namespace tavlo::testing {

// Each test gets a fresh form, made only after SysdataDir points to the temporary folder, the
// message box hook is in place and the shared form entries are reset. TearDown undoes these steps
// in reverse order.
class PivotFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        oldSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = dir.Path();
        // Instead of a box, each message's text is recorded and the request's check box gets
        // KeepShowingNotes. Every box is answered with 1.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            request.CheckBoxState = KeepShowingNotes;
            return 1;
        });
        // The shared entries outlive a single form, so they are reset before the form is made and
        // again after it is destroyed; no test sees another test's choices.
        BuildPivotFormEntries() = TBuildPivotFormEntries{};
        form = std::make_unique<TfrmBuildPivotForm>();
        // Report runs are only counted, so a test can check how often the form would start a
        // report.
        form->ReportRunOverride = [this] { ++Runs; };
    }

    void TearDown() override
    {
        // The form goes first, while the hook and the temporary SysdataDir are still set, so
        // anything it does while being destroyed is still recorded and stays in the temporary
        // folder.
        form.reset();
        BuildPivotFormEntries() = TBuildPivotFormEntries{};
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        CoreSettings().SysdataDir = oldSysdata;
    }

    std::string Defaults() const { return dir.File("DEFAULTS.INI"); }
    std::string Reports() const { return dir.File("PivotReports.INI"); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (QComboBox* box : Boxes())
            t.push_back(box->currentText().toStdString());
        return t;
    }
    std::vector<int> Positions() const
    {
        std::vector<int> p;
        for (QComboBox* box : Boxes())
            p.push_back(box->currentIndex());
        return p;
    }
    // The order is the three row boxes, then the three column boxes; Texts and Positions report in
    // this order.
    std::vector<QComboBox*> Boxes() const
    {
        return {form->cbxRow1, form->cbxRow2, form->cbxRow3, form->cbxCol1, form->cbxCol2, form->cbxCol3};
    }
    // A change as the user makes it.
    static void Choose(QComboBox* box, const std::string& text)
    {
        // A text not in the list fails the test here, and ASSERT returns from Choose before any
        // index is set.
        const int i = box->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted by hand to run the form's user handlers.
        emit box->activated(i);
    }

    TempFolder dir;
    std::string oldSysdata;
    std::unique_ptr<TfrmBuildPivotForm> form;
    std::vector<std::string> Messages;
    // The check box state the recorded boxes give back; a test sets it to false to act as a user
    // who ticks the note off.
    bool KeepShowingNotes = true;
    int Runs = 0;
};

} // namespace tavlo::testing
