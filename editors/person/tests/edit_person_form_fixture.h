// The person editor over a data space written from GEDCOM-like text, with
// the shipped German texts recording every key they lack and the settings
// (DEFAULTS.INI, SECRETS.INI) in a folder of the test.
#pragma once

#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "editors/person/edit_person_form.h"
#include "services/nls_support.h"
#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

} // namespace tavlo::testing
