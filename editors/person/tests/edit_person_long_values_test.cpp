// Values longer than a field takes when typed, and names from other programs,
// through the real editor window offscreen: saving one field never shortens
// or rewrites another, a long value is stored whole, and a name edit changes
// only the part the user changed.
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/utf8.h"
#include "kernel/tests/print_test_support.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Texts = std::vector<std::string>;

// 104 characters: a cut at 80 bytes would end it after "Cotswold District, ".
const std::string kPlace104 =
    "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
// 70 and 80 Cyrillic characters (129 and 148 bytes).
const std::string kCyrillic70 = "Село Большое Болдино, Лукояновский уезд, Нижегородская губерния, Росс.";
const std::string kCyrillic80 =
    "Успенская церковь, село Большое Болдино, Нижегородская губерния, Российская имп.";

class PersonLongValues : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    TPersRec Stored(int32_t id)
    {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        return rec;
    }

    // The person's lines as the data space holds them.
    Texts Lines(int32_t id) { return tavlo::testing::RecordText(Loaded(), id); }

    // The lines of the person's first group with this head line.
    Texts Group(int32_t id, const std::string& head)
    {
        Texts group;
        bool in = false;
        for (const std::string& line : Lines(id)) {
            if (in && line[0] <= head[0])
                break;
            in = in || line == head;
            if (in)
                group.push_back(line);
        }
        return group;
    }

    static int Characters(const QLineEdit* edit) { return static_cast<int>(edit->text().toStdU32String().size()); }
};

TEST_F(PersonLongValues, SavingAnotherFieldKeepsLongPlacesWholeAndLongTypedValuesAreStoredWhole)
{
    ASSERT_EQ(kPlace104.size(), 104u);
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 10 MAY 1900\n2 PLAC " + kPlace104 +
        "\n1 DEAT\n2 PLAC " + kCyrillic70 + "\n1 OCCU Bauer\n0 TRLR\n");
    ShowActive(1);
    EXPECT_EQ(form->edtClientClientGeburtOrt->text().toStdString(), kPlace104);
    EXPECT_EQ(form->edtClientClientTodOrt->text().toStdString(), kCyrillic70);
    const Texts birth = Group(1, "1 BIRT");
    const Texts death = Group(1, "1 DEAT");

    // Only the occupation changes: the two places keep their lines.
    Enter(form->edtClientClientBeruf, "Schäfer");
    Focus(form->edtClientClientReligion);
    EXPECT_EQ(Stored(1).Occupation, "Schäfer");
    EXPECT_EQ(Group(1, "1 BIRT"), birth);
    EXPECT_EQ(Group(1, "1 DEAT"), death);
    EXPECT_EQ(Stored(1).BirthPlace, kPlace104);
    EXPECT_EQ(Stored(1).DeathPlace, kCyrillic70);

    // 80 Cyrillic characters typed into a place: the field takes them all and
    // no more, the hint shows, and the store keeps all 80.
    QLineEdit* burial = form->edtClientClientBestattungOrt;
    Enter(burial, kCyrillic80.c_str());
    EXPECT_EQ(Characters(burial), 80);
    burial->end(false);
    burial->insert(QStringLiteral("ый"));
    EXPECT_EQ(burial->text().toStdString(), kCyrillic80);
    EXPECT_TRUE(form->lblClientClientLengthCut->isVisibleTo(form.get()));
    Focus(form->edtClientClientReligion);
    EXPECT_EQ(Stored(1).BurialPlace, kCyrillic80);
    const Texts buried = Group(1, "1 BURI");
    ASSERT_EQ(buried.size(), 3u);
    EXPECT_EQ(buried[1].rfind("2 PLAC ", 0), 0u);
    EXPECT_EQ(buried[2].rfind("3 CONC ", 0), 0u);
    for (const std::string& line : buried)
        EXPECT_TRUE(IsValidUtf8(line)) << line;

    // Shown again from the store: whole, and saving another field changes none of it.
    form->ShowPerson(1, true, true);
    EXPECT_EQ(burial->text().toStdString(), kCyrillic80);
    Enter(form->edtClientClientReligion, "ev.");
    Focus(form->edtClientClientBeruf);
    EXPECT_EQ(Group(1, "1 BURI"), buried);
    EXPECT_EQ(Group(1, "1 BIRT"), birth);
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_long_values.png"));
}

TEST_F(PersonLongValues, TheLimitCountsCharactersNotUtf16Units)
{
    Use("0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n0 TRLR\n");
    ShowActive(1);
    // Characters outside the basic plane take two UTF-16 units each.
    QString fraktur;
    for (int i = 0; i < 81; ++i)
        fraktur += QString::fromUcs4(U"\U0001D504");
    QLineEdit* place = form->edtClientClientGeburtOrt;
    Focus(place);
    place->insert(fraktur.left(60 * 2));
    EXPECT_EQ(Characters(place), 60);
    EXPECT_FALSE(form->lblClientClientLengthCut->isVisibleTo(form.get()));
    place->insert(fraktur.left(21 * 2)); // one more than fits: cut whole, never halved
    EXPECT_EQ(Characters(place), 80);
    EXPECT_EQ(place->text(), fraktur.left(80 * 2));
    EXPECT_TRUE(form->lblClientClientLengthCut->isVisibleTo(form.get()));
    // Typed in the middle, what does not fit is what was typed.
    place->setCursorPosition(2);
    place->insert(QStringLiteral("ab"));
    EXPECT_EQ(place->text(), fraktur.left(80 * 2));
    Focus(form->edtClientClientBeruf);
    EXPECT_EQ(QString::fromStdString(Stored(1).BirthPlace), fraktur.left(80 * 2));
}

TEST_F(PersonLongValues, NameEditChangesOnlyThePartTheUserChanged)
{
    const std::string lewis = "1 NAME Lewis Anderson /Garner von Zieliński/ Sr\n2 NPFX Dr.\n2 GIVN Lewis Anderson\n"
                              "2 SURN Garner, Zieliński\n2 NSFX Sr\n";
    struct Case {
        const char* what;
        std::string name;
        QLineEdit* TfrmEditPersonForm::*edit;
        const char* typed;
        const char* value;
    } const cases[] = {
        {"given name only", lewis, &TfrmEditPersonForm::edtClientClientVorName, "Lewis Andersson",
         "1 NAME Lewis Andersson /Garner von Zieliński/ Sr"},
        {"surname only", "1 NAME Matthew Steven /Warner/\n2 GIVN Matthew Steven\n2 SURN Warner\n",
         &TfrmEditPersonForm::edtClientClientNachName, "Wärner", "1 NAME Matthew Steven /Wärner/"},
        {"suffix of a name with prefix and SURN list", lewis, &TfrmEditPersonForm::edtClientClientNameEXTClientNSFX,
         "Jr.", "1 NAME Lewis Anderson /Garner von Zieliński/ Jr."},
        {"surname prefix added", "1 NAME Jan /Smit/\n", &TfrmEditPersonForm::edtClientClientNameEXTClientSPFX, "van",
         "1 NAME Jan /van Smit/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Use("0 HEAD\n0 @I1@ INDI\n" + c.name + "1 SEX M\n0 TRLR\n");
        ShowActive(1);
        QLineEdit* edit = form.get()->*c.edit;
        if (!edit->isVisible())
            form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
        Enter(edit, c.typed);
        Focus(form->edtClientClientReligion);
        const Texts lines = Lines(1);
        const auto name = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("1 NAME ", 0) == 0; });
        ASSERT_NE(name, lines.end());
        EXPECT_EQ(*name, c.value);
        form->hide();
    }
}

} // namespace
