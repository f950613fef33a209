// The person statistics: the German report for a small family (detailed
// sentence, summaries), counting and word forms, English and other
// languages, the generations walked, the sheet's button with the dialog and
// Cancel, a picture of the Kennedy report and a benchmark.
#include "views/person/tests/sheet_test_support.h"

#include "core/person_caption.h"
#include "core/text_utils.h"
#include "core/tests/temp_folder.h"
#include "core/ui/bit_btn.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/person_sheet.h"
#include "views/person/person_statistics.h"

#include <QComboBox>
#include <QTimer>
#include <QCheckBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

//  1 Peter (proband), parents 2 Karl and 3 Maria; Karl's father 4 Otto,
//  Maria's father 5 Emil; Peter's son 6 Jan; Karl's brother 7 Fritz;
//  Jan's son 8 Tim.
const char* const StatSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Peter /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1950\n2 PLAC Bonn\n1 FAMC @F1@\n1 FAMS @F4@\n"
    "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Maria /Wald/\n1 SEX F\n1 DEAT\n2 DATE 1990\n1 FAMC @F3@\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Otto /Berg/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Emil /Wald/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I6@ INDI\n1 NAME Jan /Berg/\n1 SEX M\n1 FAMC @F4@\n1 FAMS @F5@\n"
    "0 @I7@ INDI\n1 NAME Fritz /Berg/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @I8@ INDI\n1 NAME Tim /Berg/\n1 SEX M\n1 FAMC @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I2@\n1 CHIL @I7@\n"
    "0 @F3@ FAM\n1 HUSB @I5@\n1 CHIL @I3@\n"
    "0 @F4@ FAM\n1 HUSB @I1@\n1 CHIL @I6@\n"
    "0 @F5@ FAM\n1 HUSB @I6@\n1 CHIL @I8@\n"
    "0 TRLR\n";

// Each test starts from the eight-person space StatSpace. Tests that need another space load it
// with Use on top of it. Caption and Report produce the strings the German expectations are
// assembled from.
class PersonStatistics : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        SheetTestApp();
        TBindingSpaceTest::SetUp();
        Use(StatSpace);
    }
    // Builds the same person caption the report embeds, so the expected sentences follow whatever
    // the caption settings produce instead of hard-coding names.
    std::string Caption(int32_t id)
    {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        return BuildPersonCaption(rec, true, false, ShortNames, true, false, AddPersIDToName, false);
    }
    // Fills one request for proband persId. up and down are the ancestor and descendant
    // generations to walk. detailed, full and compressed each switch on one part of the report. A
    // failed build is recorded by EXPECT_TRUE, but the text is still returned, so the caller's
    // checks run as well.
    std::string Report(int32_t up, int32_t down, bool detailed, bool full, bool compressed,
                       int32_t language = GermanLanguage, int32_t persId = 1)
    {
        TStatisticsRequest request;
        request.PersID = persId;
        request.AncestorGenerations = up;
        request.DescendantGenerations = down;
        request.Detailed = detailed;
        request.Full = full;
        request.Compressed = compressed;
        request.Language = language;
        std::string text;
        EXPECT_TRUE(BuildPersonStatistics(binding, request, nullptr, text));
        return text;
    }
};

TEST_F(PersonStatistics, GermanDetailedSentenceAndSummaries)
{
    // Three generations up and one down around Peter: the detailed part names his father, his
    // mother and his two grandfathers, and his son Jan.
    const std::string detailed = Report(3, 1, true, false, false);
    // The German words are declined by sex and count: one father of "einem" possible, one mother
    // of "einer" possible, and two grandfathers of "zwei" possible. Peter has one father slot, one
    // mother slot and two grandfather slots, and all are filled.
    const std::string sentence = "Zu " + Caption(1) + " wurden ein Vater von einem möglichen gefunden, es ist " +
                                 Caption(2) + ", eine Mutter von einer möglichen gefunden, es ist " + Caption(3) +
                                 ", zwei Großväter von zwei möglichen gefunden, sie heißen " + Caption(4) + " und " +
                                 Caption(5) + ".";
    // Section headings are separated by a line holding a single space. The ancestor section must
    // hold exactly this one sentence before the descendant heading follows.
    EXPECT_NE(detailed.find("Ausführliche Aufzählung\n \nVorfahren\n" + sentence + "\n \nNachkommen\n"),
              std::string::npos)
        << detailed;
    EXPECT_NE(detailed.find("Dazu wurden ein Sohn gefunden, es ist " + Caption(6) + "."), std::string::npos);
    // Tim is Jan's son, two generations below Peter, so a walk of one generation down must not
    // reach him.
    EXPECT_EQ(detailed.find("Tim"), std::string::npos); // one generation down only

    // The compressed part writes counts as digits, with "mal" before each relation word.
    // Descendant lines have no "von … möglichen" part.
    const std::string compressed = Report(3, 1, false, false, true);
    EXPECT_NE(compressed.find("Komprimierte Zusammenfassung zu " + Caption(1) + "\n \nVorfahren\n"
                              "1 mal ein Vater von 1 möglichen gefunden\n"
                              "1 mal eine Mutter von 1 möglichen gefunden\n"
                              "2 mal ein Großvater von 2 möglichen gefunden\n \nNachkommen\n1 mal ein Sohn gefunden"),
              std::string::npos)
        << compressed;

    // The full summary: the caption's bracket merged with the dates.
    const std::string full = Report(3, 1, false, true, false);
    // The full summary's first line is the caption followed by the birth/death bracket, with
    // adjacent brackets merged.
    TPersRec peter;
    binding.GetPersByID(1, peter);
    // A birth gives "* " with day.month.year and place in round brackets.
    EXPECT_EQ(BirthDeathPlaceText(peter), "(* 01.01.1950 Bonn)");
    std::string heading = "Ausführliche Zusammenfassung zu " +
                          BuildPersonCaption(peter, false, false, false, false, false, false, AncestorCalculated) +
                          " " + BirthDeathPlaceText(peter);
    // Merges two adjacent brackets into one. "]) (" becomes "], " and then ") (" becomes ", ". For
    // example, "… (x) (* 01.01.1950 Bonn)" turns into "… (x, * 01.01.1950 Bonn)". The inner
    // replacement runs first, so bracketed IDs keep their closing square bracket.
    heading = ReplaceAll(") (", ", ", ReplaceAll("]) (", "], ", heading, true), true);
    EXPECT_EQ(full.substr(0, full.find('\n')), heading);
    // In the full summary each count line is followed by tab-indented lines naming the persons
    // found.
    EXPECT_NE(full.find("\n2 mal ein Großvater von 2 möglichen gefunden\n\t"), std::string::npos) << full;
    // Without birth and death data no brackets.
    TPersRec otto;
    binding.GetPersByID(4, otto);
    // Otto has neither birth nor death data, so the text is empty rather than empty brackets.
    // Maria has only a death year, shown as "+ 1990".
    EXPECT_EQ(BirthDeathPlaceText(otto), "");
    TPersRec maria;
    binding.GetPersByID(3, maria);
    EXPECT_EQ(BirthDeathPlaceText(maria), "(+ 1990)");
}

// The generation limits decide which relation kinds the walk can reach.
TEST_F(PersonStatistics, GenerationsWalkedAndKindsChosen)
{
    // One and one: parents and children, nobody further.
    const std::string near = Report(1, 1, false, false, true);
    // With one generation each way, only parents and children are found. Grandfather, grandson
    // (Enkel) and uncle (Onkel) all stay out.
    EXPECT_NE(near.find("1 mal ein Vater"), std::string::npos) << near;
    EXPECT_NE(near.find("1 mal ein Sohn"), std::string::npos);
    EXPECT_EQ(near.find("Großvater"), std::string::npos);
    EXPECT_EQ(near.find("Enkel"), std::string::npos);
    EXPECT_EQ(near.find("Onkel"), std::string::npos);
    // Two down: the grandson too; three up: the uncle.
    const std::string wide = Report(3, 2, false, false, true);
    // Two down reaches Tim as grandson. Three up reaches Fritz, Karl's brother, as uncle.
    EXPECT_NE(wide.find("1 mal ein Enkel gefunden"), std::string::npos) << wide;
    EXPECT_NE(wide.find("1 mal ein Onkel gefunden"), std::string::npos) << wide;
    // No kind ticked: nothing.
    EXPECT_EQ(Report(3, 2, false, false, false), "");
}

TEST_F(PersonStatistics, RelativeReachedTwiceIsCountedOnceByTheNearestWord)
{
    // Maria is Otto's daughter as well: Otto is the grandfather on both
    // sides and is named once, as grandfather.
    std::string space = StatSpace;
    // Moves Maria's parent family from F3 to F2. Together with the CHIL line added next, this
    // makes her Otto's daughter and Karl's sister, which cuts Emil off from Peter.
    space.replace(space.find("1 FAMC @F3@\n1 FAMS @F1@"), 22, "1 FAMC @F2@\n1 FAMS @F1@");
    space.replace(space.find("1 CHIL @I7@\n"), 12, "1 CHIL @I7@\n1 CHIL @I3@\n");
    Use(space);
    // Otto is reached through both parents. He fills one of the two grandfather slots and is named
    // once.
    const std::string text = Report(3, 1, false, true, false);
    EXPECT_NE(text.find("1 mal ein Großvater von 2 möglichen gefunden\n\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Emil"), std::string::npos); // no longer a relative
    // One tab per name line: father, mother, Otto, son and uncle, so Otto is not listed a second
    // time.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 5); // father, mother, Otto, son, uncle
}

// German plurals cover umlauts (Vater → Väter), added endings (Cousine → Cousinen), a suffix kept
// after the noun (Cousin 2. Grades → Cousins 2. Grades) and unchanged words (Onkel). English adds
// an s.
TEST_F(PersonStatistics, WordFormsAsTables)
{
    const struct {
        const char* Word;
        const char* Plural;
    } plurals[] = {{"Urgroßmutter", "Urgroßmütter"}, {"Vater", "Väter"}, {"Erzahnenurgroßvater", "Erzahnenurgroßväter"},
                   {"Cousine", "Cousinen"},           {"Cousin 2. Grades", "Cousins 2. Grades"},
                   {"Urenkelin", "Urenkelinnen"},     {"Onkel", "Onkel"},
                   {"Großneffe", "Großneffen"},       {"Tochter", "Töchter"}};
    for (const auto& p : plurals)
        EXPECT_EQ(PluralOfRelationWord(p.Word, GermanLanguage), p.Plural) << p.Word;
    EXPECT_EQ(PluralOfRelationWord("cousin", EnglishLanguage), "cousins");

    // Each row gives count, sex and language number. In German, one is declined by sex: einem for
    // sex 1, einer for sex 2. Words run up to twelve, and 13 falls back to digits. The language
    // numbered 44 gives English words, and the one numbered 33 gives an empty word.
    const struct {
        int32_t Number, Sex, Language;
        const char* Word;
    } numbers[] = {{1, 1, 49, "einem"}, {1, 2, 49, "einer"}, {2, 1, 49, "zwei"}, {12, 2, 49, "zwölf"},
                   {13, 1, 49, "13"},   {1, 2, 44, "one"},   {2, 1, 44, "two"},  {13, 1, 44, "13"},
                   {2, 1, 33, ""}};
    for (const auto& n : numbers)
        EXPECT_EQ(NumberWord(n.Number, n.Sex, n.Language), n.Word) << n.Number << " " << n.Language;
}

TEST_F(PersonStatistics, ThirteenOfOneWordGiveTheDigits)
{
    // One father, Vater Viel (I1), with sons I2 to I14 in family F1: thirteen sons in all.
    std::string space = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Vater /Viel/\n1 SEX M\n1 FAMS @F1@\n";
    std::string family = "0 @F1@ FAM\n1 HUSB @I1@\n";
    for (int i = 2; i <= 14; ++i) {
        space += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Sohn" + std::to_string(i) + " /Viel/\n1 SEX M\n1 FAMC @F1@\n";
        family += "1 CHIL @I" + std::to_string(i) + "@\n";
    }
    Use(space + family + "0 TRLR\n");
    const std::string text = Report(1, 1, true, false, true);
    // Thirteen is beyond the number words, so the detailed sentence uses the digits with the
    // plural Söhne.
    EXPECT_NE(text.find("Dazu wurden 13 Söhne gefunden, sie heißen "), std::string::npos) << text;
    EXPECT_NE(text.find("13 mal ein Sohn gefunden"), std::string::npos);
}

TEST_F(PersonStatistics, EnglishAndOtherLanguages)
{
    // The English texts come from NLS.44, copied into a temporary folder. The global NLS directory
    // and language are switched for the two reports only. They are then restored, and the cache is
    // cleared each time, so later tests read German texts again.
    TempFolder nls;
    std::filesystem::copy_file(TAVLO_SOURCE_DIR "/assets/NLS/NLS.44", nls.File("NLS.44"));
    const std::string savedDir = NLSDir;
    const int32_t savedLanguage = NLSObject.GetLanguage();
    NLSDir = nls.Path();
    NLSObject.SetLanguage(EnglishLanguage);
    NLSObject.ClearCache();
    const std::string english = Report(3, 1, true, false, true, EnglishLanguage);
    // Language 33 is asked for all three parts, full included.
    const std::string other = Report(3, 1, true, true, true, 33);
    NLSObject.SetLanguage(savedLanguage);
    NLSObject.ClearCache();
    NLSDir = savedDir;

    EXPECT_NE(english.find(" a father of one possible found, it is "), std::string::npos) << english;
    EXPECT_NE(english.find(" two grandfathers of two possible found, they are "), std::string::npos) << english;
    EXPECT_NE(english.find("1 time a father of 1 possible found"), std::string::npos) << english;
    EXPECT_NE(english.find("2 times a grandfather of 2 possible found"), std::string::npos) << english;
    // Another language: no counts, only the full summary's name lines.
    EXPECT_EQ(other.find(" mal "), std::string::npos) << other;
    EXPECT_NE(other.find("\n\t"), std::string::npos) << other;
}

TEST_F(PersonStatistics, SheetButtonAsksAndShowsTheReport)
{
    // The sheet uses the global generation dialog, pointed here at a local one and reset at the
    // end of the test.
    TfrmGetStatKindAndGenForm dialog;
    frmGetStatKindAndGenForm = &dialog;
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // The button's Tag is read by btnStatClick. Tag 1 produces a report, and Tag 0 (below) the
    // unknown-person message.
    TBitBtn button;
    button.Tag = 1;

    // Cancel: nothing shown (a box would be closed by the watch below).
    bool messageShown = false;
    // The next modal dialog, the kind-and-generation dialog, is answered with Cancel.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    // Polls every 5 ms for a visible message form and rejects it. A report box after Cancel would
    // otherwise block the test, and is recorded instead.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmMyMessageDLGForm && frmMyMessageDLGForm->isVisible()) {
            messageShown = true;
            frmMyMessageDLGForm->reject();
        }
    });
    watch.start();
    sheet->btnStatClick(&button);
    // Lets queued events run, so a message box posted after Cancel would still be caught before
    // the watch stops.
    SettleEvents();
    watch.stop();
    EXPECT_FALSE(messageShown);

    QString text;
    // Ticks only the simple report and presses OK. The nested handler then catches the message box
    // that follows and copies its memo before rejecting it.
    WhenModalShown([&](QDialog* d) {
        d->findChild<QCheckBox*>("cbxSimpleStatReport")->setChecked(true);
        d->findChild<QCheckBox*>("cbxSolidStatReport")->setChecked(false);
        ClickNamed(d, "OK");
        WhenModalShown([&](QDialog* m) {
            if (frmMyMessageDLGForm)
                text = frmMyMessageDLGForm->Memo->toPlainText();
            m->reject();
        });
    });
    sheet->btnStatClick(&button);
    // Only the simple report was ticked, and the report shown begins with the compressed summary's
    // heading.
    EXPECT_TRUE(text.startsWith("Komprimierte Zusammenfassung zu")) << text.toStdString();

    QString unknown;
    WhenModalShown([&](QDialog* m) {
        if (frmMyMessageDLGForm)
            unknown = frmMyMessageDLGForm->Memo->toPlainText();
        m->reject();
    });
    // With Tag 0 no dialog is asked for. Only the message box appears, and the registered handler
    // reads it.
    button.Tag = 0;
    sheet->btnStatClick(&button);
    EXPECT_EQ(unknown.toStdString(), "Die Person ist unbekannt, keine Informationen verfügbar!");
    // The sheet is held by a QPointer and deleted explicitly; the dialog pointer is then cleared
    // so the stack object does not outlive its global use.
    delete sheet.data();
    frmGetStatKindAndGenForm = nullptr;
}

TEST_F(PersonStatistics, KennedyReportPicture)
{
    // The corpus is optional, so the test is skipped when the file cannot be imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t john = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        // rfind with position 0 tests whether BirthDate starts with 1917. The last person matching
        // both name and year is used.
        if (person.Text.find("John Fitzgerald") != std::string::npos && binding.GetPersByID(person.Object, rec) &&
            rec.BirthDate.rfind("1917", 0) == 0)
            john = person.Object;
    }
    ASSERT_GT(john, 0);
    const std::string text = Report(3, 2, true, true, true, GermanLanguage, john);
    EXPECT_NE(text.find("Zu John Fitzgerald"), std::string::npos) << text;
    EXPECT_NE(text.find("ein Vater von einem möglichen gefunden, es ist Joseph Patrick"), std::string::npos) << text;
    // Saves a picture of the message form once it reports itself sized, then rejects it so
    // ShowInfoMessage returns.
    WhenModalShown([](QDialog* box) {
        box->grab().save(QCoreApplication::applicationDirPath() + "/person_statistics_kennedy.png");
        box->reject();
    }, [](QDialog*) { return frmMyMessageDLGForm && frmMyMessageDLGForm->IsSized(); });
    ShowInfoMessage(text);
}

} // namespace
