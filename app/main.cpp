// Program entry: the application object, the main window, the splash window
// and the dialog windows in their fixed order, then the event loop. The real
// start-up runs on the main window's first paint.
#include "app/dialog_windows.h"
#include "app/format_settings.h"
#include "app/main_form.h"
#include "app/start_form.h"
#include "core/profiler.h"
#include "core/ui/application_windows.h"
#include "core/web_text.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace tavlo;
    // Set up the download library once, on the main thread, before any
    // thread that downloads can start.
    InitWebAccess();
    ChoosePlatformPlugin();

    QApplication app(argc, argv);
    FixFormatSettings();
    // The program ends when its main window closes (TfrmMainForm), not when
    // the last window does.
    app.setQuitOnLastWindowClosed(false);

    CreateForm<TfrmMainForm>(frmMainForm);
    CreateForm<TfrmStartForm>(frmStartForm);
    ProfilerStart("TavloMain");
    frmStartForm->ShowSplash();
    CreateDialogWindows([] { QCoreApplication::processEvents(); });
    frmStartForm->close();
    ProfilerStop("TavloMain");

    frmMainForm->show();
    const int code = app.exec();
    ApplicationWindows().DestroyAll();
    return code;
}
