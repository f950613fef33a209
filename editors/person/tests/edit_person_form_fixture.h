// The person editor over a data space written from GEDCOM-like text, with
// the shipped German texts recording every key they lack and the settings
// (DEFAULTS.INI, SECRETS.INI) in a folder of the test.
#pragma once

#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "editors/person/edit_person_form.h"
#include "services/message_box_hook.h"
#include "services/nls_support.h"
#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::testing {

// Every setting the editor reads, put back after each test.
struct TSavedSettings {
    int32_t basicFontSize = BasicFontSize;
    bool viewSecret = ViewSecretDescription;
    bool married2Assigned = Married2Assigned;
    bool alwaysMarried = AlwaysMarried2Assigned;
    bool mainSecond = MainSecondMarried2Married;
    bool gedcomView = EditPersonViewGedCom;
    bool upDown = EditPersonViewUpDownButton;
    bool bigMarks = ShowBiggerMarksInPageCTRL;
    std::string sysdata = CoreSettings().SysdataDir;
    std::string nlsDir = NLSDir;
    int32_t language = NLSObject.GetLanguage();
    ~TSavedSettings()
    {
        BasicFontSize = basicFontSize;
        ViewSecretDescription = viewSecret;
        Married2Assigned = married2Assigned;
        AlwaysMarried2Assigned = alwaysMarried;
        MainSecondMarried2Married = mainSecond;
        EditPersonViewGedCom = gedcomView;
        EditPersonViewUpDownButton = upDown;
        ShowBiggerMarksInPageCTRL = bigMarks;
        CoreSettings().SysdataDir = sysdata;
        NLSObject.SetRecording(false);
        NLSObject.ClearCache();
        NLSObject.SetLanguage(language);
        NLSDir = nlsDir;
    }
};

class TEditPersonFormTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        saved = std::make_unique<TSavedSettings>();
        // The shipped German texts in a folder of the test; recording keeps
        // the file as it is and notes every key it lacks.
        NLSDir = folder.Path();
        std::filesystem::copy_file(TAVLO_SOURCE_DIR "/assets/NLS/NLS.49", folder.File("NLS.49"));
        NLSObject.SetLanguage(49);
        NLSObject.ClearCache();
        NLSObject.SetRecording(true);
        CoreSettings().SysdataDir = folder.Path();
        ViewSecretDescription = true;
        form = std::make_unique<TfrmEditPersonForm>();
        form->FormCreate(form.get());
    }

    void TearDown() override
    {
        form.reset();
        saved.reset();
        TBindingSpaceTest::TearDown();
    }

    void Show(int32_t id) { form->ShowPerson(id, false, true); }

    TempFolder folder;
    std::unique_ptr<TSavedSettings> saved;
    std::unique_ptr<TfrmEditPersonForm> form;
};

// The editor shown and active, the focus moved for real, every box recorded
// (and answered with the button the test sets).
class TActiveEditPersonFormTest : public TEditPersonFormTest {
protected:
    void SetUp() override
    {
        TEditPersonFormTest::SetUp();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            boxes.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        form->hide();
        TEditPersonFormTest::TearDown();
    }

    // Focus events reach only the active window.
    void ShowActive(int32_t id)
    {
        Show(id);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A window of its own for each case of a table: a hidden window shown
    // again does not always become active offscreen.
    void Renew()
    {
        form.reset();
        form = std::make_unique<TfrmEditPersonForm>();
        form->FormCreate(form.get());
        boxes.clear();
    }

    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
    }

    // Puts the focus into the edit and types the text in place of its own
    // (inserted as typing does: the test keyboard knows no umlauts).
    void Enter(QLineEdit* edit, const char* text)
    {
        Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->insert(QString::fromUtf8(text));
    }

    // The texts of the boxes shown so far, the plain ones marked.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const TMessageBoxRequest& box : boxes)
            texts.push_back((box.Title.empty() ? "plain: " : "") + box.Text);
        return texts;
    }

    std::vector<TMessageBoxRequest> boxes;
    int answer = 1;
};

} // namespace tavlo::testing
