// The books of real files: Charles's ancestor list of eight generations from
// royal92.ged and the d'Aboville list of Patrick Kennedy and Bridget Murphy
// from Kennedy+Family.ged, written, parsed back and rendered for a look by
// eye; and the page picker with Charles's family book pages.
#include "views/lineage/ancestor_list_form.h"
#include "views/lineage/descending_form.h"

#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"
#include "views/lineage/desclist_pieces.h"
#include "views/lineage/get_strings_form.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/tree_window_model.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Reads the file in binary mode, so that the bytes reach the page checks unchanged.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every element closed in the order it was opened (void elements aside);
// the first fault as text, empty when the page is well formed.
std::string TagFault(const std::string& page)
{
    // Names are lower-cased before this lookup, and the regex accepts "!" as the first letter, so
    // "<!DOCTYPE html>" is matched as "!doctype" and skipped.
    static const std::set<std::string> voids = {"meta", "br", "hr", "img", "link", "input", "!doctype"};
    // Group 1 is the optional slash and group 2 the element name; everything else up to the next
    // ">" is ignored.
    static const std::regex tag(R"(<(/?)([A-Za-z!][A-Za-z0-9]*)[^>]*>)");
    std::vector<std::string> open;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (voids.count(name))
            continue;
        // A tag without a slash opens an element; a closing tag has to match the innermost open
        // one.
        if ((*it)[1].length() == 0) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            // For "<p><b></p>" the report is "</p> at 6, open: b", because the two opening tags
            // take 3 characters each.
            return "</" + name + "> at " + std::to_string(it->position()) + ", open: " +
                   (open.empty() ? std::string("nothing") : open.back());
        } else {
            open.pop_back();
        }
    }
    // Of any elements left open, the innermost is named.
    return open.empty() ? std::string() : "unclosed <" + open.back() + ">";
}

// The person pages a page links to.
std::set<std::string> PersonLinks(const std::string& page)
{
    // Only double-quoted hrefs of the form PGR<digits>.html count, and the set counts each page
    // once.
    static const std::regex link(R"re(href="(PGR[0-9]+\.html)")re");
    std::set<std::string> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
        links.insert((*it)[1]);
    return links;
}

void RenderPage(const std::string& page, const QString& png)
{
    QTextDocument document;
    document.setHtml(QString::fromStdString(page));
    // The page is laid out at 1100 pixels wide. The picture is as tall as the laid-out text plus
    // one, but at most 4000 pixels.
    document.setTextWidth(1100);
    QImage picture(1100, std::min(4000, static_cast<int>(document.size().height()) + 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    document.drawContents(&painter, QRectF(0, 0, picture.width(), picture.height()));
    // The painter is ended before saving, so the drawing is finished.
    painter.end();
    picture.save(png);
}

class LineageBookCorpus : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        savedHtml = HTMLDir;
        savedMedia = MultiMediaDir;
        // The HTML templates are copied into a temporary folder, the two DESCLIST pieces are
        // written next to them, and HTMLDir is pointed at that copy.
        for (const auto& entry : std::filesystem::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
            std::filesystem::copy_file(entry.path(), html.File(entry.path().filename().string()));
        ASSERT_TRUE(WriteFileAtomically(html.File("Standard_DESCLIST_FirstPerson.html"), DescListFirstPersonPiece()));
        ASSERT_TRUE(WriteFileAtomically(html.File("Standard_DESCLIST_Person.html"), DescListPersonPiece()));
        HTMLDir = html.Path();
        MultiMediaDir = media.Path();
        // A progress form is created only if none exists. ownProgress records this, so that
        // TearDown deletes only a form this fixture made.
        if (!frmStammbaumProgressForm) {
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
            ownProgress = true;
        }
        UsePersonSheetClass<TfrmSingleNameForm>();
        windowBar = std::make_unique<QToolBar>();
        // The person list links are given a toolbar owned by the fixture; TearDown resets the
        // links before the toolbar is freed.
        PersonListLinks().WindowBar = windowBar.get();
    }
    void TearDown() override
    {
        AncestorListLinks() = TAncestorListLinks();
        PersonListLinks() = TPersonListLinks();
        // Sheets are first collected in QPointers. If deleting one sheet also deletes another,
        // that pointer turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> sheets;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSingleNameForm*>(w))
                sheets.append(w);
        for (const QPointer<QWidget>& w : sheets)
            delete w.data();
        windowBar.reset();
        if (ownProgress) {
            delete frmStammbaumProgressForm;
            frmStammbaumProgressForm = nullptr;
        }
        HTMLDir = savedHtml;
        MultiMediaDir = savedMedia;
        SettleEvents();
        AncestorListTest::TearDown();
    }
    // Scans all persons for an exact match on both given names and surname. The first match wins,
    // and 0 means none was found.
    int32_t FindPerson(const std::string& given, const std::string& surname)
    {
        TStringObjectList persons;
        binding.GetAllPersonsName(persons, 0, 0, 0, false);
        for (const TStringObjectItem& person : persons) {
            TPersRec rec;
            if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == given && rec.Surname == surname)
                return person.Object;
        }
        return 0;
    }
    // The book parsed back: every page well formed and filled, every person
    // link naming a page of the book.
    void CheckBook(const std::string& start, std::size_t minimumPages)
    {
        std::size_t pages = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
            const std::string name = entry.path().filename().string();
            // Only .html files count as pages; copied pictures or other files in the output folder
            // are skipped.
            if (!name.ends_with(".html"))
                continue;
            ++pages;
            const std::string page = ReadText(entry.path().string());
            EXPECT_FALSE(page.starts_with("TempHTML")) << name;
            EXPECT_EQ(TagFault(page), "") << name;
            EXPECT_EQ(page.find("[#"), std::string::npos) << name;
            for (const std::string& link : PersonLinks(page))
                EXPECT_TRUE(std::filesystem::exists(out.File(link))) << name << " -> " << link;
        }
        EXPECT_GE(pages, minimumPages);
        // The start page must link at least minimumPages - 1 person pages; for 60 pages that is 59
        // links.
        EXPECT_GE(PersonLinks(ReadText(out.File(start))).size(), minimumPages - 1);
    }

    TempFolder out, html, media;
    std::unique_ptr<QToolBar> windowBar;
    std::string savedHtml, savedMedia;
    bool ownProgress = false;
};

TEST_F(LineageBookCorpus, CharlesAncestorListBook)
{
    // Without the sample corpus the test is skipped, not failed.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "RoyalBook"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t charles = FindPerson("Charles Philip Arthur", "Windsor");
    ASSERT_NE(charles, 0);
    QPointer<TfrmAhnenListeForm> form = new TfrmAhnenListeForm();
    form->BuildKekuleList({}, charles, 1, 8, 0);
    THtmlExportRun run(out.Path());
    ASSERT_TRUE(form->ExportKekuleHTML(run, 1, "Start.html"));
    const std::vector<std::string> entries = KekuleBookEntries(form->Model());
    CheckBook("Start.html", 60);
    std::set<std::string> ids;
    // Each book entry's person id is the text before its first ';'. Every such person must have a
    // page larger than 1024 bytes.
    for (const std::string& e : entries)
        ids.insert(e.substr(0, e.find(';')));
    for (const std::string& id : ids)
        EXPECT_GT(ReadText(out.File("PGR" + id + ".html")).size(), 1024u) << id;
    const std::string start = ReadText(out.File("Start.html"));
    EXPECT_NE(start.find("<tr class=\"d\">"), std::string::npos); // repeated ancestors
    const QString folder = QCoreApplication::applicationDirPath();
    RenderPage(start, folder + "/ancestor_list_royal_book_start.png");
    RenderPage(ReadText(out.File("PGR" + std::to_string(charles) + ".html")),
               folder + "/ancestor_list_royal_book_charles.png");

    // The family book of five generations, and the picker with its pages.
    AncestorListLinks().PrintNumberedSheet = [](QWidget* sheet, std::vector<std::string>& log,
                                                const std::string& fileName) {
        return static_cast<TfrmSingleNameForm*>(sheet)->PrintNumberedSheet(log, fileName);
    };
    // The list is rebuilt with 5 generations before the family book pages are made.
    form->BuildKekuleList({}, charles, 1, 5, 0);
    ASSERT_TRUE(form->BuildFamilyBookPages());
    std::vector<std::string> pages;
    TfrmAhnenListeForm::FindFamilyBookPages(pages);
    // There must be at least one page for each family book entry.
    EXPECT_GE(pages.size(), FamilyBookEntries(form->Model()).size());
    auto picker = std::make_unique<TfrmGetStringsForm>();
    // The printing code uses this global picker, so it is set for the call and cleared again
    // before the picker is destroyed at the end of the test.
    frmGetStringsForm = picker.get();
    WhenModalShown([&](QDialog* d) {
        picker->clbClientClient->setCurrentRow(0);
        picker->clbClientClient->item(0)->setCheckState(Qt::Checked);
        picker->clbClientClientClick();
        // 400 ms is longer than the picker's 300 ms preview timer, so the small picture is shown
        // before the grab.
        QTest::qWait(400);
        d->grab().save(folder + "/ancestor_family_book_picker.png");
        ClickNamed(d, "pnlClientRightOK");
    });
    form->PrintFamilyBookPages(pages);
    frmGetStringsForm = nullptr;
    // The pages are files in the media folder, so the first one is copied beside the test program,
    // replacing any earlier copy.
    std::filesystem::copy_file(media.File(pages.front()), (folder + "/ancestor_family_book_page.jpg").toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    // The form has no parent, so it is deleted here.
    delete form.data();
}

TEST_F(LineageBookCorpus, KennedyDescendantListBook)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyBook"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t patrick = FindPerson("Patrick", "KENNEDY");
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    // Exactly one family must be found for the start person; it becomes the tree's start family.
    ASSERT_EQ(fams.Count(), 1);
    TTreeWindowModel model;
    // AskTrimming returns the choice it is given, so building the tree needs no answer from a
    // user.
    model.AskTrimming = [](int32_t choice) { return choice; };
    model.StartFamilies = {std::stoi(fams.Strings(0))};
    model.Descendants = true;
    // The tab's tree built here is the data ShowDescendants lays out in the grid.
    TTreeTab& tab = model.BuildTab(0);
    QPointer<TfrmDescendingForm> form = new TfrmDescendingForm();
    form->setWindowTitle(QStringLiteral("Nachkommensliste"));
    form->ShowDescendants(QStringLiteral("Patrick KENNEDY & Bridget MURPHY"), tab.Tree, dllHorizontal, dnsAboville,
                          true, false, false, false, "1");
    THtmlExportRun run(out.Path());
    // The family book and the list are written into the same run and output folder, so the list's
    // person links can be checked against the book's pages.
    ASSERT_TRUE(form->BuildFamilyBookFromList(run, 1));
    ASSERT_TRUE(form->ExportDescListHTML(run, "Start.html"));
    const std::string start = ReadText(out.File("Start.html"));
    CheckBook("Start.html", 20);
    // The start page must hold a cell that spans every column of the form's grid.
    EXPECT_NE(start.find("colspan=\"" + std::to_string(form->Grid().ColCount()) + "\""), std::string::npos);
    const QString folder = QCoreApplication::applicationDirPath();
    RenderPage(start, folder + "/descendant_list_kennedy_book_start.png");
    RenderPage(ReadText(out.File("PGR" + std::to_string(patrick) + ".html")),
               folder + "/descendant_list_kennedy_book_patrick.png");
    delete form.data();
}

} // namespace
