// The tree window's HTML family book writes one page per person, however
// many nodes show the person (loops through marriages among relatives,
// persons entered twice, second marriages). The former way, a page per
// node written again for every node, is kept here as the reference: both
// must leave the very same files, byte for byte, while the book writes each
// person's page once and every node's person has its page.
#include "views/tree/tests/tree_html_book_support.h"

#include "core/person_caption.h"
#include "core/tests/html_links.h"
#include "views/person/tests/generated_sheet_space.h"

#include <gtest/gtest.h>

#include <map>

namespace tavlo::testing {
namespace {

bool IsPagePerson(int32_t id)
{
    return id >= 1 && id < PagePersonIdLimit;
}

// The book as it was written before: both passes over every node, each
// partner's placeholder and page written at each node that shows them.
bool ReferenceTreeBook(TTavloImport& binding, TTreeNodes& tree, THtmlExportRun& run, const std::string& startFile)
{
    for (int32_t pass = 1; pass >= 0; --pass) {
        const TTreeNode* start = tree.Selected() ? tree.Selected() : tree.GetFirstNode();
        int32_t index = 0;
        for (TTreeNode* node = tree.GetFirstNode(); node; node = node->GetNext(), ++index) {
            TPersIDFamIDRec* rec = node->Data();
            if (!rec)
                continue;
            const TPersIDFamIDRec kept = *rec;
            if (index == 0) {
                TStringObjectList members;
                binding.GetPersIdsByFamId(rec->FamID, members, SwitchParents);
                if (!members.Empty()) {
                    rec->FirstPartnerID = MemberId(members, 0);
                    rec->SecondPartnerID = MemberId(members, 1);
                }
            }
            bool ok = true;
            for (const int32_t id : {rec->SecondPartnerID, rec->FirstPartnerID}) {
                if (!IsPagePerson(id))
                    continue;
                if (pass >= 1) {
                    ok = ReservePersonPage(run, id);
                } else {
                    TPersRec person;
                    binding.GetPersByID(id, person);
                    const QString caption = QString::fromStdString(
                        BuildPersonCaption(person, false, false, ShortNames, false, false, false, false));
                    ok = WriteFamilyBookPersonPage(run, id, caption, SwitchParents,
                                                   node == start ? startFile : std::string());
                }
                if (!ok)
                    break;
            }
            *rec = kept;
            if (!ok)
                return false;
        }
    }
    return true;
}

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesIn(folder))
        files[name] = Read(folder + name);
    return files;
}

class TreeHtmlBookPersons : public TreeHtmlBook {
protected:
    void ImportGenerated(uint32_t seed)
    {
        ASSERT_TRUE(WriteFileAtomically(root + "erzeugt.ged", GeneratedSheetSpace(seed)));
        bool readOnly = false;
        binding.DsSelect("Erzeugt", readOnly); // new: not there yet
        ASSERT_TRUE(binding.ImpLoadFile(root + "erzeugt.ged", false));
        ASSERT_TRUE(binding.ImpReplace());
    }

    // Among the families of the first persons, the one whose descendant
    // tree has the most nodes.
    TfrmStammBaumForm* LargestTree()
    {
        TfrmStammBaumForm* best = nullptr;
        int32_t nodes = 0;
        const int32_t first = binding.DsFirstPersID();
        for (int32_t id = first; id < first + 6; ++id) {
            TStringObjectList fams;
            if (!binding.GetFamIdsByPersId(id, fams, true, false, false) || fams.Empty())
                continue;
            TfrmStammBaumForm* form = OpenTree(std::stoi(fams.Strings(0)));
            if (form->Model().Tabs.empty())
                continue;
            if (const int32_t count = form->Model().Tabs[0]->Tree.Count(); count > nodes) {
                nodes = count;
                best = form;
            }
        }
        return best;
    }
};

TEST_F(TreeHtmlBookPersons, APersonInSeveralNodesHasOnePageAndTheSameFilesAsBefore)
{
    for (const uint32_t seed : {7u, 1234u}) {
        SCOPED_TRACE(seed);
        ImportGenerated(seed);
        TfrmStammBaumForm* form = LargestTree();
        ASSERT_NE(form, nullptr);
        TTreeNodes& tree = form->Model().Tabs[0]->Tree;
        // A node in the middle is the start: its person's page may have been
        // written at an earlier node already.
        std::map<int32_t, int32_t> nodesOf;
        std::vector<TTreeNode*> nodes;
        for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext()) {
            nodes.push_back(n);
            if (const TPersIDFamIDRec* r = n->Data())
                for (const int32_t id : {r->SecondPartnerID, r->FirstPartnerID})
                    if (IsPagePerson(id))
                        ++nodesOf[id];
        }
        int32_t repeated = 0;
        for (const auto& [id, count] : nodesOf)
            repeated += count > 1;
        ASSERT_GT(repeated, 3) << "the fixture must show persons in several nodes";
        TTreeNode* start = nullptr;
        for (std::size_t i = nodes.size() / 2; i < nodes.size() && !start; ++i)
            if (const TPersIDFamIDRec* r = nodes[i]->Data(); r && nodesOf[r->FirstPartnerID] > 1)
                start = nodes[i];
        ASSERT_NE(start, nullptr);
        tree.SetSelected(start);

        const std::string before = root + "vorher" + std::to_string(seed) + "/";
        const std::string after = root + "nachher" + std::to_string(seed) + "/";
        fs::create_directories(before);
        fs::create_directories(after);
        {
            THtmlExportRun run(before);
            run.SetStartFile("Start.html");
            run.SourceTemplateErrorsGoOn = true;
            ASSERT_TRUE(ReferenceTreeBook(binding, tree, run, before + "Start.html"));
        }
        std::map<std::string, int32_t> writes;
        SetWriteFaultHook([&](const std::string& temp) {
            const std::string name = fs::path(temp).filename().string();
            if (name.find("PGR") != std::string::npos || name.find("Start") != std::string::npos)
                ++writes[name.substr(name.find("PGR") != std::string::npos ? name.find("PGR") : name.find("Start"))];
            return true;
        });
        {
            THtmlExportRun run(after);
            run.SetStartFile("Start.html");
            run.SourceTemplateErrorsGoOn = true;
            ASSERT_TRUE(form->BuildFamilyBookFromTree(run, 1, after + "Start.html"));
        }
        SetWriteFaultHook(nullptr);

        // Each person of a node: one placeholder and one page, whatever the
        // number of its nodes; the start page once.
        for (const auto& [id, count] : nodesOf) {
            const std::string page = PersonPageFileName(id);
            int32_t written = 0;
            for (const auto& [name, n] : writes)
                if (name.starts_with(page))
                    written += n;
            EXPECT_EQ(written, 2) << page << " in " << count << " nodes";
            EXPECT_TRUE(FileExists(after + page)) << page;
        }
        int32_t startWrites = 0;
        for (const auto& [name, n] : writes)
            startWrites += name.starts_with("Start") ? n : 0;
        EXPECT_EQ(startWrites, 1);
        EXPECT_EQ(Read(after + "Start.html"), Read(after + PersonPageFileName(start->Data()->FirstPartnerID)));
        // Every node's person is linked to its one page from the others.
        EXPECT_EQ(BrokenLocalLinks(after), std::vector<std::string>{});
        // The files are those of the former way, byte for byte.
        const auto expected = FolderContents(before);
        const auto actual = FolderContents(after);
        ASSERT_EQ(expected.size(), actual.size());
        for (const auto& [name, text] : expected) {
            const auto it = actual.find(name);
            ASSERT_NE(it, actual.end()) << name;
            EXPECT_EQ(text, it->second) << name;
        }
        EXPECT_TRUE(IsRootRestored(*form));
    }
}

} // namespace
} // namespace tavlo::testing
