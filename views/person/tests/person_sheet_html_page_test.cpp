// The person pages of the HTML exports come from the sheet model without a
// window. The way they were made before (a person sheet window, reused for
// every person, built with the template set, its page and its source labels
// read back) is kept here as the reference: both must give the same page
// byte for byte and the same shown sources, on generated data spaces and on
// the persons of the corpus files.
#include "views/person/tests/generated_sheet_space.h"
#include "views/person/tests/sheet_test_support.h"

#include "core/file_io.h"
#include "core/html_book_files.h"
#include "core/tests/temp_folder.h"
#include "library/tests/library_fixture.h"
#include "services/var_const_type.h"
#include "views/lists/html_export_files.h"
#include "views/person/person_sheet.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

struct TPageResult {
    std::string Page;
    std::vector<std::string> Sources;
};

// The exports' former way: one sheet window for the whole run, given the
// book's files, built with the template set, read back.
class TWindowPages {
public:
    ~TWindowPages() { delete sheet_.data(); }
    TPageResult Page(const TIntArray& fams, int32_t persId, const std::string& title,
                     const std::shared_ptr<THtmlBookFiles>& files)
    {
        if (!sheet_)
            sheet_ = new TfrmSingleNameForm;
        sheet_->SetPerson(persId, nullptr);
        sheet_->SetBookFiles(files);
        sheet_->BuildSheet(fams, persId, false, "Standard", title);
        TPageResult result;
        result.Page = sheet_->GetHTMLPage();
        QStringList shown;
        sheet_->GetShownSources(shown);
        for (const QString& name : shown)
            result.Sources.push_back(name.toStdString());
        return result;
    }

private:
    QPointer<TfrmSingleNameForm> sheet_;
};

TPageResult ModelPage(const TIntArray& fams, int32_t persId, const std::string& title,
                      const std::shared_ptr<THtmlBookFiles>& files)
{
    TPageResult result;
    result.Page = TfrmSingleNameForm::BuildHTMLPage(fams, persId, "Standard", title, files, result.Sources);
    return result;
}

class SheetHtmlPages : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        SheetTestApp();
        TBindingSpaceTest::SetUp();
        savedHtmlDir = HTMLDir;
        savedSwitch = SwitchParents;
        HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        files = std::make_shared<THtmlBookFiles>(out.Path());
    }
    void TearDown() override
    {
        HTMLDir = savedHtmlDir;
        SwitchParents = savedSwitch;
        SettleEvents();
        TBindingSpaceTest::TearDown();
    }

    bool Import(const std::string& text)
    {
        const std::string file = gedcom.File("space.ged");
        bool readOnly = false;
        binding.DsSelect("Erzeugt", readOnly); // new the first time: not there yet
        return WriteFileAtomically(file, text) && binding.ImpLoadFile(file, false) && binding.ImpReplace();
    }

    // The persons of the data space, at most about most of them spread over
    // the IDs; every second one has a page in the book, so links to pages
    // that are there and plain names both occur.
    std::vector<int32_t> Persons(int32_t most)
    {
        std::vector<int32_t> ids;
        const int32_t bound = binding.DsCntDB();
        for (int32_t id = binding.DsFirstPersID(); id <= bound; ++id) {
            TPersRec rec;
            if (binding.GetPersByID(id, rec))
                ids.push_back(id);
        }
        std::vector<int32_t> picked;
        const std::size_t step = std::max<std::size_t>(1, ids.size() / static_cast<std::size_t>(most));
        for (std::size_t i = 0; i < ids.size(); i += step)
            picked.push_back(ids[i]);
        for (std::size_t i = 0; i < ids.size(); i += 2)
            files->ReservePersonPage(ids[i]);
        return picked;
    }

    struct TSeen {
        int32_t Pages = 0, Linked = 0, WithSources = 0, WithMedia = 0, Families = 0;
    };

    // Compares both ways for each person; counts what the pages held, so a
    // fixture that reaches nothing shows.
    TSeen ExpectSamePages(const std::vector<int32_t>& ids, const std::string& what)
    {
        TWindowPages window;
        TSeen seen;
        for (const int32_t id : ids) {
            const TIntArray fams = FamilyIdsOf(id, SwitchParents);
            const std::string title = "Stammtafel " + std::to_string(id);
            const TPageResult expected = window.Page(fams, id, title, files);
            const TPageResult actual = ModelPage(fams, id, title, files);
            EXPECT_EQ(expected.Page, actual.Page) << what << " person " << id;
            EXPECT_EQ(expected.Sources, actual.Sources) << what << " person " << id;
            if (expected.Page != actual.Page)
                return seen;
            ++seen.Pages;
            seen.Linked += actual.Page.find("href=\"PGR") != std::string::npos;
            seen.WithSources += !actual.Sources.empty();
            seen.WithMedia += actual.Page.find(".jpg") != std::string::npos;
            seen.Families += fams.size() >= 2;
        }
        return seen;
    }

    TempFolder out, gedcom;
    std::shared_ptr<THtmlBookFiles> files;
    std::string savedHtmlDir;
    bool savedSwitch = false;
};

TEST_F(SheetHtmlPages, GeneratedSpacesGiveTheSamePagesAsTheSheetWindow)
{
    for (const uint32_t seed : {7u, 1234u}) {
        for (const bool switchParents : {false, true}) {
            const std::string what = "seed " + std::to_string(seed) + (switchParents ? " wife first" : "");
            SCOPED_TRACE(what);
            ASSERT_TRUE(Import(GeneratedSheetSpace(seed)));
            SwitchParents = switchParents;
            const TSeen seen = ExpectSamePages(Persons(400), what);
            EXPECT_GT(seen.Pages, 200);
            EXPECT_GT(seen.Linked, 50);
            EXPECT_GT(seen.WithSources, 20);
            EXPECT_GT(seen.WithMedia, 10);
            EXPECT_GT(seen.Families, 3);
        }
    }
}

// A person without any data space answers an empty page and no sources, as
// the sheet window did.
TEST_F(SheetHtmlPages, WithoutADataSpaceThePageIsEmpty)
{
    TavloImport = nullptr;
    std::vector<std::string> sources{"[alt]"};
    EXPECT_EQ(TfrmSingleNameForm::BuildHTMLPage({}, 1, "Standard", "T", files, sources), "");
    EXPECT_TRUE(sources.empty());
}

TEST_F(SheetHtmlPages, CorpusPersonsGiveTheSamePagesAsTheSheetWindow)
{
    const std::vector<std::string> corpus = CorpusGedcomFiles(TAVLO_TESTDATA_DIR "/gedcom");
    if (corpus.empty())
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t pages = 0;
    for (const std::string& path : corpus) {
        SCOPED_TRACE(path);
        bool readOnly = false;
        binding.DsSelect("Korpus", readOnly);
        if (!binding.ImpLoadFile(path, false) || !binding.ImpReplace())
            continue;
        files = std::make_shared<THtmlBookFiles>(out.Path());
        pages += ExpectSamePages(Persons(60), path).Pages;
    }
    EXPECT_GT(pages, 300);
}

} // namespace
} // namespace tavlo::testing
