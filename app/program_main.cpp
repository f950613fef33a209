#include "app/program_main.h"

#include "app/dialog_windows.h"
#include "app/format_settings.h"
#include "app/main_form.h"
#include "app/main_form_startup.h"
#include "app/start_form.h"
#include "core/profiler.h"
#include "core/ui/application_windows.h"
#include "core/web_text.h"
#include "platform/platform_info.h"
#include "services/var_const_type.h"

#include <QApplication>

namespace tavlo {

int RunProgram(int argc, char** argv, const TProgramRunHooks& hooks)
{
    // Set up the download library once, on the main thread, before any
    // thread that downloads can start.
    InitWebAccess();
    ChoosePlatformPlugin();
    // The submitter of the data spaces this user creates. The account
    // knows no postal address, so that stays empty.
    UserName = platform::AccountUserName();
    UserAddress.clear();

    QApplication app(argc, argv);
    FixFormatSettings();
    // The program ends when its main window closes (TfrmMainForm), not when
    // the last window does.
    app.setQuitOnLastWindowClosed(false);

    CreateForm<TfrmMainForm>(frmMainForm);
    CreateForm<TfrmStartForm>(frmStartForm);
    ProfilerStart("TavloMain");
    frmStartForm->ShowSplash();
    if (hooks.SplashShown)
        hooks.SplashShown();
    CreateDialogWindows([] { QCoreApplication::processEvents(); });
    frmStartForm->close();
    ProfilerStop("TavloMain");

    SetFirstPaintStartsUp(true);
    frmMainForm->show();
    if (hooks.MainFormShown)
        hooks.MainFormShown();
    const int code = app.exec();
    ApplicationWindows().DestroyAll();
    MainFormFinalization();
    return code;
}

} // namespace tavlo
