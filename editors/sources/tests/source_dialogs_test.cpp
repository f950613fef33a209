// The source picker, the citation editor and the source editor over a data
// space of the real library: what each leaves stored, shown as the records'
// lines, the names they refuse, what they tell their callers, and that only
// "Ok" stores what was typed.
#include "editors/sources/add_repo_form.h"
#include "editors/sources/add_source_form.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/edit_repo_form.h"
#include "editors/sources/pictures_page.h"
#include "editors/sources/tests/sources_dialog_fixture.h"
#include "editors/sources/view_source_form.h"
#include "editors/sources/view_sub_source_form.h"
#include "services/typed_text_note.h"
#include "kernel/media_picture.h"
#include "core/ui/tests/timer_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

using namespace tavlo;

namespace {

using TLines = std::vector<std::string>;

// Tests the source picker, the citation editor, the source editor and the repository editor
// against the real library. SetUp loads kSpace and redirects the global form pointers to fixture
// members, and TearDown restores them together with AllowSubSources. Each test queues a handler
// with Answer or AnswerWindow before the modal call, acts on the open dialog, and then checks what
// was stored through Read, Record or Exported. In kSpace, S1 has a repository and a picture, S2
// has only a title, S3 is already cited by Karl, and S4's text is the shared note N1.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 SOUR @S3@\n"
                           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch\n1 AUTH Pfarrer\n1 REPO @R1@\n"
                           "1 OBJE @O1@\n"
                           "0 @S2@ SOUR\n1 TITL Urkundenbuch\n"
                           "0 @S3@ SOUR\n1 ABBR Ratsprotokoll\n"
                           "0 @S4@ SOUR\n1 ABBR Archivakte\n1 NOTE @N1@\n"
                           "0 @N1@ NOTE Bestand 12\n1 CONT Regal 3\n"
                           "0 @R1@ REPO\n1 NAME Archiv\n"
                           "0 @O1@ OBJE\n1 FILE .\\karte.png\n2 TITL Karte\n"
                           "0 TRLR\n";

class SourceDialogsTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        Picture("karte.png", "PNG", {40, 30});
        // QPointers are stored so TearDown can restore whichever forms were installed before, even
        // if one of them has been deleted in the meantime.
        saved = {frmViewSubSourceForm, frmAddSourceForm, frmEditRepoForm, frmAddRepoForm};
        frmViewSubSourceForm = &citation;
        frmAddSourceForm = &picker;
        frmEditRepoForm = &repoEditor;
        frmAddRepoForm = &repoPicker;
        // Some tests change the global AllowSubSources, so it is saved here and restored after
        // each test.
        savedAllow = AllowSubSources;
    }
    void TearDown() override
    {
        frmViewSubSourceForm = std::get<0>(saved);
        frmAddSourceForm = std::get<1>(saved);
        frmEditRepoForm = std::get<2>(saved);
        frmAddRepoForm = std::get<3>(saved);
        AllowSubSources = savedAllow;
        TSourcesDialogTest::TearDown();
    }

    // Holds everything GetSourceByName fills in, so one call gives the record together with its
    // notes, files, pictures and citations.
    struct TRead {
        TSourceRec Rec;
        TStringObjectList Notes, Files, Pictures, Citations;
    };
    // Callers pass a list name such as "[Taufbuch]", a plain name or an xref such as "@S1@"; an
    // unknown name fails the expectation, and the default record is returned.
    TRead Read(const std::string& name)
    {
        TRead r;
        EXPECT_TRUE(binding.GetSourceByName(name, r.Rec, r.Notes, r.Files, r.Pictures, r.Citations)) << name;
        return r;
    }

    std::vector<std::string> Listed(const QListWidget* list) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }

    // Runs the source editor on a source as the person sheet does.
    bool ShowSource(const std::string& name, bool editable, std::function<void(QDialog*)> action)
    {
        // The editor takes the citations and pictures as arguments, so they are read before the
        // window opens; the result tells the tests whether a name changed.
        TRead r = Read(name);
        AnswerWindow(std::move(action), "btnCancel");
        return editor.ShowSource(name, r.Rec, r.Citations, r.Pictures, editable, AllowSubSources);
    }

    // Imports the GEDCOM text (a header line "0 HEAD" and the UTF-8 and
    // version lines put in front) into a new data space of that name.
    void ImportSpace(const std::string& space, const std::string& records)
    {
        const std::string ged = dir.Path() + space + ".ged";
        // The header and trailer are written around the records in binary mode, so the library
        // sees the newline bytes exactly as given.
        std::ofstream(ged, std::ios::binary) << "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n" << records << "0 TRLR\n";
        bool readOnly = false;
        // Selecting a name with no data space yet gives an empty space, which the load and replace
        // then fill.
        binding.DsSelect(space, readOnly); // a new data space: the import makes it
        // Fatal assertions inside a void helper only leave the helper, so callers wrap ImportSpace
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(binding.ImpLoadFile(ged, false));
        ASSERT_TRUE(binding.ImpReplace());
    }

    // The data space as the GEDCOM export writes it.
    std::string Exported()
    {
        const std::string out = dir.Path() + "export.ged";
        EXPECT_TRUE(binding.SaveDBAsGedCom(out, false, 0));
        // Reading in binary keeps the CRLF line ends the export writes, and the tests search for
        // those.
        std::ifstream in(out, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void Type(QLineEdit* edit, const QString& text)
    {
        // Focus comes first so that the later tests can tell text typed into a field apart from
        // text typed and then left; setText itself sends no key events.
        edit->setFocus();
        edit->setText(text);
    }
    void LeaveTo(QWidget* next)
    {
        // A tab focus change followed by a short wait lets the field being left handle its
        // focus-out before the test goes on.
        next->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
    }

    TfrmViewSourceForm editor;
    TfrmViewSubSourceForm citation;
    TfrmAddSourceForm picker;
    TfrmEditRepoForm repoEditor;
    TfrmAddRepoForm repoPicker;
    std::tuple<QPointer<TfrmViewSubSourceForm>, QPointer<TfrmAddSourceForm>, QPointer<TfrmEditRepoForm>,
               QPointer<TfrmAddRepoForm>>
        saved;
    bool savedAllow = false;
};

TEST_F(SourceDialogsTest, CitationPickerLeavesOutTheCitingSourceAndRefusesItsName)
{
    std::vector<std::string> listed;
    std::string typed;
    Answer([&](QDialog*) {
        // The citing source Taufbuch is missing from the list, and the other sources appear under
        // their bracketed list names in alphabetical order.
        listed = Listed(picker.lbxClientClient);
        TypeKeys(picker.edtClientClient, "[Neu]");
        typed = picker.edtClientClient->text().toStdString();
        // Blanks around the name and a different case still match Taufbuch, so the name is refused
        // with the message box, and the same happens for "ratsprotokoll".
        picker.edtClientClient->setText(" TAUFBUCH ");
        ClickNamed(&picker, "btnClientClientCreateOK");
        picker.edtClientClient->setText("ratsprotokoll");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForSource(binding.MapSourceName("Taufbuch"), "Taufbuch", {}, true);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(listed, (std::vector<std::string>{"[Archivakte]", "[Ratsprotokoll]", "[Urkundenbuch]"}));
    // Brackets are part of a name like any other character.
    EXPECT_EQ(typed, "[Neu]");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Eine Quelle mit einem solchen Namen  exisitiert bereits!",
                                                    "Eine Quelle mit einem solchen Namen  exisitiert bereits!"}));
    // Neither refused name created a record, so the next id, S5, is still unused.
    EXPECT_EQ(Record("@S5@"), TLines{});
}

TEST_F(SourceDialogsTest, PersonPickerTakesAnExistingNameOnYesAndAttachesNothingTwice)
{
    struct TCase {
        const char* Label;
        const char* Filter;
        const char* Name;
        TLines After;
    };
    const TCase cases[] = {
        {"already attached: asked, Yes attaches nothing", "", "ratsprotokoll",
         {"1 NAME Karl /Berg/", "1 SEX M", "1 SOUR @S3@"}},
        {"listed: attached", "", "archivakte", {"1 NAME Karl /Berg/", "1 SEX M", "1 SOUR @S3@", "1 SOUR @S4@"}},
        {"hidden by the filter: attached all the same", "urk", "Taufbuch",
         {"1 NAME Karl /Berg/", "1 SEX M", "1 SOUR @S3@", "1 SOUR @S4@", "1 SOUR @S1@"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        boxes.clear();
        // Each case answers Yes to the question whether the existing source should be taken.
        answers = {mrYes};
        Answer([&](QDialog*) {
            picker.edtClientClientFilter->setText(c.Filter);
            // The filter acts through a timer, so the test waits until it has fired before typing
            // the name.
            EXPECT_TRUE(WaitForTimersToFire({picker.timFilter}));
            picker.edtClientClient->setText(c.Name);
            picker.edtClientClient->setFocus();
            QTest::keyClick(picker.edtClientClient, Qt::Key_Return);
        });
        TStringObjectList attached;
        attached.Add("[Ratsprotokoll]");
        // Passing Ratsprotokoll as already attached gives the first case: it is asked about and
        // answered Yes, yet no second SOUR line is written.
        picker.PickForPerson(1, attached, true);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Die Quelle existiert bereits! Soll diese genommen werden?"}));
        // The cases share one data space, so each expected list adds to the one before: S4 in the
        // second case, then S1 in the third, although the filter "urk" hides it.
        EXPECT_EQ(Record("@I1@"), c.After);
    }
    // A new name is created and attached at once.
    Answer([&](QDialog*) {
        picker.edtClientClient->setText("Grundbuch");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForFamily(1, {}, true);
    EXPECT_EQ(Record("@S5@"), (TLines{"1 ABBR Grundbuch"}));
}

// The short name of a new source has a limit of 48 characters: the line
// under the field counts while typing and names what the limit left out of
// a typed or pasted text, so nothing is cut without a word; a name the user
// made fit is stored whole.
TEST_F(SourceDialogsTest, TheShortNameOfANewSourceCountsItsLimitAndNamesWhatWasLeftOut)
{
    // Worked numbers: the wanted name has 51 characters, so the limit of 48 keeps everything up to
    // "Taufen 1" and leaves out "975"; the shortened name "KB …" has 51 - 9 = 42.
    const QString wanted = QString::fromUtf8("Kirchenbuch St. Peter und Paul Görlitz, Taufen 1975");
    QString typed, typedNote, typedCut, pasted, pastedCut, halfNote, shortNote;
    bool noteShown = false;
    Answer([&](QDialog*) {
        TTypedTextNote* note = picker.edtClientClientNote;
        TypeKeys(picker.edtClientClient, wanted.left(20));
        halfNote = note->text();
        TypeKeys(picker.edtClientClient, wanted.mid(20));
        typed = picker.edtClientClient->text();
        typedNote = note->text();
        typedCut = note->CutText();
        noteShown = note->isVisible();
        picker.edtClientClient->clear();
        QGuiApplication::clipboard()->setText(wanted + QString::fromUtf8(" (Zweitschrift)"));
        // Pasting takes the same limit as typing: the cut becomes "975 (Zweitschrift)", and the
        // field again holds the first 48 characters.
        picker.edtClientClient->paste();
        pasted = picker.edtClientClient->text();
        pastedCut = note->CutText();
        // Made to fit, the name goes in whole and the note forgets the cut.
        picker.edtClientClient->clear();
        TypeKeys(picker.edtClientClient, QString::fromUtf8("KB St. Peter und Paul Görlitz, Taufen 1975"));
        shortNote = note->text();
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForFamily(1, {}, true);
    EXPECT_EQ(halfNote, QString::fromUtf8("20 von höchstens 48 Zeichen"));
    EXPECT_EQ(typed, wanted.left(48));
    EXPECT_EQ(typedCut, QStringLiteral("975"));
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(typedNote, QString::fromUtf8("48 von höchstens 48 Zeichen\nNicht übernommen, da über 48 Zeichen: „975“"));
    EXPECT_EQ(pasted, wanted.left(48));
    // The visible-space glyph in the literal is turned into a plain blank, so the expected cut is
    // "975 (Zweitschrift)".
    EXPECT_EQ(pastedCut, QString::fromUtf8("975␣(Zweitschrift)").replace(QString::fromUtf8("␣"), " "));
    EXPECT_EQ(shortNote, QString::fromUtf8("42 von höchstens 48 Zeichen"));
    EXPECT_EQ(Record("@S5@"), (TLines{"1 ABBR KB St. Peter und Paul Görlitz, Taufen 1975"}));
}

TEST_F(SourceDialogsTest, NewCitationIsLinkedAfterTheCitationEditorsOk)
{
    const std::string ref = binding.MapSourceName("Taufbuch");
    // Abbruch: unlinked, the picker open with the new source selected;
    // "Auswählen" then attaches it.
    std::string selectedAfter;
    Answer([&](QDialog*) {
        // The citation editor is answered with Abbruch; the new source Zweitschrift (S5) is still
        // created and stays selected in the picker.
        AnswerWindow([&](QDialog*) { ClickNamed(&citation, "btnCancel"); }, "btnCancel");
        picker.edtClientClient->setText("Zweitschrift");
        ClickNamed(&picker, "btnClientClientCreateOK");
        selectedAfter = picker.lbxClientClient->currentItem()->text().toStdString();
        // Not linked yet.
        EXPECT_EQ(Record("@S1@").size(), 5u);
        ClickNamed(&picker, "btnClientClientSelectOK");
    });
    picker.PickForSource(ref, "Taufbuch", {}, true);
    EXPECT_EQ(selectedAfter, "[Zweitschrift]");
    // OK in the citation editor, with a title typed just before.
    Answer([&](QDialog*) {
        AnswerWindow(
            [&](QDialog*) {
                Type(citation.edtClientAllgemeinClientTitle, "Abschrift von 1820");
                ClickNamed(&citation, "btnOK");
            },
            "btnCancel");
        picker.edtClientClient->setText("Abschrift");
        ClickNamed(&picker, "btnClientClientCreateOK");
    });
    picker.PickForSource(ref, "Taufbuch", {}, true);
    EXPECT_FALSE(stayedOpen);
    // The citation editor's Ok stores the typed title and writes empty AUTH and PUBL lines, and S1
    // gets a SOUR line for both new sources in the order they were made.
    EXPECT_EQ(Record("@S6@"), (TLines{"1 ABBR Abschrift", "1 TITL Abschrift von 1820", "1 AUTH", "1 PUBL"}));
    EXPECT_EQ(Record("@S1@"), (TLines{"1 ABBR Taufbuch", "1 TITL Kirchenbuch", "1 AUTH Pfarrer", "1 REPO @R1@",
                                      "1 OBJE @O1@", "1 SOUR @S5@", "1 SOUR @S6@"}));
}

TEST_F(SourceDialogsTest, CitationEditorFindsItsSourceByListNameAndPreviewsOnlyAfterAClick)
{
    TRead r = Read("[Taufbuch]");
    bool hiddenAtOpen = false, shownAfterClick = false;
    std::string shortName;
    AnswerWindow(
        [&](QDialog*) {
            shortName = citation.edtClientAllgemeinClientName->text().toStdString();
            citation.tshClient->setCurrentIndex(1);
            // The preview on the pictures page is updated by a timer, so each check first waits
            // for that timer.
            EXPECT_TRUE(WaitForTimersToFire({citation.tshClientBilder->timClientBilderClientRight}));
            hiddenAtOpen = citation.tshClientBilder->imgClientBilderClientRight->isHidden();
            QListWidget* list = citation.tshClientBilder->lbxClientBilderClient;
            // A click on the first list entry is what shows the preview; opening the page alone
            // leaves it hidden.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            EXPECT_TRUE(WaitForTimersToFire({citation.tshClientBilder->timClientBilderClientRight}));
            shownAfterClick = citation.tshClientBilder->imgClientBilderClientRight->isVisible();
            ClickNamed(&citation, "btnOK");
        },
        "btnCancel");
    // The editor is given the bracketed list name, and its short-name field shows the bare
    // "Taufbuch".
    EXPECT_TRUE(citation.ShowSubSource("[Taufbuch]", r.Rec, r.Pictures, true));
    EXPECT_EQ(shortName, "Taufbuch");
    EXPECT_TRUE(hiddenAtOpen);
    EXPECT_TRUE(shownAfterClick);

    // A source without short name is found by its title.
    TRead u = Read("[Urkundenbuch]");
    AnswerWindow(
        [&](QDialog*) {
            Type(citation.edtClientAllgemeinClientAutor, "Stadtschreiber");
            ClickNamed(&citation, "btnOK");
        },
        "btnCancel");
    EXPECT_TRUE(citation.ShowSubSource("[Urkundenbuch]", u.Rec, u.Pictures, true));
    // Urkundenbuch has no short name, yet the editor finds it by its title; Ok then writes empty
    // ABBR and PUBL lines after the author.
    EXPECT_EQ(Record("@S2@"), (TLines{"1 TITL Urkundenbuch", "1 ABBR", "1 AUTH Stadtschreiber", "1 PUBL"}));
}

TEST_F(SourceDialogsTest, ViewerHasReadOnlyFieldsAndTheCitationsPageFollowsTheSetting)
{
    std::vector<bool> states;
    AllowSubSources = false;
    ShowSource("Taufbuch", false, [&](QDialog*) {
        states = {editor.edtClientAllgemeinClientName->isReadOnly(), editor.edtClientAllgemeinClientTitle->isReadOnly(),
                  editor.edtClientAllgemeinClientAutor->isReadOnly(), editor.edtClientAllgemeinClientPubl->isReadOnly(),
                  editor.memClientAllgemeinClientText->isReadOnly(),
                  editor.tshClientBilder->btnClientBilderClientRightNew->isEnabled(),
                  editor.tshClientBilder->btnClientBilderClientRightDel->isEnabled(),
                  editor.tshClientBilder->btnClientBilderClientRightEdit->isEnabled(),
                  editor.btnClientVerweiseRightNew->isEnabled(),
                  editor.tshClient->isTabVisible(editor.tshClient->indexOf(editor.tshClientVerweise))};
    });
    // In read-only mode the five text fields are read-only, New and Delete for pictures are off
    // while Edit stays on, the citation New button is off, and with AllowSubSources false the
    // citations tab is hidden.
    EXPECT_EQ(states, (std::vector<bool>{true, true, true, true, true, false, false, true, false, false}));
    AllowSubSources = true;
    bool citationsShown = false;
    ShowSource("Taufbuch", true, [&](QDialog*) {
        citationsShown = editor.tshClient->isTabVisible(editor.tshClient->indexOf(editor.tshClientVerweise));
    });
    EXPECT_TRUE(citationsShown);
}

TEST_F(SourceDialogsTest, NamesAreStoredTogetherAtOkAndTheResultSaysWhetherTheyChanged)
{
    // Both names cleared: refused, the focus stays, none of the four stored.
    std::string focus;
    const bool first = ShowSource("Taufbuch", true, [&](QDialog*) {
        Type(editor.edtClientAllgemeinClientAutor, "Küster");
        // Clearing the short name and leaving only a blank title counts as no name at all, so Ok
        // is refused even though the author was typed first.
        editor.edtClientAllgemeinClientName->setText("");
        editor.edtClientAllgemeinClientTitle->setText(" ");
        LeaveTo(editor.edtClientAllgemeinClientPubl);
        focus = QApplication::focusWidget()->objectName().toStdString();
        ClickNamed(&editor, "btnCancel");
    });
    EXPECT_FALSE(first);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Eine Quelle muss einen Namen haben!"}));
    EXPECT_EQ(focus, "edtClientAllgemeinClientAutor");
    // The author is the third line of S1, and it still holds the old value.
    EXPECT_EQ(Record("@S1@")[2], "1 AUTH Pfarrer");

    struct TCase {
        const char* Label;
        std::function<void()> Act;
        bool Result;
        const char* Name; // stored short name afterwards
    };
    // The cases run in order on one source: the result is true only when the short name or the
    // title changed, and refused or cancelled renames keep "TAUFBUCH".
    const TCase cases[] = {
        {"the author alone, OK", [&] { Type(editor.edtClientAllgemeinClientAutor, "Küster");
                                        ClickNamed(&editor, "btnOK"); }, false, "Taufbuch"},
        {"a case-only rename is accepted", [&] { Type(editor.edtClientAllgemeinClientName, "TAUFBUCH");
                                                  ClickNamed(&editor, "btnOK"); }, true, "TAUFBUCH"},
        {"a title typed and Enter", [&] { Type(editor.edtClientAllgemeinClientTitle, "Kirchenbuch Ulm");
                                           QTest::keyClick(editor.edtClientAllgemeinClientTitle, Qt::Key_Return); },
         true, "TAUFBUCH"},
        {"a rename left, then Abbruch", [&] { Type(editor.edtClientAllgemeinClientName, "Taufregister");
                                               LeaveTo(editor.edtClientAllgemeinClientPubl);
                                               ClickNamed(&editor, "btnCancel"); }, false, "TAUFBUCH"},
        {"another source's name is refused", [&] { Type(editor.edtClientAllgemeinClientName, "archivakte");
                                                    ClickNamed(&editor, "btnOK");
                                                    EXPECT_TRUE(editor.isVisible());
                                                    ClickNamed(&editor, "btnCancel"); }, false, "TAUFBUCH"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // The name is read by xref each time because an earlier case has renamed the source.
        const std::string name = Read("@S1@").Rec.Name;
        EXPECT_EQ(ShowSource(name, true, [&](QDialog*) { c.Act(); }), c.Result);
        EXPECT_EQ(Read("@S1@").Rec.Name, c.Name);
    }
    EXPECT_EQ(Read("@S1@").Rec.Author, "Küster");
    EXPECT_EQ(Read("@S1@").Rec.Title, "Kirchenbuch Ulm");
}

TEST_F(SourceDialogsTest, RenamedSourceStillTakesACitationAndTheRepositoryEditorKeepsTheEditorOpen)
{
    AllowSubSources = true;
    bool openAfterRepository = false;
    std::string repository;
    ShowSource("Taufbuch", true, [&](QDialog*) {
        // The rename is typed and left but not yet stored; the citation picker opened next still
        // has to recognise the source by its identifier.
        Type(editor.edtClientAllgemeinClientName, "Taufregister");
        LeaveTo(editor.edtClientAllgemeinClientPubl);
        // A citation through the picker, found by the identifier.
        AnswerWindow(
            [&](QDialog*) {
                // Row 0 is Archivakte, because the picker leaves out the citing source.
                picker.lbxClientClient->setCurrentRow(0);
                ClickNamed(&picker, "btnClientClientSelectOK");
            },
            "btnClientBottomCancel");
        ClickNamed(&editor, "btnClientVerweiseRightNew");
        EXPECT_EQ(Listed(editor.lbxClientVerweiseClient), (std::vector<std::string>{"[Archivakte]"}));
        // The repository renamed, then "Abbruch" there: the old name stays.
        AnswerWindow(
            [&](QDialog*) {
                Type(repoEditor.edtClientClientBezeichnung, "Diözesanarchiv");
                ClickNamed(&repoEditor, "btnCancel");
            },
            "btnCancel");
        // Cancelling in the repository editor neither closes the source editor nor changes the
        // repository name shown there.
        ClickNamed(&editor, "btnClientAllgemeinClientEdit");
        openAfterRepository = editor.isVisible();
        repository = editor.edtClientAllgemeinClientStandort->text().toStdString();
        ClickNamed(&editor, "btnOK");
    });
    EXPECT_TRUE(openAfterRepository);
    EXPECT_EQ(repository, "Archiv");
    // Ok stores the rename, adds the citation of S4, and appends an empty PUBL line.
    EXPECT_EQ(Record("@S1@"), (TLines{"1 ABBR Taufregister", "1 TITL Kirchenbuch", "1 AUTH Pfarrer", "1 REPO @R1@",
                                      "1 OBJE @O1@", "1 SOUR @S4@", "1 PUBL"}));
}

// The ways out of a window other than "Ok".
struct TWayOut {
    const char* Label;
    std::function<void(QDialog*)> Leave;
};
// Every test that loops over these exits expects the same outcome from each: the window closes and
// nothing is stored.
const TWayOut kWaysOut[] = {
    {"Abbruch", [](QDialog* d) { ClickNamed(d, "btnCancel"); }},
    {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
    {"close box", [](QDialog* d) { d->close(); }},
};

TEST_F(SourceDialogsTest, OnlyOkStoresWhatWasTypedAndAnUntouchedTextKeepsItsNoteRecord)
{
    // S4 is included because its text is the shared note N1, so an exit that is not Ok must also
    // leave that link alone.
    for (const char* xref : {"@S1@", "@S4@"}) {
        const TLines before = Record(xref);
        const std::string name = Read(xref).Rec.Name;
        for (const TWayOut& way : kWaysOut) {
            SCOPED_TRACE(std::string(xref) + ", " + way.Label);
            bool closed = false;
            EXPECT_FALSE(ShowSource(name, true, [&](QDialog* d) {
                Type(editor.edtClientAllgemeinClientName, "Taufregister");
                Type(editor.edtClientAllgemeinClientTitle, "Kirchenbuch Ulm");
                Type(editor.edtClientAllgemeinClientPubl, "1820");
                editor.memClientAllgemeinClientText->setFocus();
                editor.memClientAllgemeinClientText->setPlainText("Abschrift");
                // Typed and not left.
                Type(editor.edtClientAllgemeinClientAutor, "Küster");
                way.Leave(d);
                closed = !editor.isVisible();
            }));
            EXPECT_TRUE(closed);
            // The whole record, every line, is compared with the snapshot taken before the editor
            // opened.
            EXPECT_EQ(Record(xref), before);
        }
    }
    // The citation editor alike.
    const TLines cited = Record("@S1@");
    for (const TWayOut& way : kWaysOut) {
        SCOPED_TRACE(std::string("citation editor, ") + way.Label);
        TRead r = Read("[Taufbuch]");
        AnswerWindow(
            [&](QDialog* d) {
                Type(citation.edtClientAllgemeinClientTitle, "Abschrift");
                citation.memClientAllgemeinClientText->setFocus();
                citation.memClientAllgemeinClientText->setPlainText("Seite 4");
                way.Leave(d);
            },
            "btnCancel");
        EXPECT_FALSE(citation.ShowSubSource("[Taufbuch]", r.Rec, r.Pictures, true));
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(Record("@S1@"), cited);
    }
    // No exit asked a question or showed a message.
    EXPECT_TRUE(boxes.empty());

    // "Ok" after the author alone: the text is not rewritten, so the link to
    // the shared note record stays.
    ShowSource("Archivakte", true, [&](QDialog*) {
        Type(editor.edtClientAllgemeinClientAutor, "Küster");
        ClickNamed(&editor, "btnOK");
    });
    // Only the author changed, so the NOTE @N1@ link stays where it was, and Ok adds empty TITL
    // and PUBL lines.
    EXPECT_EQ(Record("@S4@"), (TLines{"1 ABBR Archivakte", "1 NOTE @N1@", "1 TITL", "1 AUTH Küster", "1 PUBL"}));
    // A changed text replaces it.
    ShowSource("Archivakte", true, [&](QDialog*) {
        editor.memClientAllgemeinClientText->setFocus();
        editor.memClientAllgemeinClientText->setPlainText("Bestand 13");
        ClickNamed(&editor, "btnOK");
    });
    EXPECT_EQ(Read("@S4@").Rec.Text, "Bestand 13");
}

// A source whose text is a shared note record, as the GEDCOM import stores
// it: "Ok" without a change keeps the link and the record; a changed text
// goes into the note record, which every record that shares it then shows,
// and the link stays.
TEST_F(SourceDialogsTest, ASharedNoteKeepsItsLinkAndAChangedTextChangesItsRecord)
{
    ASSERT_NO_FATAL_FAILURE(
        ImportSpace("Geteilt", "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 NOTE @N0004@\n"
                               "0 @S1@ SOUR\n1 TITL Illinois Vital Records Collection\n1 AUTH State Archives\n"
                               "1 NOTE @N0004@\n"
                               "0 @S2@ SOUR\n1 TITL Urkundenbuch\n"
                               "0 @N0004@ NOTE This source contains birth, death, and marriage records\n"
                               "1 CONT for the state of Illinois from 1850 to 2000.\n"));
    const TLines source = Record("@S1@");
    const TLines note = Record("@N0004@");
    ASSERT_NE(std::find(source.begin(), source.end(), "1 NOTE @N0004@"), source.end());
    ASSERT_FALSE(note.empty());
    // The two lines of the note reach the editor joined by CRLF.
    EXPECT_EQ(Read("@S1@").Rec.Text, "This source contains birth, death, and marriage records\r\n"
                                     "for the state of Illinois from 1850 to 2000.");

    // "Ok" untouched, and "Ok" after the text was entered and left unchanged.
    const std::function<void(QDialog*)> untouched[] = {
        [&](QDialog*) { ClickNamed(&editor, "btnOK"); },
        [&](QDialog*) {
            editor.memClientAllgemeinClientText->setFocus();
            LeaveTo(editor.edtClientAllgemeinClientAutor);
            editor.memClientAllgemeinClientText->setFocus();
            ClickNamed(&editor, "btnOK");
        },
    };
    for (const auto& way : untouched) {
        // The result is false because neither name changed, and both the source and the note keep
        // every line.
        EXPECT_FALSE(ShowSource("Illinois Vital Records Collection", true, way));
        EXPECT_EQ(Record("@S1@"), source);
        EXPECT_EQ(Record("@N0004@"), note);
    }

    // The text replaced: the source keeps its link, the note record holds
    // the new text, and the person who shares the note shows it too.
    ShowSource("Illinois Vital Records Collection", true, [&](QDialog*) {
        editor.memClientAllgemeinClientText->setFocus();
        editor.memClientAllgemeinClientText->setPlainText("Abschrift von 1901\nSeite 4");
        ClickNamed(&editor, "btnOK");
    });
    // The change stamp lines (CHAN, DATE, TIME) are dropped before comparing because they carry
    // the time of saving; rfind from position 0 is a starts-with test.
    const auto withoutStamp = [&](const char* xref) {
        TLines lines;
        for (const std::string& line : Record(xref))
            if (line.rfind("1 CHAN", 0) != 0 && line.rfind("2 DATE", 0) != 0 && line.rfind("3 TIME", 0) != 0)
                lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(withoutStamp("@S1@"),
              (TLines{"1 TITL Illinois Vital Records Collection", "1 AUTH State Archives", "1 NOTE @N0004@"}));
    // After the change every line of the note is stored as a CONT line, and S1 keeps its link to
    // it.
    EXPECT_EQ(withoutStamp("@N0004@"), (TLines{"1 CONT Abschrift von 1901", "1 CONT Seite 4"}));
    EXPECT_EQ(Read("@S1@").Rec.Text, "Abschrift von 1901\r\nSeite 4");
    std::string personNote;
    ASSERT_TRUE(binding.GetPersText(1, personNote, false));
    EXPECT_NE(personNote.find("Abschrift von 1901"), std::string::npos) << personNote;
    const TLines person = Record("@I1@");
    EXPECT_NE(std::find(person.begin(), person.end(), "1 NOTE @N0004@"), person.end());
    EXPECT_TRUE(boxes.empty());
}

// A shared note with empty lines, its text changed through the editor: each
// empty line stays a CONT line without value, in the note record and in the
// GEDCOM file, and the text reads back with its empty lines.
TEST_F(SourceDialogsTest, EmptyLinesOfAChangedSharedNoteStayEmpty)
{
    ASSERT_NO_FATAL_FAILURE(ImportSpace("Leerzeilen", "0 @S1@ SOUR\n1 TITL Kirchenbuch Tavlo\n1 NOTE @N1@\n"
                                                      "0 @N1@ NOTE Erste Zeile\n1 CONT\n1 CONT Dritte Zeile\n"
                                                      "1 CONT\n1 CONT\n1 CONT Ende\n"));
    // The imported note's empty CONT lines show up as empty lines between CRLFs.
    const std::string shown = "Erste Zeile\r\n\r\nDritte Zeile\r\n\r\n\r\nEnde";
    ASSERT_EQ(Read("@S1@").Rec.Text, shown);

    const struct Case {
        const char* label;
        std::string typed;
        TLines text;
    } cases[] = {
        {"one word changed", "Erste Zeile\n\nDritte Zeile\n\n\nEnde der Notiz",
         {"1 CONT Erste Zeile", "1 CONT", "1 CONT Dritte Zeile", "1 CONT", "1 CONT", "1 CONT Ende der Notiz"}},
        {"a line of blanks keeps them", "Erste Zeile\n  \nEnde", {"1 CONT Erste Zeile", "1 CONT   ", "1 CONT Ende"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShowSource("Kirchenbuch Tavlo", true, [&](QDialog*) {
            editor.memClientAllgemeinClientText->setFocus();
            editor.memClientAllgemeinClientText->setPlainText(QString::fromStdString(c.typed));
            ClickNamed(&editor, "btnOK");
        });
        TLines text;
        for (const std::string& line : Record("@N1@"))
            if (line.rfind("1 CHAN", 0) != 0 && line.rfind("2 DATE", 0) != 0 && line.rfind("3 TIME", 0) != 0)
                text.push_back(line);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Record("@S1@").at(1), "1 NOTE @N1@");
        std::string readBack = c.typed;
        // Each \n becomes \r\n; the search starts again two characters on, past the inserted pair,
        // so the same newline is never replaced twice.
        for (std::size_t at = readBack.find('\n'); at != std::string::npos; at = readBack.find('\n', at + 2))
            readBack.replace(at, 1, "\r\n");
        if (c.typed.find("  ") != std::string::npos)
            readBack = "Erste Zeile\r\n\r\nEnde"; // the reader trims each line
        EXPECT_EQ(Read("@S1@").Rec.Text, readBack);
    }

    // In the file an empty line is a CONT line with nothing after its tag.
    ShowSource("Kirchenbuch Tavlo", true, [&](QDialog*) {
        editor.memClientAllgemeinClientText->setFocus();
        editor.memClientAllgemeinClientText->setPlainText("Erste Zeile\n\nDritte Zeile");
        ClickNamed(&editor, "btnOK");
    });
    // The text just stored reads the same as the second case's stored text, so its second line
    // matches the blanks line and that line keeps its blanks.
    const std::string file = Exported();
    // The line of blanks left untouched keeps them.
    EXPECT_NE(file.find("0 @N1@ NOTE Erste Zeile\r\n1 CONT   \r\n1 CONT Dritte Zeile\r\n"), std::string::npos) << file;
    ShowSource("Kirchenbuch Tavlo", true, [&](QDialog*) {
        editor.memClientAllgemeinClientText->setFocus();
        editor.memClientAllgemeinClientText->setPlainText("Erste Zeile\n\n\nDritte Zeile");
        ClickNamed(&editor, "btnOK");
    });
    const std::string file2 = Exported();
    // Adding a third empty line writes a new empty CONT line after the line of blanks, which is
    // kept.
    EXPECT_NE(file2.find("0 @N1@ NOTE Erste Zeile\r\n1 CONT   \r\n1 CONT\r\n1 CONT Dritte Zeile\r\n"), std::string::npos)
        << file2;
    EXPECT_NE(file.find("1 NOTE @N1@\r\n"), std::string::npos) << file;
    EXPECT_TRUE(boxes.empty());
}

// The source of the issue: an inline text and two shared notes, one with
// blanks at its lines' ends. " (geprüft)" typed at the end of the text
// changes the last note's last line and nothing else; both links stay.
TEST_F(SourceDialogsTest, ATextTypedIntoASharedNoteKeepsBothLinksAndEveryBlank)
{
    ASSERT_NO_FATAL_FAILURE(ImportSpace("ZweiNotizen", "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 NOTE @N0011@\n"
                                                       "0 @S1@ SOUR\n1 ABBR BR-GFC 1850\n1 TITL Kirchenbuch Görlitz\n"
                                                       "1 TEXT Abschrift\n1 NOTE @N0010@\n1 NOTE @N0011@\n"
                                                       "0 @N0010@ NOTE\n1 CONC     line 1    fac secunda feria\n"
                                                       "1 CONT Baptiza- \n1 CONT vit parochus\n"
                                                       "0 @N0011@ NOTE Taufbuch 1850, S. 4\n1 CONT Eintrag 12\n"));
    const TLines source = Record("@S1@");
    const TLines note10 = Record("@N0010@");
    // The import keeps the blanks at the lines' ends.
    ASSERT_EQ(note10, (TLines{"1 CONC     line 1    fac secunda feria", "1 CONT Baptiza- ", "1 CONT vit parochus"}));
    // The shown text is the inline TEXT followed by both notes' lines; the blanks at the start and
    // end of lines are trimmed for display.
    const std::string shown = "Abschrift\r\nline 1    fac secunda feria\r\nBaptiza-\r\nvit parochus\r\n"
                              "Taufbuch 1850, S. 4\r\nEintrag 12";
    ASSERT_EQ(Read("@S1@").Rec.Text, shown);

    ShowSource("BR-GFC 1850", true, [&](QDialog*) {
        QPlainTextEdit* text = editor.memClientAllgemeinClientText;
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        // QTest types ASCII keys only: the umlaut goes in as typed text.
        QTest::keyClicks(text, " (gepr");
        text->insertPlainText(QString::fromUtf8("ü"));
        QTest::keyClicks(text, "ft)");
        ClickNamed(&editor, "btnOK");
    });
    EXPECT_FALSE(editor.isVisible());
    const TLines after = Record("@S1@");
    // The first five lines of S1, from ABBR to the second NOTE link, stay as they were.
    EXPECT_EQ(TLines(after.begin(), after.begin() + 5), TLines(source.begin(), source.begin() + 5));
    EXPECT_EQ(Record("@N0010@"), note10);
    const TLines note11 = Record("@N0011@");
    ASSERT_GE(note11.size(), 2u);
    // Only N0011's last line takes the typed ending; N0010 and its blanks are untouched.
    EXPECT_EQ(TLines(note11.begin(), note11.begin() + 2),
              (TLines{"1 CONT Taufbuch 1850, S. 4", "1 CONT Eintrag 12 (geprüft)"}));
    EXPECT_EQ(Read("@S1@").Rec.Text, shown + " (geprüft)");
    // The person sharing the note shows the change; in the GEDCOM file the
    // links and the blanks stand as before.
    std::string personNote;
    ASSERT_TRUE(binding.GetPersText(1, personNote, false));
    EXPECT_NE(personNote.find("Eintrag 12 (geprüft)"), std::string::npos) << personNote;
    const std::string file = Exported();
    for (const char* line : {"1 NOTE @N0010@\r\n1 NOTE @N0011@\r\n", "     line 1    fac secunda feria\r\n",
                             "1 CONT Baptiza- \r\n", "0 @N0011@ NOTE Taufbuch 1850, S. 4\r\n1 CONT Eintrag 12 (geprüft)\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    EXPECT_TRUE(boxes.empty());
}

// A picture written inline under a source: the editor lists it without
// touching the data; "Bearbeiten" first makes it an object record, line for
// line, which the object editor can then name by its title.
TEST_F(SourceDialogsTest, AnInlinePictureBecomesARecordOnlyWhenItIsToBeEdited)
{
    std::string space = kSpace;
    // The inline object goes in before the N1 record; its TITL continues with a CONC line, but the
    // list shows only "Hof".
    space.insert(space.find("0 @N1@ NOTE"),
                 "0 @S5@ SOUR\n1 ABBR Bildband\n1 OBJE\n2 FILE .\\karte.png\n2 FORM png\n2 TITL Hof\n"
                 "3 CONC  am Bach\n");
    Use(space);
    const std::string before = SpaceText(Loaded());
    const QPointer<TfrmEditPictureForm> savedPictureForm = frmEditPictureForm;
    // With no object editor set, Edit converts the picture and does nothing more.
    frmEditPictureForm = nullptr; // the object editor is not opened here
    TLines listed;
    bool untouched = false;
    ShowSource("Bildband", true, [&](QDialog*) {
        editor.tshClient->setCurrentWidget(editor.tshClientBilder);
        listed = Listed(editor.tshClientBilder->lbxClientBilderClient);
        // Listing the pictures must not change the stored data.
        untouched = SpaceText(Loaded()) == before;
        editor.tshClientBilder->lbxClientBilderClient->setCurrentRow(0);
        ClickNamed(editor.tshClientBilder, "btnClientBilderClientRightEdit");
        ClickNamed(&editor, "btnOK");
    });
    frmEditPictureForm = savedPictureForm;
    EXPECT_EQ(listed, TLines{"Hof"});
    EXPECT_TRUE(untouched);
    // O1 already exists, so the converted picture becomes O2, with its lines one level higher than
    // they were inline.
    EXPECT_EQ(Record("@S5@"), (TLines{"1 ABBR Bildband", "1 OBJE @O2@"}));
    EXPECT_EQ(Record("@O2@"), (TLines{"1 FILE .\\karte.png", "1 FORM png", "1 TITL Hof", "2 CONC  am Bach"}));
}

TEST_F(SourceDialogsTest, SheetEntryReadsTheSourceAndAnswersWhetherItsNameChanged)
{
    QPointer<TfrmViewSourceForm> savedEditor = frmViewSourceForm;
    frmViewSourceForm = &editor;
    AnswerWindow([&](QDialog*) { ClickNamed(&editor, "btnOK"); }, "btnCancel");
    // EditSourceOfSheet answers 0 when the name stayed and 1 when it changed; nothing is queued
    // for the unknown name, so that call must return without opening the editor.
    EXPECT_EQ(EditSourceOfSheet("[Urkundenbuch]"), 0);
    AnswerWindow(
        [&](QDialog*) {
            Type(editor.edtClientAllgemeinClientName, "UB");
            ClickNamed(&editor, "btnOK");
        },
        "btnCancel");
    EXPECT_EQ(EditSourceOfSheet("[Urkundenbuch]"), 1);
    // The library answers a name no source bears with an empty record; no
    // editor opens on it.
    EXPECT_EQ(EditSourceOfSheet("[gibt es nicht]"), 0);
    frmViewSourceForm = savedEditor;
    EXPECT_EQ(Read("@S2@").Rec.Name, "UB");
}

} // namespace
