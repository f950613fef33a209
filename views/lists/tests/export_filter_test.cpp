// The export filter: its rules on one person, the dialog's run and its
// effect on every person read through the binding.
#include "views/lists/tests/list_test_support.h"

#include "core/date_time.h"
#include "services/message_box_hook.h"
#include "views/lists/export_filter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Today is 15.06.2025 for every test here.
class FixedToday {
public:
    // Swaps the program clock for a lambda that returns the encoded day, so every age rule in the
    // tables below gives the same answer on whatever day the tests run. Each test holds one as a
    // local, so the destructor puts the clock back even when an assertion ends the test early.
    FixedToday()
    {
        TDateTime day = 0;
        TryEncodeDate(2025, 6, 15, day);
        SetClock([day] { return day; });
    }
    // Passing nullptr hands the clock back; without this, every later test in the same binary
    // would keep seeing the fixed day.
    ~FixedToday() { SetClock(nullptr); }
};

// Only the two names are set and every other field keeps its default, so a case adds through With
// just the data it is about.
TPersRec Person(const std::string& given, const std::string& surname)
{
    TPersRec p;
    p.GivenNames = given;
    p.Surname = surname;
    return p;
}

// The record is taken by value, so the shared plain person stays untouched; the captureless
// lambdas in the case tables convert to this function pointer.
TPersRec With(TPersRec p, void (*change)(TPersRec&))
{
    change(p);
    return p;
}

// Only OnlyDeadOnes is set and every other criterion keeps its default; Off and the inverted cases
// start from it.
TExportFilterSettings Dead()
{
    TExportFilterSettings s;
    s.OnlyDeadOnes = true;
    return s;
}

// The span is given in day.month.year form while record dates are yyyymmdd or a bare year. The
// cases expect these to miss the span: a birth on its first day, a death in 1901, and a person
// without a death date.
TExportFilterSettings Span()
{
    TExportFilterSettings s;
    s.TimeSpan = true;
    s.TimeSpanFrom = "01.01.1800";
    s.TimeSpanTo = "31.12.1900";
    return s;
}

// The cases expect any one of the person's places to do: baptised in Kiel but born in Hamburg
// passes. They also expect efmExact to turn down "Kieler Bucht" for "Kiel".
TExportFilterSettings Place(const std::string& place, TExportFilterMatch match)
{
    TExportFilterSettings s;
    s.LivingPlace = true;
    s.Place = place;
    s.PlaceMatch = match;
    return s;
}

// Both match kinds get the same value. An empty name field is not compared at all, as the two
// "only the given name filled" cases show with other surnames.
TExportFilterSettings Name(const std::string& given, const std::string& surname, TExportFilterMatch match)
{
    TExportFilterSettings s;
    s.PersonsName = true;
    s.GivenName = given;
    s.Surname = surname;
    s.GivenNameMatch = s.SurnameMatch = match;
    return s;
}

// FilterOn is false while OnlyDeadOnes stays set, so the master switch must win over a criterion
// that would turn down the living person of its case.
TExportFilterSettings Off()
{
    TExportFilterSettings s = Dead();
    s.FilterOn = false;
    return s;
}

// OneIsEnough lets any met criterion do, and Invert flips the outcome. With only Dead set, a
// person with a death date fails and one born in 2000 passes.
TExportFilterSettings InvertedAnyOf(TExportFilterSettings s)
{
    s.OneIsEnough = true;
    s.Invert = true;
    return s;
}

} // namespace

// Worked ages with today at 15.06.2025: a birth of "19250615" is exactly 100 years back and still
// counts as living, while "1895" is 130 years back and counts as dead. "Person Filtrated" is what
// the binding reads for a blanked record (see the last test), and it must never pass, not even
// under an inversion.
TEST(ExportFilterRules, EachCriterionCombinationAndInversion)
{
    FixedToday today;
    const TPersRec plain = Person("Hans", "Meier");
    const struct Case {
        const char* what;
        TExportFilterSettings settings;
        TPersRec person;
        bool passes;
    } cases[] = {
        {"filter off lets the living pass", Off(), With(plain, [](TPersRec& p) { p.BirthDate = "20000101"; }), true},
        {"a burial place alone is dead", Dead(), With(plain, [](TPersRec& p) { p.BurialPlace = "Ulm"; }), true},
        {"born 100 years ago, no death data", Dead(), With(plain, [](TPersRec& p) { p.BirthDate = "19250615"; }),
         false},
        {"born 130 years ago, no death data", Dead(), With(plain, [](TPersRec& p) { p.BirthDate = "1895"; }), true},
        {"no dates at all and no relatives known is living", Dead(), plain, false},
        {"span: born 1850 died 1890",
         Span(), With(plain, [](TPersRec& p) { p.BirthDate = "1850"; p.DeathDate = "1890"; }), true},
        {"span: born 1850 without death", Span(), With(plain, [](TPersRec& p) { p.BirthDate = "1850"; }), false},
        {"span: born on the first day", Span(),
         With(plain, [](TPersRec& p) { p.BirthDate = "18000101"; p.DeathDate = "1850"; }), false},
        {"span: died after it", Span(),
         With(plain, [](TPersRec& p) { p.BirthDate = "1850"; p.DeathDate = "19010101"; }), false},
        {"exact place: baptised there, born elsewhere", Place("Kiel", efmExact),
         With(plain, [](TPersRec& p) { p.BirthPlace = "Hamburg"; p.BaptismPlace = "Kiel"; }), true},
        {"exact place: nowhere there", Place("Kiel", efmExact),
         With(plain, [](TPersRec& p) { p.BirthPlace = "Hamburg"; p.DeathPlace = "Kieler Bucht"; }), false},
        {"only the given name filled", Name("Hans", "", efmExact), Person("Hans", "Schulz"), true},
        {"only the given name filled, another given name", Name("Hans", "", efmExact), Person("Peter", "Meier"),
         false},
        {"similar surname", Name("", "Meier", efmSimilar), Person("Karl", "MAIER"), true},
        {"similar given name too far", Name("Hans", "", efmSimilar), Person("Hanz", "Meier"), false},
        {"exact surname in other case", Name("", "MÜLLER", efmExact), Person("Karl", "müller"), true},
        {"inverted, one enough, one met", InvertedAnyOf(Dead()), With(plain, [](TPersRec& p) { p.DeathDate = "1900"; }),
         false},
        {"inverted, one enough, none met", InvertedAnyOf(Dead()),
         With(plain, [](TPersRec& p) { p.BirthDate = "20000101"; }), true},
        {"a blanked record under a filter that would let it pass", InvertedAnyOf(Dead()),
         Person("Person", "Filtrated"), false},
        {"a blanked record under any criterion", Name("", "Filtrated", efmExact), Person("Person", "Filtrated"),
         false},
    };
    // The case text goes into the failure message, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(PassesExportFilterSettings(c.settings, c.person), c.passes) << c.what;

    // All must hold: a met name does not make up for a missed place.
    TExportFilterSettings both = Name("", "Meier", efmExact);
    // The surname Meier matches but the place Kiel does not, since he was born in Ulm. With every
    // criterion required the person fails; with OneIsEnough the name alone lets him pass.
    both.LivingPlace = true;
    both.Place = "Kiel";
    EXPECT_FALSE(PassesExportFilterSettings(both, With(plain, [](TPersRec& p) { p.BirthPlace = "Ulm"; })));
    both.OneIsEnough = true;
    EXPECT_TRUE(PassesExportFilterSettings(both, With(plain, [](TPersRec& p) { p.BirthPlace = "Ulm"; })));
}

// Only dead persons leave: a date counts by its date part, so neither a
// qualifier nor the text of a phrase in front of the year makes a young
// person old; without dates of their own, the relatives decide.
TEST(ExportFilterRules, OnlyTheDeadLeaveWhateverTheDatesLookLike)
{
    FixedToday today;
    const TPersRec plain = Person("Hans", "Meier");
    const struct Case {
        const char* birth;
        const char* baptism;
        bool dead;
    } dated[] = {
        // Phrases and texts as an imported or a typed date leaves them.
        {"Sommer 1995", "", false},
        {"(Sommer 1995)", "", false},
        {"(Sommer 1995", "", false},
        {"ca. 2001", "", false},
        {"(ca. 2001)", "", false},
        {"31.02.2010", "", false},
        {"(31.02.2010)", "", false},
        {"Sommer 1850", "", true},
        // Qualified dates and ranges by their (first) date.
        {"ABT 1995", "", false},
        {"ABT 1700", "", true},
        {"ABT 17001026", "", true},
        {"BET 1746 AND 1755", "", true},
        {"BET 1990 AND 1995", "", false},
        {"AFT 19000101", "", true},
        {"19000101", "", true},
        {"19010101", "", false},
        {"900", "", true},
        // A baptism stands for a birth not recorded; a birth without a year
        // says nothing.
        {"", "1800", true},
        {"", "ABT 2000", false},
        {"Sommer", "1800", true},
    };
    // Every case hands in a family lookup that answers "1700", which would make anyone dead if it
    // were asked. Each case expecting false therefore shows that the person's own dates alone
    // decided. Worked: "ABT 1995" counts as 19950000, 30 years back, so living; "900" counts as
    // 9000000, so dead. "19000101" and "19010101" lie on either side of where a birth alone stops
    // counting as dead.
    for (const Case& c : dated) {
        TPersRec p = plain;
        p.BirthDate = c.birth;
        p.BaptismDate = c.baptism;
        EXPECT_EQ(PassesExportFilterSettings(Dead(), p, [] { return std::vector<std::string>{"1700"}; }), c.dead)
            << c.birth << " / " << c.baptism;
    }

    // Without dates of their own: dead when a relative has a date more than
    // 100 years back, whichever date it is.
    const struct {
        // These are the dates the lookup returns for the family; a phrase counts as well as a
        // plain date.
        std::vector<std::string> relatives;
        bool dead;
    } undated[] = {
        {{}, false},
        {{"1990", "19600101"}, false},
        {{"19300101"}, false},
        {{"1990", "ABT 1850"}, true},
        {{"(Sommer 1890)"}, true},
        {{"Sommer", ""}, false},
    };
    // asked counts the lookup's calls, and every undated case expects exactly one. {"Sommer", ""}
    // yields no date part at all, so the person stays living.
    for (const auto& c : undated) {
        int asked = 0;
        EXPECT_EQ(PassesExportFilterSettings(Dead(), plain,
                                             [&] {
                                                 ++asked;
                                                 return c.relatives;
                                             }),
                  c.dead)
            << ::testing::PrintToString(c.relatives);
        EXPECT_EQ(asked, 1);
    }
    // A person with their own dates is not asked about.
    int asked = 0;
    // A death place alone makes the person dead, as a burial place does above. The lookup must not
    // be called at all, so asked stays 0.
    EXPECT_TRUE(PassesExportFilterSettings(Dead(), With(plain, [](TPersRec& p) { p.DeathPlace = "Ulm"; }), [&] {
        ++asked;
        return std::vector<std::string>{};
    }));
    EXPECT_EQ(asked, 0);
}

// DatePartOf turns the first date of a text into a yyyymmdd number. A missing month or day becomes
// 00, so "190001" gives 19000100, and a qualifier or phrase in front is passed over. A second year
// is dropped, so "1750/51" gives 17500000, and -1 comes back when no year is found. A year needs
// at least three digits: "900" gives 9000000, but "ca. 95" gives -1.
TEST(ExportFilterRules, TheDatePartOfADate)
{
    const struct {
        const char* date;
        long long part;
    } cases[] = {
        {"19000105", 19000105}, {"190001", 19000100},     {"1900", 19000000},         {"ABT 1700", 17000000},
        {"ABT17001026", 17001026}, {"(Sommer 1995)", 19950000}, {"31.02.2010", 20100000},
        {"BET 1746 AND 1755", 17460000}, {"1750/51", 17500000}, {"900", 9000000},      {"", -1},
        {"Sommer", -1},           {"ca. 95", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatePartOf(c.date), c.part) << c.date;
}

// Every message box text is collected in boxes and answered 1 without being shown. TearDown drops
// the hooks and sets both globals back to false, so a later test does not start with the filter
// active.
class ExportFilterDialog : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return 1;
        });
        dialog = new TfrmGetExportFilterForm;
    }
    void TearDown() override
    {
        // A test that already deleted the dialog sets the pointer to null, which makes this delete
        // a no-op.
        delete dialog;
        SetExportFilterDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        HTMLExportFilterData = false;
        ExportFilterWasOn = false;
        ListSpace::TearDown();
    }
    TfrmGetExportFilterForm* dialog = nullptr;
    std::vector<std::string> boxes;
};

// With HTMLExportFilterData false the dialog is never shown and 1 comes back. With it true and the
// filter radio on, the hook's first OK carries no criterion, so the incomplete-settings box
// appears once and the dialog is shown again. The second OK has OnlyDeadOnes checked and is
// accepted.
TEST_F(ExportFilterDialog, OffShowsNothingAndOkWithoutCriterionAsksAgain)
{
    int shown = 0;
    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        ++shown;
        // The comparison lists are refilled, "Ähnlich" chosen.
        EXPECT_EQ(d.cbxNachName->count(), 2);
        EXPECT_EQ(d.cbxNachName->currentIndex(), 0);
        // The hook sets "Ähnlich" on every show, yet the check above expects index 0 again on the
        // second show, so each show must refill the lists and reset the choice.
        d.cbxNachName->setCurrentIndex(1);
        if (shown == 2)
            d.cbxOnlyDeadOnes->setChecked(true);
        return 1;
    });
    HTMLExportFilterData = false;
    EXPECT_EQ(RunExportFilterDialog(dialog), 1);
    EXPECT_EQ(shown, 0);

    HTMLExportFilterData = true;
    dialog->rbtFilter->setChecked(true);
    EXPECT_EQ(RunExportFilterDialog(dialog), 1);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Die Filtereinstellungen sind unvollständig!"), std::string::npos);

    // Cancel is handed back; with no filter chosen nothing is missing.
    SetExportFilterDialogHook([](TfrmGetExportFilterForm&) { return 2; });
    // Cancel's 2 comes back unchanged and adds no box.
    EXPECT_EQ(RunExportFilterDialog(dialog), 2);
    dialog->cbxOnlyDeadOnes->setChecked(false);
    dialog->rbtNoFilter->setChecked(true);
    SetExportFilterDialogHook([](TfrmGetExportFilterForm&) { return 1; });
    // With rbtNoFilter chosen and no criterion checked, OK is accepted at once, so the box count
    // stays at one.
    EXPECT_EQ(RunExportFilterDialog(dialog), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

// With the filter on, each checkbox enables only its own controls: the time span edits, not the
// place or name ones. rbtNoFilter disables every criterion control, the inversion box included.
TEST_F(ExportFilterDialog, ControlsFollowTheChoices)
{
    dialog->rbtFilter->setChecked(true);
    dialog->cbxTimeSpan->setChecked(true);
    EXPECT_TRUE(dialog->edtTimeSpanFrom->isEnabled());
    EXPECT_FALSE(dialog->edtLivingPlace->isEnabled());
    EXPECT_FALSE(dialog->edtNachName->isEnabled());
    dialog->cbxPersonsName->setChecked(true);
    EXPECT_TRUE(dialog->edtVorName->isEnabled());
    EXPECT_TRUE(dialog->cbxNachName->isEnabled());
    dialog->rbtNoFilter->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->cbxOnlyDeadOnes, dialog->edtTimeSpanFrom,
                                                      dialog->edtVorName, dialog->cbxClientBottomInvert})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(dialog->edtVorName->maxLength(), 80);
}

// The persons as an export reads them from an imported file: a date phrase
// does not make a living person dead, and a person without dates goes by the
// dates of the family.
TEST_F(ExportFilterDialog, OnlyDeadPersonsByTheirDatesOrTheirFamilies)
{
    FixedToday today;
    // Paul was born in 1840, and his child Ohne has no dates. Lena and Tim have phrase dates in
    // 1995 and 2001; their child Kind has no dates, and Mia has an impossible day in 2010. Allein
    // has neither dates nor family. Only Paul, and Ohne through his father's 1840, count as dead.
    Import("0 HEAD\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME Paul /Alt/\n1 BIRT\n2 DATE 1840\n1 FAMS @F1@\n"
           "0 @I2@ INDI\n1 NAME Ohne /Alt/\n1 FAMC @F1@\n"
           "0 @I3@ INDI\n1 NAME Lena /Jung/\n1 BIRT\n2 DATE (Sommer 1995)\n1 FAMS @F2@\n"
           "0 @I4@ INDI\n1 NAME Tim /Jung/\n1 BIRT\n2 DATE (ca. 2001)\n1 FAMS @F2@\n"
           "0 @I5@ INDI\n1 NAME Kind /Jung/\n1 FAMC @F2@\n"
           "0 @I6@ INDI\n1 NAME Allein /Niemand/\n"
           "0 @I7@ INDI\n1 NAME Mia /Jung/\n1 BIRT\n2 DATE 31.02.2010\n1 FAMC @F2@\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
           "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I3@\n1 CHIL @I5@\n1 CHIL @I7@\n0 TRLR\n");
    HTMLExportFilterData = true;
    dialog->rbtFilter->setChecked(true);
    dialog->cbxOnlyDeadOnes->setChecked(true);
    const struct {
        const char* surname;
        const char* given;
        bool shown;
    } cases[] = {
        {"Alt", "Paul", true},   {"Alt", "Ohne", true},    {"Jung", "Lena", false}, {"Jung", "Tim", false},
        {"Jung", "Kind", false}, {"Niemand", "Allein", false}, {"Jung", "Mia", false},
    };
    // Ids are looked up with the filter data off, because with it on a filtered-out person reads
    // as "Person Filtrated" and could not be found by name. With it on again, the binding must
    // return the real given name exactly for those shown.
    for (const auto& c : cases) {
        HTMLExportFilterData = false;
        const int32_t id = IdOf(c.surname, c.given);
        HTMLExportFilterData = true;
        TPersRec rec;
        ASSERT_TRUE(binding.GetPersByID(id, rec));
        EXPECT_EQ(rec.GivenNames == c.given, c.shown) << c.given << " " << c.surname;
        // The check made through the dialog must agree with what the binding read for the same id.
        EXPECT_EQ(PersonPassesExportFilter(dialog, id, TPersRec{}, true), c.shown) << c.given;
    }
}

TEST_F(ExportFilterDialog, ThePersonsReadDuringAnExportAreFiltered)
{
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 BIRT\n2 DATE 1990\n"
           "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 DEAT\n2 DATE 1950\n0 TRLR\n");
    const int32_t hans = IdOf("Meier", "Hans");
    const int32_t karl = IdOf("Meier", "Karl");
    // The dialog holds a criterion but its radio is off, while ExportFilterWasOn records that the
    // last export had the filter on. PresetExportFilter must switch the filter on from that flag.
    HTMLExportFilterData = true;
    dialog->cbxOnlyDeadOnes->setChecked(true);
    dialog->rbtNoFilter->setChecked(true);
    ExportFilterWasOn = true;

    // An export puts the last choice in, filters, and takes it back out.
    PresetExportFilter(dialog);
    EXPECT_TRUE(dialog->rbtFilter->isChecked());
    TPersRec rec;
    // Hans, born 1990, is living and reads blanked, with his names replaced and his birth date
    // emptied. Karl died in 1950 and reads unchanged.
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.Surname, "Filtrated");
    EXPECT_EQ(rec.GivenNames, "Person");
    EXPECT_TRUE(rec.BirthDate.empty());
    ASSERT_TRUE(binding.GetPersByID(karl, rec));
    EXPECT_EQ(rec.GivenNames, "Karl");
    // Taking the choice back out keeps ExportFilterWasOn for the next export, turns the radio off
    // and makes reads whole again.
    ResetExportFilter(dialog);
    EXPECT_TRUE(ExportFilterWasOn);
    EXPECT_TRUE(dialog->rbtNoFilter->isChecked());
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.GivenNames, "Hans");

    // The dialog going away takes the filter with it.
    dialog->rbtFilter->setChecked(true);
    // The filter radio is on when the dialog goes away, yet reads must be whole afterwards. The
    // pointer is cleared so TearDown does not delete it a second time.
    delete dialog;
    dialog = nullptr;
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.GivenNames, "Hans");
}
