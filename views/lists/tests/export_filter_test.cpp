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
    FixedToday()
    {
        TDateTime day = 0;
        TryEncodeDate(2025, 6, 15, day);
        SetClock([day] { return day; });
    }
    ~FixedToday() { SetClock(nullptr); }
};

TPersRec Person(const std::string& given, const std::string& surname)
{
    TPersRec p;
    p.GivenNames = given;
    p.Surname = surname;
    return p;
}

TPersRec With(TPersRec p, void (*change)(TPersRec&))
{
    change(p);
    return p;
}

TExportFilterSettings Dead()
{
    TExportFilterSettings s;
    s.OnlyDeadOnes = true;
    return s;
}

TExportFilterSettings Span()
{
    TExportFilterSettings s;
    s.TimeSpan = true;
    s.TimeSpanFrom = "01.01.1800";
    s.TimeSpanTo = "31.12.1900";
    return s;
}

TExportFilterSettings Place(const std::string& place, TExportFilterMatch match)
{
    TExportFilterSettings s;
    s.LivingPlace = true;
    s.Place = place;
    s.PlaceMatch = match;
    return s;
}

TExportFilterSettings Name(const std::string& given, const std::string& surname, TExportFilterMatch match)
{
    TExportFilterSettings s;
    s.PersonsName = true;
    s.GivenName = given;
    s.Surname = surname;
    s.GivenNameMatch = s.SurnameMatch = match;
    return s;
}

TExportFilterSettings Off()
{
    TExportFilterSettings s = Dead();
    s.FilterOn = false;
    return s;
}

TExportFilterSettings InvertedAnyOf(TExportFilterSettings s)
{
    s.OneIsEnough = true;
    s.Invert = true;
    return s;
}

} // namespace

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
        {"no dates at all is dead", Dead(), plain, true},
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
    for (const Case& c : cases)
        EXPECT_EQ(PassesExportFilterSettings(c.settings, c.person), c.passes) << c.what;

    // All must hold: a met name does not make up for a missed place.
    TExportFilterSettings both = Name("", "Meier", efmExact);
    both.LivingPlace = true;
    both.Place = "Kiel";
    EXPECT_FALSE(PassesExportFilterSettings(both, With(plain, [](TPersRec& p) { p.BirthPlace = "Ulm"; })));
    both.OneIsEnough = true;
    EXPECT_TRUE(PassesExportFilterSettings(both, With(plain, [](TPersRec& p) { p.BirthPlace = "Ulm"; })));
}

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

TEST_F(ExportFilterDialog, OffShowsNothingAndOkWithoutCriterionAsksAgain)
{
    int shown = 0;
    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        ++shown;
        // The comparison lists are refilled, "Ähnlich" chosen.
        EXPECT_EQ(d.cbxNachName->count(), 2);
        EXPECT_EQ(d.cbxNachName->currentIndex(), 0);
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
    EXPECT_EQ(RunExportFilterDialog(dialog), 2);
    dialog->cbxOnlyDeadOnes->setChecked(false);
    dialog->rbtNoFilter->setChecked(true);
    SetExportFilterDialogHook([](TfrmGetExportFilterForm&) { return 1; });
    EXPECT_EQ(RunExportFilterDialog(dialog), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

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

TEST_F(ExportFilterDialog, ThePersonsReadDuringAnExportAreFiltered)
{
    Import("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 BIRT\n2 DATE 1990\n"
           "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 DEAT\n2 DATE 1950\n0 TRLR\n");
    const int32_t hans = IdOf("Meier", "Hans");
    const int32_t karl = IdOf("Meier", "Karl");
    HTMLExportFilterData = true;
    dialog->cbxOnlyDeadOnes->setChecked(true);
    dialog->rbtNoFilter->setChecked(true);
    ExportFilterWasOn = true;

    // An export puts the last choice in, filters, and takes it back out.
    PresetExportFilter(dialog);
    EXPECT_TRUE(dialog->rbtFilter->isChecked());
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.Surname, "Filtrated");
    EXPECT_EQ(rec.GivenNames, "Person");
    EXPECT_TRUE(rec.BirthDate.empty());
    ASSERT_TRUE(binding.GetPersByID(karl, rec));
    EXPECT_EQ(rec.GivenNames, "Karl");
    ResetExportFilter(dialog);
    EXPECT_TRUE(ExportFilterWasOn);
    EXPECT_TRUE(dialog->rbtNoFilter->isChecked());
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.GivenNames, "Hans");

    // The dialog going away takes the filter with it.
    dialog->rbtFilter->setChecked(true);
    delete dialog;
    dialog = nullptr;
    ASSERT_TRUE(binding.GetPersByID(hans, rec));
    EXPECT_EQ(rec.GivenNames, "Hans");
}
