// The person editor's input aids and its files outside the data space: the
// display font of a person in <space>_FONTS.INI, the completion of typed
// text, Enter that saves and closes, the header that follows the typing, and
// the confidential notes in SECRETS.INI. Files are compared as bytes.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/file_io.h"
#include "core/small_helpers.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_helpers.h"
#include "kernel/view_settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Persons 1 to count, each alone; person n is "Vorname<n> /Name<n>/".
std::string Persons(int count)
{
    // Persons(2), for example, gives "0 HEAD\n0 @I1@ INDI\n1 NAME Vorname1 /Name1/\n0 @I2@ INDI\n1
    // NAME Vorname2 /Name2/\n0 TRLR\n". No FAM records exist, so nobody has relatives.
    std::string text = "0 HEAD\n";
    for (int i = 1; i <= count; ++i)
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Vorname" + std::to_string(i) + " /Name" +
                std::to_string(i) + "/\n";
    return text + "0 TRLR\n";
}

class InputAids : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    // The three globals are saved before they are changed, so TearDown can put them back for the
    // next test. Completion is switched on, and the person fonts and colours start empty.
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        savedAllow = CoreSettings().AllowExtendedInput;
        savedFonts = StammBaumFonts;
        savedColors = StammBaumColors;
        CoreSettings().AllowExtendedInput = true;
        StammBaumFonts.PersonFont.clear();
        StammBaumColors = {};
        form->ColorChooser = [this](QColor& color) {
            presets.push_back(color);
            if (colors.empty())
                return false;
            color = colors.front();
            colors.erase(colors.begin());
            return true;
        };
    }

    void TearDown() override
    {
        // Clearing the write fault hook here spares every test that sets one its own cleanup.
        SetWriteFaultHook(nullptr);
        CoreSettings().AllowExtendedInput = savedAllow;
        StammBaumFonts = savedFonts;
        StammBaumColors = savedColors;
        TActiveEditPersonFormTest::TearDown();
    }

    // The font file carries the data space's name, Test, as a prefix; SECRETS.INI has none. Both
    // are compared as raw bytes, so the CRLF line ends count.
    std::string FontFile() const { return Bytes(folder.File("Test_FONTS.INI")); }
    std::string SecretsFile() const { return Bytes(folder.File("SECRETS.INI")); }

    static std::string Bytes(const std::string& path)
    {
        std::string data;
        ReadWholeFile(path, data);
        return data;
    }

    // The user picks an entry of the font list with the keyboard.
    void PickFont(const QString& family)
    {
        // The entry above the wanted one is selected first and Down is then pressed. The change
        // therefore reaches the combo through a key, the way a user makes it. For a family at
        // index 5 the combo is set to 4, and Down moves it to 5; the index must be at least 1 for
        // this to work.
        QComboBox* list = form->cbxClientClientNameEXTClientFont;
        const int index = list->findText(family);
        ASSERT_GE(index, 1);
        list->setCurrentIndex(index - 1);
        Focus(list);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentText(), family);
    }

    // An installed family that is not the header's own, not the first of
    // the list.
    QString InstalledFamily() const
    {
        const QStringList families = FontFamilies();
        // Starting at 1 guarantees that PickFont has an entry above the one returned. Skipping the
        // header's own family makes the pick change the header visibly.
        for (int i = 1; i < families.size(); ++i)
            if (families[i] != form->pnlClientClientTop->font().family())
                return families[i];
        ADD_FAILURE() << "fewer than two font families installed";
        return {};
    }

    QColor HeaderFontColor() const { return form->pnlClientClientTop->palette().color(QPalette::WindowText); }
    QColor HeaderBackColor() const { return form->pnlClientClientTop->palette().color(QPalette::Window); }

    static std::string Keys(int id, const std::string& name, int32_t font, int32_t back)
    {
        // Keys(3, "Serif", 0, 0) gives
        // "[FONTNAME]\r\n3=Serif\r\n\r\n[FONTCOLOR]\r\n3=0\r\n\r\n[COLOR]\r\n3=0\r\n". That is one
        // key per section, CRLF line ends and a blank line between the sections.
        const std::string key = std::to_string(id) + "=";
        return "[FONTNAME]\r\n" + key + name + "\r\n\r\n[FONTCOLOR]\r\n" + key + std::to_string(font) +
               "\r\n\r\n[COLOR]\r\n" + key + std::to_string(back) + "\r\n";
    }

    // colors is consumed front first, one entry per confirmed dialog. presets grows by one at
    // every opening, confirmed or not.
    std::vector<QColor> colors;
    std::vector<QColor> presets;
    bool savedAllow = false;
    TStammBaumFonts savedFonts;
    TStammBaumColors savedColors;
};

// ---- Display font ----------------------------------------------------------------------------

TEST_F(InputAids, FontAndColoursOfPerson42AreStoredAndShownInTheHeader)
{
    Use(Persons(42));
    ShowActive(42);
    form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
    const QString family = InstalledFamily();
    PickFont(family);
    // Picking only a font still writes all three keys. The two colour numbers are the same ones
    // written for an untouched colour in the next test.
    EXPECT_EQ(FontFile(), Keys(42, family.toStdString(), 16711680, 12058623));
    EXPECT_EQ(form->pnlClientClientTop->font().family(), family);

    // Black font on white: the dialog opens black at first, then with the
    // colour last chosen in it.
    colors = {Qt::black, Qt::white};
    form->btnClientClientNameEXTClientFontColor->click();
    form->btnClientClientNameEXTClient->click();
    EXPECT_EQ(presets, (std::vector<QColor>{Qt::black, Qt::black}));
    // Black is stored as 0 and white as 16777215.
    EXPECT_EQ(FontFile(), Keys(42, family.toStdString(), 0, 16777215));
    EXPECT_EQ(HeaderFontColor(), QColor(Qt::black));
    EXPECT_EQ(HeaderBackColor(), QColor(Qt::white));

    // Another person shows the defaults; person 42 its own again.
    Show(41);
    // Person 41 has no keys, so the header falls back to blue on the pale background.
    EXPECT_EQ(HeaderFontColor(), QColor(0, 0, 255));
    EXPECT_EQ(HeaderBackColor(), QColor(255, 255, 0xB7));
    Show(42);
    EXPECT_EQ(form->cbxClientClientNameEXTClientFont->currentText(), family);
    EXPECT_EQ(form->pnlClientClientTop->font().family(), family);
    EXPECT_EQ(HeaderBackColor(), QColor(Qt::white));

    colors = {Qt::red};
    form->btnClientClientNameEXTClient->click();
    // The background dialog opens with white, the colour last chosen in it, not the font colour's
    // black.
    EXPECT_EQ(presets.back(), QColor(Qt::white));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InputAids, KeysAreWrittenTogetherAndGoWhenAllEqualTheDefaults)
{
    Use(Persons(3));
    // Person 3's keys are already in the file, and each following write must leave them as they
    // are.
    const std::string other = Keys(3, "Serif", 0, 0);
    ASSERT_TRUE(WriteFileAtomically(folder.File("Test_FONTS.INI"), other));
    ShowActive(1);

    // A background colour alone writes all three keys.
    colors = {QColor(0, 255, 0)};
    form->btnClientClientNameEXTClient->click();
    // Person 1's keys are appended after person 3's in every section. The font name is empty and
    // the font colour has the untouched value.
    EXPECT_NE(FontFile().find("[FONTNAME]\r\n3=Serif\r\n1=\r\n"), std::string::npos) << FontFile();
    EXPECT_NE(FontFile().find("[FONTCOLOR]\r\n3=0\r\n1=16711680\r\n"), std::string::npos);
    EXPECT_NE(FontFile().find("[COLOR]\r\n3=0\r\n1=65280\r\n"), std::string::npos);

    // The default background again: all three values are the defaults.
    colors = {QColor(255, 255, 0xB7)};
    form->btnClientClientNameEXTClient->click();
    // With every value at the default, person 1's keys are removed altogether, so the file is
    // byte-for-byte the earlier one.
    EXPECT_EQ(FontFile(), other);

    // A cancelled dialog changes nothing, and neither does the reset of a
    // person without keys.
    form->btnClientClientNameEXTClientFontColor->click();
    form->btnClientClientNameEXTClientFontReset->click();
    EXPECT_EQ(FontFile(), other);

    // The reset takes a person's keys away and shows the defaults.
    colors = {QColor(Qt::red)};
    form->btnClientClientNameEXTClientFontColor->click();
    EXPECT_EQ(HeaderFontColor(), QColor(Qt::red));
    EXPECT_NE(FontFile(), other);
    // The reset removes all three keys and brings the header back to its default blue.
    form->btnClientClientNameEXTClientFontReset->click();
    EXPECT_EQ(FontFile(), other);
    EXPECT_EQ(HeaderFontColor(), QColor(0, 0, 255));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InputAids, FontChooserIsPresetAndACancelWritesNothing)
{
    Use(Persons(2));
    ShowActive(2);
    const QString family = InstalledFamily();
    std::vector<std::string> asked;
    bool confirm = false;
    form->FontChooser = [&](const std::string& current, std::string& chosen) {
        asked.push_back(current);
        chosen = family.toStdString();
        return confirm;
    };
    form->DisableCommandless();
    // DisableCommandless leaves the font button enabled.
    ASSERT_TRUE(form->btnClientClientNameEXTClientFont->isEnabled());
    form->btnClientClientNameEXTClientFont->click();
    EXPECT_FALSE(FileExists(folder.File("Test_FONTS.INI")));
    confirm = true;
    form->btnClientClientNameEXTClientFont->click();
    // Both the cancelled and the confirmed openings reached the chooser.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(form->cbxClientClientNameEXTClientFont->currentText(), family);
    EXPECT_EQ(FontFile(), Keys(2, family.toStdString(), 16711680, 12058623));
    form->btnClientClientNameEXTClientFont->click();
    // The third opening is preset with the family chosen before.
    EXPECT_EQ(asked.back(), family.toStdString());
}

TEST_F(InputAids, HandMadeFontNameWithoutColoursReadsMinusOne)
{
    Use(Persons(1));
    const QString family = InstalledFamily();
    // This is a hand-written file with LF line ends and no colour sections.
    ASSERT_TRUE(WriteFileAtomically(folder.File("Test_FONTS.INI"), "[FONTNAME]\n1=" + family.toStdString() + "\n"));
    ShowActive(1);
    EXPECT_EQ(form->FontSample.FontName, family.toStdString());
    // A colour missing from the file reads as -1 in FontSample, not as a default value.
    EXPECT_EQ(form->FontSample.FontColor, -1);
    EXPECT_EQ(form->FontSample.BackColor, -1);
    // The header keeps its own colours where the file has none.
    EXPECT_EQ(HeaderFontColor(), QColor(128, 0, 0));
}

TEST_F(InputAids, FillingManyPersonsNeverWritesTheFontFile)
{
    Use(Persons(1000));
    const QString family = InstalledFamily();
    std::string file;
    // Every seventh person, from 1 to 995, gets a font name: 143 keys in all.
    for (int id = 1; id <= 1000; id += 7)
        file += std::to_string(id) + "=" + family.toStdString() + "\n";
    ASSERT_TRUE(WriteFileAtomically(folder.File("Test_FONTS.INI"), "[FONTNAME]\n" + file));
    int writes = 0;
    // The hook lets every write through but counts those aimed at any _FONTS.INI. Showing all 1000
    // persons must only read the file.
    SetWriteFaultHook([&](const std::string& path) {
        writes += path.find("_FONTS.INI") != std::string::npos ? 1 : 0;
        return true;
    });
    ShowActive(1);
    for (int id = 1; id <= 1000; ++id)
        form->ShowPerson(id, false, true);
    // 995 is 1 + 7 × 142, so it has a key, and the combo must show the family from the file.
    form->ShowPerson(995, false, true);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(form->cbxClientClientNameEXTClientFont->currentText(), family);
}

// A write that fails shows the file's path; the header keeps the choice and
// the old file stays whole.
TEST_F(InputAids, FailedFontWriteIsReportedAndLeavesTheFileWhole)
{
    Use(Persons(2));
    const std::string old = Keys(2, "Serif", 0, 0);
    ASSERT_TRUE(WriteFileAtomically(folder.File("Test_FONTS.INI"), old));
    ShowActive(1);
    // Only writes to the font file are refused; every other path still succeeds.
    SetWriteFaultHook([](const std::string& path) { return path.find("_FONTS.INI") == std::string::npos; });
    colors = {QColor(Qt::red)};
    form->btnClientClientNameEXTClientFontColor->click();
    EXPECT_EQ(FontFile(), old);
    // The header keeps the red although the file could not take it.
    EXPECT_EQ(HeaderFontColor(), QColor(Qt::red));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Die Daten in \"" + folder.File("Test_FONTS.INI") +
                                 "\" konnten nicht geschrieben werden! Bitte überprüfen Sie einen evtl. "
                                 "bestehenden Schreibschutz und Ihre Schreibrechte!");
}

// ---- Completion, Enter and the header ------------------------------------------------------------

TEST_F(InputAids, TypedPlaceIsCompletedAndBackspaceKeepsWhatIsLeft)
{
    Use(Persons(1));
    // One history entry per kind lets the test tell which history a field completes from.
    AddEditHistoryEntry("Berlin", ehPlace);
    AddEditHistoryEntry("Bernhard", ehName);
    ShowActive(1);
    QLineEdit* place = form->edtClientClientGeburtOrt;
    Focus(place);
    QTest::keyClicks(place, "Ber");
    EXPECT_EQ(place->text(), "Berlin");
    // The completed part is left selected, so further typing replaces it.
    EXPECT_EQ(place->selectedText(), "lin");
    QTest::keyClick(place, Qt::Key_Backspace);
    // Backspace removes only the selected completion and does not complete "Ber" again.
    EXPECT_EQ(place->text(), "Ber");
    EXPECT_FALSE(place->hasSelectedText());
    // The next letter completes again, from the history of its kind.
    QTest::keyClick(place, Qt::Key_L);
    EXPECT_EQ(place->text(), "Berlin");

    // A name edit completes from the names, never from the places.
    QLineEdit* given = form->edtClientClientVorName;
    Focus(given);
    given->clear();
    QTest::keyClicks(given, "Ber");
    // The name history wins although the place history also has an entry starting with "Ber".
    EXPECT_EQ(given->text(), "Bernhard");
}

TEST_F(InputAids, NothingIsCompletedWithExtendedInputOff)
{
    Use(Persons(1));
    AddEditHistoryEntry("Berlin", ehPlace);
    // SetUp turned completion on, so it is switched off here, before the form is shown.
    CoreSettings().AllowExtendedInput = false;
    ShowActive(1);
    QLineEdit* place = form->edtClientClientTodOrt;
    Focus(place);
    QTest::keyClicks(place, "Ber");
    EXPECT_EQ(place->text(), "Ber");
}

TEST_F(InputAids, EnterInTheSurnameStoresItAndClosesTheWindow)
{
    Use(Persons(1));
    ShowActive(1);
    Enter(form->edtClientClientNachName, "Neumann");
    QTest::keyClick(form->edtClientClientNachName, Qt::Key_Return);
    // Return in the surname field writes the field and hides the window.
    EXPECT_FALSE(form->isVisible());
    TPersRec rec;
    binding.GetPersByID(1, rec);
    EXPECT_EQ(rec.Surname, "Neumann");
    // The hidden form reports -1 as its selected person.
    EXPECT_EQ(form->SelectedPersID(), -1);
}

TEST_F(InputAids, EnterInAMemoIsALineBreak)
{
    Use(Persons(1));
    ShowActive(1);
    form->pctClientClient->setCurrentWidget(form->pctClientClientBeschreibung);
    QPlainTextEdit* memo = form->memClientClientBeschreibung;
    Focus(memo);
    QTest::keyClicks(memo, "a");
    // In a memo, Return inserts a line break and the window stays open, unlike Return in the
    // surname field.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(memo->toPlainText(), "a\nb");
}

TEST_F(InputAids, HeaderFollowsTheTyping)
{
    Use(Persons(1));
    ShowActive(1);
    auto caption = [this] { return form->pnlClientClientTop->Caption().toStdString(); };
    // The header caption changes with each key, before focus leaves the field.
    EXPECT_NE(caption().find("Vorname1"), std::string::npos) << caption();
    QLineEdit* given = form->edtClientClientVorName;
    Focus(given);
    given->selectAll();
    QTest::keyClicks(given, "Ottilie");
    EXPECT_NE(caption().find("Ottilie"), std::string::npos) << caption();
    form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
    Focus(form->edtClientClientNameEXTClientTITL);
    QTest::keyClicks(form->edtClientClientNameEXTClientTITL, "Graf");
    EXPECT_NE(caption().find("Graf"), std::string::npos) << caption();
    // Once the title has text, the NameEXT tab shows mark 1.
    EXPECT_EQ(TabImageIndex(*form->pctClientClientNameEXT), 1);
}

// ---- Confidential notes --------------------------------------------------------------------------

class SecretNotes : public InputAids {
protected:
    void UseSpace(const std::string& name, int persons)
    {
        // Notes are keyed by the data space's name, so each test chooses the name it selects.
        WriteSpace(name, Persons(persons));
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect(name, readOnly));
    }

    // The memo is held through a guarded pointer, which is null when the secret notes are switched
    // off.
    QPlainTextEdit* Memo() const { return form->memClientClientBeschreibungSecret.data(); }

    void TypeNote(const char* text)
    {
        form->pctClientClient->setCurrentWidget(form->pctClientClientBeschreibungSecret);
        Focus(Memo());
        // Select-all followed by Delete clears the old note through a keystroke. The new text is
        // then inserted in one step.
        Memo()->selectAll();
        QTest::keyClick(Memo(), Qt::Key_Delete);
        Memo()->insertPlainText(QString::fromUtf8(text));
    }

    void Leave() { Focus(form->edtClientClientVorName); }

    int Mark() const { return TabImageIndex(*form->pctClientClientBeschreibungSecret); }
};

TEST_F(SecretNotes, NoteIsStoredEscapedUnderDataSpaceAndPerson)
{
    UseSpace("Familie", 17);
    ShowActive(17);
    struct {
        const char* typed;
        const char* stored;
        int mark;
        const char* readBack;
    } const cases[] = {
        {"a\nb", "Familie_P_17=a<#13><#10>b", 1, "a\r\nb"},
        {"", "Familie_P_17=", 0, ""},
        // Stored as typed; an INI value loses its outer blanks when read.
        {"  \n ", "Familie_P_17=  <#13><#10> ", 0, "\r\n"},
        {"x<#13>y", "Familie_P_17=x<#13>y", 1, "x\ry"},
    };
    // Each case replaces the previous note, so the file always holds one key of the form
    // <space>_P_<id>. A typed line break is stored as <#13><#10>, and a literal "<#13>" is stored
    // as typed. Both come back as CR or CRLF when read. Mark is 1 for text and 0 for empty or
    // blank-only notes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeNote(c.typed);
        EXPECT_EQ(Mark(), c.mark);
        Leave();
        EXPECT_EQ(SecretsFile(), std::string("[Secrets]\r\n") + c.stored + "\r\n");
        EXPECT_EQ(ReadPersonSecretNote("Familie", 17), c.readBack);
    }
    // A typed code comes back as a line break.
    Show(17);
    // The last case's literal code appears in the memo as a real line break.
    EXPECT_EQ(Memo()->toPlainText(), "x\ny");
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("SECRETS.INI").c_str(), &st), 0);
    // Only the permission bits are compared, and they must be owner read and write.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "only its owner reads the notes";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SecretNotes, OnePersonIdInTwoDataSpacesKeepsTwoNotes)
{
    UseSpace("Erste", 3);
    ShowActive(3);
    TypeNote("eins");
    Leave();
    UseSpace("Zweite", 3);
    Show(3);
    // The second data space starts with an empty memo for the same person id.
    EXPECT_EQ(Memo()->toPlainText(), "");
    TypeNote("zwei");
    Leave();
    EXPECT_EQ(ReadPersonSecretNote("Erste", 3), "eins");
    EXPECT_EQ(ReadPersonSecretNote("Zweite", 3), "zwei");
}

TEST_F(SecretNotes, WithTheSettingOffTheFileIsNeitherShownNorWritten)
{
    // The setting is changed before Renew, so the rebuilt form never creates the secret tab or
    // memo.
    ViewSecretDescription = false;
    Renew();
    UseSpace("Familie", 2);
    ShowActive(2);
    EXPECT_TRUE(form->pctClientClientBeschreibungSecret.isNull());
    EXPECT_TRUE(form->memClientBottomClientClientClientBeschreibungSecret.isNull());
    Enter(form->edtClientClientNachName, "Neu");
    Leave();
    // Calling the memo's exit handler directly must not create the file either.
    form->memClientClientBeschreibungSecretExit();
    EXPECT_FALSE(FileExists(folder.File("SECRETS.INI")));
}

// The note stays in the memo and is written at its next exit; the old file
// stays whole meanwhile.
TEST_F(SecretNotes, FailedWriteIsReportedAndTheNoteWrittenAtTheNextExit)
{
    UseSpace("Familie", 2);
    // Person 1's note must survive both the failed write and the later successful one.
    const std::string old = "[Secrets]\r\nFamilie_P_1=alt\r\n";
    ASSERT_TRUE(WriteFileAtomically(folder.File("SECRETS.INI"), old));
    ShowActive(2);
    SetWriteFaultHook([](const std::string& path) { return path.find("SECRETS.INI") == std::string::npos; });
    TypeNote("neu");
    Leave();
    EXPECT_EQ(SecretsFile(), old);
    // The memo keeps the unsaved note after the failure.
    EXPECT_EQ(Memo()->toPlainText(), "neu");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("\"" + folder.File("SECRETS.INI") + "\""), std::string::npos) << boxes[0].Text;

    SetWriteFaultHook(nullptr);
    Focus(Memo());
    // A second pass through the memo writes the kept note once writes are allowed again.
    Leave();
    EXPECT_EQ(ReadPersonSecretNote("Familie", 2), "neu");
    EXPECT_EQ(ReadPersonSecretNote("Familie", 1), "alt");
}

} // namespace
