// A family-tree window over an imported data space with sources and media,
// the real person sheet lent through the list links, and the save dialog
// and message boxes answered, for the tests of the tree's HTML family book.
#pragma once

#include "views/tree/tests/tree_test_support.h"

#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/file_dialogs.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavlo::testing {

namespace fs = std::filesystem;

// The opening words of the question shown before a family book is built; Boxes can count the
// messages that contain them.
inline const char* const QuestionStart = "Das Programm beginnt nun mit der Erstellung eines Familienbuches";

// Returns the file's contents and drops ReadWholeFile's result, so callers judge by the text they
// get back.
inline std::string Read(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

// Bare entry names, not paths, of the folder's top level only. The error_code overload makes a
// missing folder give an empty set instead of throwing. The sorted set lets two folders' listings
// be compared name by name.
inline std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Hans Meier and Anna Adler with Karl (married to Eva Berg, son Paul) and
// Kim; Anna's parents Otto and Ida; Hans's second wife Berta. Hans shows the
// source Taufbuch (two text lines, a web picture, citing Urkunde), Karl shows
// Urkunde (citing itself); Hans's picture lies in the program folder, Karl's
// picture of the same name elsewhere, the Meier-Berg family's behind "..".
inline std::string BookSpace(const std::string& dir)
{
    // dir is put into the FILE lines of O2 and O3, so both absolute paths lead into the test's own
    // folder. For example, O3's a\b\..\..\x.jpg goes back up to dir, where SetUp writes x.jpg.
    return "0 HEAD\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F4@\n1 SOUR @S1@\n1 OBJE @O1@\n"
           "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMC @F3@\n1 FAMS @F1@\n"
           "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1872\n1 FAMC @F1@\n1 FAMS @F2@\n"
           "1 SOUR @S2@\n1 OBJE @O2@\n"
           "0 @I4@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
           "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F2@\n"
           "0 @I6@ INDI\n1 NAME Kim /Meier/\n1 FAMC @F1@\n"
           "0 @I7@ INDI\n1 NAME Otto /Adler/\n1 SEX M\n1 FAMS @F3@\n"
           "0 @I8@ INDI\n1 NAME Ida /Roth/\n1 SEX F\n1 FAMS @F3@\n"
           "0 @I9@ INDI\n1 NAME Berta /Stein/\n1 SEX F\n1 FAMS @F4@\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I6@\n1 MARR\n2 DATE 12 MAY 1870\n"
           "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n1 OBJE @O3@\n"
           "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I2@\n"
           "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I9@\n1 MARR\n2 DATE 1890\n"
           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch St. Marien\n1 TEXT erste Zeile\n2 CONT zweite Zeile\n"
           "1 SOUR @S2@\n1 OBJE @O4@\n"
           "0 @S2@ SOUR\n1 ABBR Urkunde\n1 SOUR @S2@\n"
           "0 @S3@ SOUR\n1 TITL Nur Titel\n"
           "0 @S4@ SOUR\n1 ABBR <script>\"x\"</script>\n"
           "0 @S5@ SOUR\n1 ABBR A.B\n1 TEXT Punkt\n"
           "0 @S6@ SOUR\n1 ABBR A B\n1 TEXT Blank\n"
           "0 @O1@ OBJE\n1 FILE .\\sub\\bild.jpg\n1 TITL Hausbild\n"
           "0 @O2@ OBJE\n1 FILE " + dir + "other/bild.jpg\n1 TITL Karls Bild\n"
           "0 @O3@ OBJE\n1 FILE " + dir + "a\\b\\..\\..\\x.jpg\n1 TITL Familienbild\n"
           "0 @O4@ OBJE\n1 FILE https://example.org/netz.jpg\n1 TITL Netzbild\n"
           "0 TRLR\n";
}

// Fixture for the HTML family book tests. SetUp imports BookSpace, points the program and HTML
// folders at test locations and answers dialogs through hooks. TearDown deletes the windows and
// undoes every global change in reverse order.
class TreeHtmlBook : public TTreeModelTest {
protected:
    // The base SetUp must run first: binding, model and progress used below come from it.
    void SetUp() override
    {
        TTreeModelTest::SetUp();
        root = dir.Path();
        // Every path below is built by plain concatenation, so root has to end in a slash.
        if (root.back() != '/')
            root += '/';
        out = root + "out/";
        program = root + "prog/";
        fs::create_directories(out);
        fs::create_directories(program + "sub");
        fs::create_directories(root + "other");
        fs::create_directories(root + "a/b");
        // These files match the media records: sub/bild.jpg sits under the program folder for O1's
        // relative path, other/bild.jpg has the same name for Karl's O2, and x.jpg is where O3's
        // path leads.
        ASSERT_TRUE(WriteFileAtomically(program + "sub/bild.jpg", "PROGRAM"));
        ASSERT_TRUE(WriteFileAtomically(root + "other/bild.jpg", "OTHER"));
        ASSERT_TRUE(WriteFileAtomically(root + "x.jpg", "X"));
        ASSERT_TRUE(WriteFileAtomically(root + "buch.ged", BookSpace(root)));
        bool readOnly = false;
        binding.DsSelect("Buch", readOnly);
        // The file is loaded and then replaces the space's content; the person and family ids
        // looked up below exist only after both steps.
        ASSERT_TRUE(binding.ImpLoadFile(root + "buch.ged", false));
        ASSERT_TRUE(binding.ImpReplace());
        hans = IdOf("Meier", "Hans");
        anna = IdOf("Adler", "Anna");
        karl = IdOf("Meier", "Karl");
        eva = IdOf("Berg", "Eva");
        paul = IdOf("Meier", "Paul");
        kim = IdOf("Meier", "Kim");
        berta = IdOf("Stein", "Berta");
        TStringObjectList fams;
        binding.GetFamIdsByPersId(hans, fams, true, false, false);
        ASSERT_FALSE(fams.Empty());
        // Family ids come back as text, hence stoi; the first family listed for Hans becomes the
        // default tree.
        meierAdler = std::stoi(fams.Strings(0));

        // The globals are saved before they are overwritten so TearDown can put them back.
        savedHtmlDir = HTMLDir;
        savedProgramDir = ProgramDir;
        HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        ProgramDir = program;
        platform::SetProgramFolderOverride(program);
        PersonListLinks() = TPersonListLinks{};
        UsePersonSheetClass<TfrmSingleNameForm>();
        // Each file dialog is recorded and answered with chosen. The lambda reads chosen when it
        // is called, so setting it further down still takes effect.
        SetFileDialogHook([this](const TFileDialogRequest& r) {
            requests.push_back(r);
            return chosen;
        });
        // Non-confirmation boxes get OK. A copy-failure question gets copyAnswer when its text
        // contains copyAnswerFor, otherwise Yes. Every other confirmation, including the book's
        // opening question, gets goAhead.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            if (r.Kind != mtConfirmation)
                return mrOk;
            if (r.Text.find("Fehler beim Kopieren") != std::string::npos)
                return r.Text.find(copyAnswerFor) != std::string::npos ? copyAnswer : mrYes;
            return goAhead;
        });
        chosen = QString::fromStdString(out + "Start.html");
        // Recorded so TearDown can check that the export put the working directory back.
        cwd = fs::current_path();
    }
    void TearDown() override
    {
        EXPECT_EQ(fs::current_path(), cwd);
        // All windows are collected as QPointers before any is deleted. A window deleted along
        // with its owner then reads as null, and deleting null does nothing.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            windows.emplace_back(w);
        for (QPointer<TfrmStammBaumForm>& w : forms)
            windows.emplace_back(w.data());
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        // Lets deferred deletions and queued events run before the hooks go away.
        SettleEvents();
        SetFileDialogHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetExportFilterDialogHook(nullptr);
        delete frmGetExportFilterForm.data();
        ExportFilterWasOn = false;
        PersonListLinks() = TPersonListLinks{};
        platform::SetProgramFolderOverride({});
        HTMLDir = savedHtmlDir;
        ProgramDir = savedProgramDir;
        // The base TearDown runs last, mirroring SetUp.
        TTreeModelTest::TearDown();
    }

    // The person ids listed under the surname are searched for an exact match of the whole
    // given-name text, and the first match is returned. When none matches, the test fails and -1
    // is returned.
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

    // A descendant window of the family, its first tab active.
    TfrmStammBaumForm* OpenTree(int32_t famId)
    {
        // FormCreate must run before the model is used. The form shares the fixture's progress
        // window and trimming answer, so trimming questions are answered as in the model tests. It
        // is kept in forms so TearDown deletes it.
        auto* form = new TfrmNachkommenBaumForm;
        form->FormCreate(form);
        form->Model().Progress = &progress;
        form->Model().AskTrimming = model.AskTrimming;
        forms.push_back(form);
        // The tab list is checked rather than asserted, so the caller still gets the form back.
        form->BuildTreeList({famId}, 0, true, false, false, "", 0, 0, 1);
        EXPECT_FALSE(form->Model().Tabs.empty());
        return form;
    }
    // Returns the first node in tree order that shows the person as either partner, or nullptr.
    static TTreeNode* NodeOf(const TTreeNodes& tree, int32_t persId)
    {
        for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext())
            if (const TPersIDFamIDRec* r = n->Data(); r && (r->FirstPartnerID == persId || r->SecondPartnerID == persId))
                return n;
        return nullptr;
    }
    // Looks only inside the currently shown tab page; it gives nullptr when there is no page or no
    // button of that name.
    static TBitBtn* TabButton(TfrmStammBaumForm& form, const char* name)
    {
        QWidget* page = form.pctClient->widget(form.pctClient->currentIndex());
        return page ? page->findChild<TBitBtn*>(QString::fromLatin1(name)) : nullptr;
    }
    // True when the first tab's root record has both partner ids at 0 and NodeMark at -1.
    static bool IsRootRestored(TfrmStammBaumForm& form)
    {
        const TPersIDFamIDRec* r = form.Model().Tabs[0]->Tree.GetFirstNode()->Data();
        return r && r->SecondPartnerID == 0 && r->FirstPartnerID == 0 && r->NodeMark == -1;
    }

    // The persons with a page file in the book.
    std::set<int32_t> PersonPages() const
    {
        // Page files are named PGR<id>.html: substr drops the three-letter prefix and the five
        // characters of ".html", so "PGR42.html" gives 42.
        std::set<int32_t> ids;
        for (const std::string& f : FilesIn(out))
            if (f.starts_with("PGR") && f.ends_with(".html"))
                ids.insert(std::stoi(f.substr(3, f.size() - 8)));
        return ids;
    }
    std::string Page(int32_t id) const { return Read(out + PersonPageFileName(id)); }
    // Counts the messages containing piece, each message at most once.
    int Boxes(const std::string& piece) const
    {
        int n = 0;
        for (const std::string& b : boxes)
            n += b.find(piece) != std::string::npos;
        return n;
    }

    // Owns the temporary folder that root, out and program lie in.
    TempFolder dir;
    std::string root, out, program, savedHtmlDir, savedProgramDir;
    int32_t hans = 0, anna = 0, karl = 0, eva = 0, paul = 0, kim = 0, berta = 0, meierAdler = 0;
    // QPointer turns null if a form is deleted elsewhere, so TearDown does not delete it twice.
    std::vector<QPointer<TfrmStammBaumForm>> forms;
    QString chosen;
    fs::path cwd;
    std::vector<TFileDialogRequest> requests;
    std::vector<std::string> boxes;
    int copyAnswer = mrYes;
    // The copy questions copyAnswer is given to (the others get Yes).
    std::string copyAnswerFor;
    // Answer to every confirmation other than the copy-failure questions.
    int goAhead = mrYes;
};

} // namespace tavlo::testing
