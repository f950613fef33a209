// The tree window's HTML family book of a real file, parsed back, and its
// pages rendered into PNGs in the test's folder (skipped when the corpus is
// absent).
#include "views/tree/tests/tree_html_book_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <regex>

namespace tavlo::testing {
namespace {

// The open tags of a page in order; a closing tag must close the last one
// open. Empty elements and the document type need no closing.
std::string UnbalancedTag(const std::string& page)
{
    static const std::set<std::string> Empty{"!doctype", "meta", "br", "hr", "img", "link", "input"};
    std::vector<std::string> open;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        const std::size_t end = page.find('>', at);
        if (end == std::string::npos)
            return "unterminated tag";
        std::string tag = page.substr(at + 1, end - at - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        tag = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        for (char& c : tag)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (Empty.contains(tag))
            continue;
        if (!closing)
            open.push_back(tag);
        else if (open.empty() || open.back() != tag)
            return "</" + tag + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
        else
            open.pop_back();
    }
    return open.empty() ? std::string() : "<" + open.back() + "> left open";
}

bool Render(const std::string& page, const QString& png)
{
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(page));
    doc.setTextWidth(900);
    QImage image(900, std::min(1400, static_cast<int>(doc.size().height()) + 10), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawContents(&painter);
    painter.end();
    return image.save(QDir::current().filePath(png));
}

class TreeHtmlBookCorpus : public TreeHtmlBook {};

TEST_F(TreeHtmlBookCorpus, KennedyDescendantsBookParsesBack)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "corpus absent";
    const int32_t patrick = IdOf("KENNEDY", "Patrick");
    const int32_t bridget = IdOf("MURPHY", "Bridget");
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    ASSERT_EQ(fams.Count(), 1);
    TfrmStammBaumForm* form = OpenTree(std::stoi(fams.Strings(0)));
    TTreeNodes& tree = form->Model().Tabs[0]->Tree;
    tree.SetSelected(tree.GetFirstNode());
    const int32_t nodes = tree.Count();
    TabButton(*form, "btnExportHTML")->click();

    EXPECT_EQ(Boxes("Fehler"), 0) << ::testing::PrintToString(boxes);
    const std::set<int32_t> pages = PersonPages();
    EXPECT_TRUE(pages.contains(patrick));
    EXPECT_TRUE(pages.contains(bridget));
    EXPECT_GT(pages.size(), 10u) << nodes << " nodes";
    // The root family's first partner is the start page.
    EXPECT_EQ(Read(out + "Start.html"), Page(patrick));

    const std::regex link("href=\"([^\"]+)\"");
    int links = 0;
    for (const std::string& file : FilesIn(out)) {
        SCOPED_TRACE(file);
        const std::string page = Read(out + file);
        EXPECT_EQ(UnbalancedTag(page), "");
        EXPECT_EQ(page.find("[#"), std::string::npos);
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.starts_with("#"))
                continue;
            ++links;
            EXPECT_TRUE(FileExists(out + target)) << target;
        }
    }
    EXPECT_GT(links, 20);

    EXPECT_TRUE(Render(Read(out + "Start.html"), QStringLiteral("tree_html_book_start.png")));
    const int32_t joseph = IdOf("KENNEDY", "Joseph Patrick");
    if (pages.contains(joseph)) {
        EXPECT_TRUE(Render(Page(joseph), QStringLiteral("tree_html_book_person.png")));
    }
}

// The Kennedy file cites no source, so the source page comes from the
// fixture's book.
TEST_F(TreeHtmlBookCorpus, SourcePageRenders)
{
    OpenTree(meierAdler)->btnExportHTMLClick(nullptr);
    const std::string page = Read(out + "Taufbuch.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(UnbalancedTag(page), "");
    EXPECT_TRUE(Render(page, QStringLiteral("tree_html_book_source.png")));
}

} // namespace
} // namespace tavlo::testing
