// A data space on the real library for the persons-list tests, imported
// from GEDCOM text through the binding, and a stand-in person sheet.
#pragma once

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/html_book_files.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tavlo::testing {

// Records what the list asks of a person sheet.
class TStandInSheet : public QWidget {
    Q_OBJECT
public:
    TStandInSheet() : QWidget(nullptr, Qt::Window) { setWindowTitle(QStringLiteral("Personenblatt")); }
    void SetPerson(int32_t persId, TWindowBarButton* button)
    {
        Calls.push_back("SetPerson " + std::to_string(persId));
        Button = button;
    }
    void BuildSheet(const TIntArray& fams, int32_t persId, bool hideBars, const std::string& scheme,
                    const std::string& title)
    {
        std::string line = "BuildSheet " + std::to_string(persId) + " [";
        for (int32_t f : fams)
            line += std::to_string(f) + (f == fams.back() ? "" : " ");
        line += "]";
        if (hideBars || !scheme.empty() || !title.empty())
            line += " extra";
        Calls.push_back(line);
        PersId = persId;
    }
    // What the HTML exports ask of the sheet class: a page of the given
    // size naming the person, and the sources set for the person.
    static std::string BuildHTMLPage(const TIntArray&, int32_t persId, const std::string&, const std::string&,
                                     const std::shared_ptr<THtmlBookFiles>& files,
                                     std::vector<std::string>& shownSources)
    {
        if (OnPageBuild)
            OnPageBuild(persId, files.get());
        shownSources.clear();
        if (const auto it = SourcesShown.find(persId); it != SourcesShown.end())
            shownSources = it->second;
        std::string page = "<html><body>" + Title(persId) + "</body></html>";
        page.resize(std::max<std::size_t>(page.size(), PageSize), ' ');
        return page;
    }
    static std::string Title(int32_t persId) { return "Seite " + std::to_string(persId); }

    std::vector<std::string> Calls;
    TWindowBarButton* Button = nullptr;
    int32_t PersId = 0;
    // Set by tests before an export: the sources each person's
    // sheet shows and the size of every page.
    static inline std::map<int32_t, std::vector<std::string>> SourcesShown;
    static inline std::size_t PageSize = 2000;
    // Called at every page build with the person and the book's files.
    static inline std::function<void(int32_t persId, const THtmlBookFiles* files)> OnPageBuild;
};

class ListSpace : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(binding.Init(".", QCoreApplication::instance()));
        SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        SetInfoMessageSink([this](const std::string& m) { messages.push_back(m); });
        ASSERT_TRUE(binding.Database(dir.Path()));
        oldSysdata = CoreSettings().SysdataDir;
        oldProgramSysdata = CoreSettings().ProgramSysdataDir;
        CoreSettings().SysdataDir = dir.Path();
        CoreSettings().ProgramSysdataDir = dir.Path();
        TavloImport = &binding;
        ExpandedMarrPersList = ExpandedDiffPersList = false;
        ShortNames = AddPersIDToName = false;
        AncestorCalculated = false;
        PersonListLinks() = TPersonListLinks{};
        PersonListLinks().FirstArgument = [] { return QString(); };
    }

    void TearDown() override
    {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            windows.emplace_back(w);
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        PersonListLinks() = TPersonListLinks{};
        TavloImport = nullptr;
        FoundPersons.clear();
        CoreSettings().SysdataDir = oldSysdata;
        CoreSettings().ProgramSysdataDir = oldProgramSysdata;
        SetMessageSink(nullptr);
        SetInfoMessageSink(nullptr);
        ExpandedMarrPersList = ExpandedDiffPersList = false;
        AncestorCalculated = true;
    }

    // Replaces the data space "Liste" by the GEDCOM text.
    void Import(const std::string& text, const std::string& name = "liste.ged")
    {
        const std::string file = dir.File(name);
        ASSERT_TRUE(WriteFileAtomically(file, text));
        ImportFile(file);
    }
    void ImportFile(const std::string& file)
    {
        ASSERT_TRUE(binding.ImpLoadFile(file, false));
        binding.DsSelect("Liste", SpaceIsReadOnly);
        ASSERT_TRUE(binding.ImpReplace());
    }

    // The ID of the person with these given names and surname.
    int32_t IdOf(const std::string& surname, const std::string& given)
    {
        TStringObjectList ids;
        binding.GetPersIdsByName(surname, ids, 0);
        for (const std::string& t : ids.Texts()) {
            TPersRec rec;
            if (binding.GetPersByID(std::stoi(t), rec) && rec.GivenNames == given)
                return std::stoi(t);
        }
        ADD_FAILURE() << "no person " << given << " " << surname;
        return -1;
    }

    TPersRec Person(int32_t id)
    {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        return rec;
    }

    TempFolder dir;
    TTavloImport binding;
    std::vector<std::string> messages;
    std::string oldSysdata, oldProgramSysdata;
};

} // namespace tavlo::testing
