// The layout tests' house: a main window over a temporary Sysdata folder and
// every row of the kind table filled with stand-in windows that report the
// state the test gives them and record what a restore hands them.
#pragma once

#include "app/tests/app_test_support.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/child_form.h"
#include "core/ui/window_placement.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavlo::testing {

// A window of any saved class: it answers to the class name it is given.
class TStandIn : public TChildForm {
public:
    // Holds a copy of the state it was created or restored with, which the fixture's Report lambda
    // hands back as the window's state.
    TStandIn(const QString& className, const TWindowState& saved) : state(saved), className_(className) {}
    // Returns the class name given at construction, so the layout code takes this window for a
    // window of that class.
    QString ExactClassName() const override { return className_; }
    TWindowState state;

private:
    QString className_;
};

// The questions and messages of the boxes, answered in turn (the last
// answer again once the list is used up).
class TMessageRecorder {
public:
    // Each box takes the answer at the front and drops it while more than one is left, so answers
    // {6, 7} give 6, then 7, then 7 for every later box.
    explicit TMessageRecorder(std::vector<int> answers = {1}) : answers_(std::move(answers))
    {
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Texts.push_back(request.Text);
            const int a = answers_.front();
            if (answers_.size() > 1)
                answers_.erase(answers_.begin());
            return a;
        });
    }
    // Clears the hook, whose lambda captures this object; copying is forbidden for the same
    // reason.
    ~TMessageRecorder() { SetMessageBoxHook(nullptr); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;
    std::vector<std::string> Texts;

private:
    std::vector<int> answers_;
};

// Fixture for the layout tests; SetUp swaps every row of the kind table for test entries and
// TearDown restores the saved table before the windows are destroyed.
class WindowLayoutTest : public ::testing::Test {
protected:
    // The surname index opens through the main window's command.
    class TTestMainForm : public TfrmMainForm {
    public:
        explicit TTestMainForm(WindowLayoutTest* test) : test_(test) {}
        // Routes the main window's names-index command to OpenIndex, so a restore of NamesList
        // goes through the main window as the kind entry below expects.
        void tbtNamenslisteClick(QObject*) override { test_->OpenIndex("NamesList", "TfrmNamesListForm", test_->namesOpen); }

    private:
        WindowLayoutTest* test_;
    };

    void SetUp() override
    {
        EnsureApp();
        // Windows left by an earlier test are destroyed first so they do not end up in a saved
        // layout.
        ApplicationWindows().DestroyAll();
        oldSysdata_ = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = dir_.Path();
        // The database binding is saved and set to null for the test's run; TearDown restores it.
        savedBinding_ = TavloImport;
        TavloImport = nullptr;
        CreateForm<TTestMainForm>(frmMainForm, this);
        main = frmMainForm;
        // The saved bounds below lie on a screen of this size; a restore
        // brings bounds inside the screen.
        SetAvailableScreenAreaOverride(QRect(0, 0, 1280, 1024));
        // The main window's button-marking timer is stopped so it cannot fire during the test.
        main->TimMarkButtonForWindow->stop();
        // A copy of the program's table is kept for TearDown and UseProgramEntries before every
        // row is overwritten.
        savedKinds_ = WindowLayoutKinds();
        for (TWindowLayoutKind& kind : WindowLayoutKinds()) {
            kind.Report = [](QWidget* window, TWindowState& state) {
                state = static_cast<TStandIn*>(window)->state;
                state.Bounds = window->geometry();
            };
            const std::string stem = kind.Stem;
            const QString cls = kind.ClassNames.front();
            // NamesList reopens through the main window's command and PlacesList through
            // OpenIndex; both return null as the window they built.
            if (stem == "NamesList")
                kind.Reopen = [this](const TWindowState&) -> QWidget* {
                    main->tbtNamenslisteClick(nullptr);
                    return nullptr;
                };
            else if (stem == "PlacesList")
                kind.Reopen = [this](const TWindowState&) -> QWidget* {
                    OpenIndex("PlacesList", "TfrmPlacesListForm", placesOpen);
                    return nullptr;
                };
            else
                kind.Reopen = [this, stem, cls](const TWindowState& saved) -> QWidget* {
                    // Logs the request; e.g. stem "X", PersId 5, Ids {1, 2}, name "Hans", bounds
                    // 10,20 300x200 gives "X 5 [1 2] Hans @10,20 300x200", and without HasBounds
                    // the line ends in " default".
                    std::string line = stem + " " + std::to_string(saved.PersId) + " [";
                    for (std::size_t i = 0; i < saved.Ids.size(); ++i) {
                        if (i)
                            line += ' ';
                        line += std::to_string(saved.Ids[i]);
                    }
                    line += "]";
                    if (!saved.PersName.isEmpty()) {
                        line += ' ';
                        line += saved.PersName.toStdString();
                    }
                    const QRect& b = saved.Bounds;
                    if (saved.HasBounds)
                        line += QStringLiteral(" @%1,%2 %3x%4")
                                    .arg(b.left())
                                    .arg(b.top())
                                    .arg(b.width())
                                    .arg(b.height())
                                    .toStdString();
                    else
                        line += " default";
                    log_.push_back(line);
                    return Make(cls, saved);
                };
        }
        CurrentKindOfNamesToView = 0;
        CurrentKindOfPlacesToView = 0;
    }

    void TearDown() override
    {
        // An empty rect clears the screen-area override set in SetUp.
        SetAvailableScreenAreaOverride(QRect());
        WindowLayoutKinds() = savedKinds_;
        ApplicationWindows().DestroyAll();
        TavloImport = savedBinding_;
        CoreSettings().SysdataDir = oldSysdata_;
        CurrentKindOfNamesToView = 0;
        CurrentKindOfPlacesToView = 0;
    }

    void OpenIndex(const std::string& stem, const char* cls, bool opens)
    {
        // Each request is logged; a window is made only when opens is true, so a test can make the
        // index fail to open.
        log_.push_back("index " + stem);
        if (opens)
            Make(QString::fromLatin1(cls), TWindowState{});
    }

    TStandIn* Make(const QString& cls, const TWindowState& saved)
    {
        QPointer<TStandIn> made;
        CreateForm<TStandIn>(made, cls, saved);
        reopened_.push_back(made);
        return made;
    }

    // A window the user opened, in creation order after the ones before.
    TStandIn* Open(const char* cls, const TWindowState& state)
    {
        QPointer<TStandIn> made;
        CreateForm<TStandIn>(made, QString::fromLatin1(cls), state);
        // Unlike Make, the window is placed at the state's bounds, so Report later returns them.
        made->setGeometry(state.Bounds);
        return made;
    }

    static TWindowState State(const QRect& bounds, const TIntArray& ids, int32_t pers, const char* name)
    {
        TWindowState s;
        s.Bounds = bounds;
        s.Ids = ids;
        s.PersId = pers;
        s.PersName = QString::fromUtf8(name);
        return s;
    }

    // Every window but the main window goes; the records start afresh.
    void CloseAll()
    {
        // Deletes every window except the main window, then clears the log and the reopened list.
        for (QWidget* w : ApplicationWindows().Windows())
            if (w != main.data())
                delete w;
        log_.clear();
        reopened_.clear();
    }

    std::string LayoutFile() const { return WindowLayoutFileName(); }

    void WriteLayout(const std::string& text)
    {
        // Binary mode writes the text without changing line endings.
        std::ofstream(LayoutFile(), std::ios::binary) << text;
    }

    std::string ReadLayout() const
    {
        std::ifstream in(LayoutFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void SetMode(const char* key)
    {
        // The FORMCOMMON section is erased first, so the given key is the only mode set to TRUE.
        TIniFile ini(LayoutFile());
        ini.EraseSection("FORMCOMMON");
        ini.WriteString("FORMCOMMON", key, "TRUE");
    }

    void ChooseSheet(const TIntArray& ids, int32_t pers, const char* name)
    {
        TIniFile ini(LayoutFile());
        // The family ids go under keys "0", "1" and so on in SingleNameFAM, with the person and
        // name in SingleNameCOM.
        for (std::size_t i = 0; i < ids.size(); ++i)
            ini.WriteString("SingleNameFAM", std::to_string(i), std::to_string(ids[i]));
        ini.WriteString("SingleNameCOM", "PERS", std::to_string(pers));
        ini.WriteString("SingleNameCOM", "PERSNAME", name);
    }

    // The stems of the slots that a restore would reopen, in file order.
    std::string KeptStems() const
    {
        const TIniFile ini(LayoutFile());
        std::string kept;
        for (const std::string& section : ini.ReadSections()) {
            std::size_t digits = 0;
            // A slot section is a number, a stem and "COM"; it counts only when its MDI value
            // equals that number, so "2SingleNameCOM" with MDI=2 gives "SingleName", while MDI=3
            // skips it.
            while (digits < section.size() && std::isdigit(static_cast<unsigned char>(section[digits])))
                ++digits;
            if (digits == 0 || section.size() < 3 || section.compare(section.size() - 3, 3, "COM") != 0)
                continue;
            if (ini.ReadInteger(section, "MDI", -1) != std::stoi(section.substr(0, digits)))
                continue;
            if (!kept.empty())
                kept += ' ';
            kept += section.substr(digits, section.size() - digits - 3);
        }
        return kept;
    }

    std::string Log() const
    {
        std::string text;
        // Log lines are joined with " | ", and an empty log gives "".
        for (const std::string& line : log_)
        {
            if (!text.empty())
                text += " | ";
            text += line;
        }
        return text;
    }

    std::vector<QPointer<TStandIn>> Reopened() const
    {
        std::vector<QPointer<TStandIn>> windows;
        // Windows destroyed since their creation are left out of the result.
        for (const QPointer<TStandIn>& w : reopened_)
            if (w)
                windows.push_back(w);
        return windows;
    }

    // Gives a row back the entries the program installed.
    void UseProgramEntries(const std::string& stem)
    {
        // Copies the saved row for this stem back into the live table; the stem comes from the
        // same table, so the lookup finds its row.
        for (const TWindowLayoutKind& kind : savedKinds_)
            if (kind.Stem == stem)
                *FindWindowLayoutKind(stem) = kind;
    }

    QPointer<TfrmMainForm> main;
    // When false, the matching index command logs its request but opens no window.
    bool namesOpen = true;
    bool placesOpen = true;

private:
    TempFolder dir_;
    std::string oldSysdata_;
    TTavloImport* savedBinding_ = nullptr;
    std::vector<TWindowLayoutKind> savedKinds_;
    std::vector<std::string> log_;
    std::vector<QPointer<TStandIn>> reopened_;
};

} // namespace tavlo::testing
