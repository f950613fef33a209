// Saving and restoring the window layout with ten open windows (stand-ins of
// the nine kinds). The save erases 1025 × 14 sections and writes the file
// once; the restore reads 257 × 9 slots. Target: under 100 ms each.
#include "app/main_form.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QPointer>
#include <QTemporaryDir>

namespace {

using namespace tavlo;

class TBenchWindow : public TChildForm {
public:
    explicit TBenchWindow(const QString& cls) : cls_(cls) {}
    QString ExactClassName() const override { return cls_; }

private:
    QString cls_;
};

// A main window, ten windows and the rows filled with stand-ins.
struct TLayoutBench {
    TLayoutBench()
    {
        EnsureQtApp();
        CoreSettings().SysdataDir = dir.path().toStdString() + "/";
        CreateForm<TfrmMainForm>(frmMainForm);
        for (TWindowLayoutKind& kind : WindowLayoutKinds()) {
            kind.Report = [](QWidget* w, TWindowState& s) {
                s.Bounds = w->geometry();
                s.PersId = 5;
                s.PersName = QStringLiteral("Anna Alt");
                s.Name = QStringLiteral("Alt");
                for (int i = 1; i <= 20; ++i)
                    s.Ids.push_back(i);
            };
            const QString cls = kind.ClassNames.front();
            kind.Reopen = [this, cls](const TWindowState&) -> QWidget* { return Make(cls); };
        }
        for (int i = 0; i < 10; ++i)
            Make(WindowLayoutKinds()[i % 9].ClassNames.front());
        TIniFile(WindowLayoutFileName()).WriteString("FORMCOMMON", "SaveAll", "TRUE");
    }
    ~TLayoutBench() { ApplicationWindows().DestroyAll(); }

    QWidget* Make(const QString& cls)
    {
        QPointer<TBenchWindow> w;
        CreateForm<TBenchWindow>(w, cls);
        w->setGeometry(50, 60, 400, 300);
        return w;
    }

    void CloseChildren()
    {
        for (QWidget* w : ApplicationWindows().Windows())
            if (w != frmMainForm.data())
                delete w;
    }

    QTemporaryDir dir;
};

void BM_SaveWindowLayout(benchmark::State& state)
{
    TLayoutBench bench;
    for (auto _ : state)
        frmMainForm->SaveWindowLayout();
}
BENCHMARK(BM_SaveWindowLayout)->Unit(benchmark::kMillisecond);

void BM_RestoreWindowLayout(benchmark::State& state)
{
    TLayoutBench bench;
    frmMainForm->SaveWindowLayout();
    for (auto _ : state) {
        state.PauseTiming();
        bench.CloseChildren();
        state.ResumeTiming();
        frmMainForm->RestoreWindowLayout();
    }
    // The main window and the ten reopened ones.
    state.counters["windows"] = ApplicationWindows().Count();
}
BENCHMARK(BM_RestoreWindowLayout)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
