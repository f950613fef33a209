// The front matter of every family book: three placeholder chapters for the
// user to replace after saving, notes on reading the book, the legend of the
// signs in use and the title above the families.
#include "reports/books/create_fam_book_form.h"

#include "core/core_settings.h"
#include "core/person_caption.h"
#include "services/nls_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tavlo {

namespace {

const char* const kSection = "frmCreateFamBookForm";

// Filler the user replaces; it is not translated.
const char* const kFillerSentence =
    "Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod tempor invidunt ut labore et "
    "dolore magna aliquyam erat, sed diam voluptua. At vero eos et accusam et justo duo dolores et ea rebum. Stet "
    "clita kasd gubergren, no sea takimata sanctus est Lorem ipsum dolor sit amet.";

// Looks up a translation by key in the form's section, falling back to the German default given.
std::string IntroText(const std::string& key, const std::string& defaultText)
{
    return NLSObject.GetText(kSection, key, defaultText);
}

} // namespace

// Writes the front matter in order: three filler chapters, the reading notes, the legend and the
// heading above the families. Which paragraphs and legend lines appear depends on run_.Shown, the
// sort schema and the full-places box. It is called after the field positions have been resolved.
void TfrmCreateFamBookForm::WriteIntroduction()
{
    // Two copies of the filler sentence make one paragraph per placeholder chapter.
    const QString filler = QString::fromLatin1(kFillerSentence) + QLatin1Char(' ') + QString::fromLatin1(kFillerSentence);
    // Plain paragraphs: with no fragments, nothing is restyled.
    const auto paragraph = [this](const std::string& text) {
        FamBookAppendFormatted(QString::fromStdString(text), {});
    };
    // A bare empty line, in addition to the empty line each heading writes before itself.
    const auto empty = [this] { memo_.AppendLine(QString()); };
    // 1-3
    WriteRegisterHeading(IntroText("HeaderWordsBevore", "Vorwort"));
    FamBookAppendFormatted(filler, {});
    empty();
    WriteRegisterHeading(IntroText("HeaderThanks", "Danksagungen"));
    FamBookAppendFormatted(filler, {});
    empty();
    WriteRegisterHeading(IntroText("HeaderSources", "Herkunft der Daten"));
    FamBookAppendFormatted(filler, {});
    empty();
    // 4-10
    WriteRegisterHeading(IntroText("HeaderCaption", "Hinweise zur Nutzung des Familienbuchs"));
    paragraph(IntroText("HeaderParagraphOne",
                      "Dieses Familienbuch sowie die Namens- und Ortsregister wurden mit Tavlo erstellt. Die "
                      "folgenden Hinweise dienen zum besseren Verständnis des Aufbaus."));
    empty();
    paragraph(IntroText("HeaderParagraphTwo",
                      "Die Familien sind alphabetisch sortiert und fortlaufend nummeriert. Innerhalb eines Namens "
                      "sind diese nach dem Vornamen des Mannes geordnet. Fehlt dieser, wird der Name der Frau "
                      "anstelle der des Mannes berücksichtigt."));
    empty();
    // The reference paragraph appears only when references are shown, as do the reference samples
    // at the end.
    if (run_.Shown(fbFamilyReference)) {
        paragraph(IntroText("HeaderParagraphThree",
                          "Ist eine Person einer Familie zugeordnet, wird diese Familie als Verweis mit aufgeführt. "
                          "Die Zeichen und Formatierung dieser Verweise sind weiter unten in der Legende kenntlich "
                          "gemacht."));
        empty();
    }
    paragraph(IntroText("HeaderParagraphFour",
                      "Am Ende des Familienbuchs sind die Namen und Orte mit den Verweisen auf die Familien "
                      "aufgeführt, in denen diese gefunden wurden. Dabei wurden zusammenhängende Bereiche besonders "
                      "hervorgehoben, um Personeninseln besser finden zu können."));
    empty();
    // Only schemas 0 to 2 get a sentence; any other value adds neither text nor an empty line.
    switch (CoreSettings().SortSchema) {
    case 0:
        paragraph(IntroText("SortSchemaZero", "Es wurde nach DIN 5007 Variante I sortiert, bei dem ä und a, ö und o, "
                                            "ü und u sowie ß und ss gleichgestellt sind."));
        empty();
        break;
    case 1:
        paragraph(IntroText("SortSchemaOne", "Es wurde nach DIN 5007 Variante II sortiert, bei dem ä und ae, ö und "
                                           "oe, ü und ue sowie ß und ss gleichgestellt sind."));
        empty();
        break;
    case 2:
        paragraph(IntroText("SortSchemaTwo", "Es wurde nach der österreichischen Sortierung sortiert, bei dem ä auf "
                                           "a, ö auf o, ü auf u sowie ß auf ss folgt."));
        empty();
        break;
    default: break;
    }
    // Matches FamBookPlaceOrIbid, which writes the ibid text only while this box is unchecked.
    if (!cbxFullPlaces->isChecked()) {
        paragraph(IntroText("HeaderParagraphSix", "Wiederholungen von gleichen Orten sind mit 'ebd.' aufgeführt."));
        empty();
    }
    // 11
    const QString legendCaption =
        QString::fromStdString(IntroText("LegendCaption", "Legende der verwendeten Zeichen und Symbole"));
    // Start is read before the append, so it is the caption's first character; -2 makes it bold
    // without italic or underline.
    FamBookAppendFormatted(legendCaption, {{memo_.TextLength(), static_cast<int>(legendCaption.size()), -2}});
    // 12: the legend lines of the signs in use, appended at once.
    const QString crlf = QStringLiteral("\r\n");
    // Translates a label by its object name, falling back to its shown text.
    const auto label = [](const QLabel* l) {
        const std::string name = l->objectName().toStdString();
        return QString::fromStdString(NLSObject.GetText(kSection, name, l->text().toStdString()));
    };
    QString legend;
    const auto line = [&](const QLabel* l, const QLineEdit* sign) {
        legend += label(l) + QLatin1Char(' ') + sign->text() + crlf;
    };
    // A sign is listed when either its date field or its place field is shown.
    if (run_.Shown(fbBirthDate) || run_.Shown(fbBirthPlace))
        line(lblBorn, rmeBorn);
    if (run_.Shown(fbSex)) {
        line(lblMale, rmeMale);
        line(lblFeMale, rmeFeMale);
        line(lblInterSex, rmeInterSex);
        line(lblNoneSex, rmeNoneSex);
    }
    if (run_.Shown(fbBaptismDate) || run_.Shown(fbBaptismPlace))
        line(lblTaufe, rmeTaufe);
    if (run_.Shown(fbDeathDate) || run_.Shown(fbDeathPlace))
        line(lblDead, rmeDead);
    if (run_.Shown(fbBurialDate) || run_.Shown(fbBurialPlace))
        line(lblBurried, rmeBurried);
    // Marriage, no-marriage and divorce signs are always listed, since any block head can use
    // them.
    line(lblMarriage, rmeMarriage);
    line(lblNoMarriage, rmeNoMarriage);
    line(lblDiff, rmeDiff);
    // An empty line separates the call-name and nickname marks from the signs above.
    if (run_.Shown(fbCallName) || run_.Shown(fbNickname))
        legend += crlf;
    if (run_.Shown(fbCallName)) {
        legend += QString::fromStdString(NLSObject.GetText("frmSetUpColorForm", "lblCallNameStart",
                                                           "Zeichen des Rufnamenbeginns:")) +
                  QLatin1Char(' ') + QString::fromStdString(CaptionSettings().CallNameStart) + crlf;
        legend += QString::fromStdString(NLSObject.GetText("frmSetUpColorForm", "lblCallNameEnd",
                                                           "Zeichen des Rufnamenendes:")) +
                  QLatin1Char(' ') + QString::fromStdString(CaptionSettings().CallNameEnd) + crlf;
    }
    // The nickname marks are fixed brackets, the same ones WritePersonEntry writes.
    if (run_.Shown(fbNickname)) {
        legend += QString::fromStdString(IntroText("lblNickNameStart", "Zeichen des Spitznamenbeginns:")) +
                  QStringLiteral(" (") + crlf;
        legend += QString::fromStdString(IntroText("lblNickNameEnd", "Zeichen des Spitznamenendes:")) +
                  QStringLiteral(" )") + crlf;
    }
    FamBookAppendFormatted(legend, {});
    // 13: the reference marks, bold over a sample number.
    if (run_.Shown(fbFamilyReference)) {
        // Appends "label <start>1234<end>" with only the marks and sample number bold; the
        // fragment starts head.size() characters into the line.
        const auto sample = [&](const QLabel* l, const QLineEdit* start, const QLineEdit* end) {
            const QString head = label(l) + QLatin1Char(' ');
            const QString number = start->text() + QStringLiteral("1234") + end->text();
            FamBookAppendFormatted(head + number,
                                   {{memo_.TextLength() + static_cast<int>(head.size()),
                                     static_cast<int>(number.size()), -2}});
        };
        sample(lblMarkForFamilieChildhood, edtMarkForFamilieChildhoodStart, edtMarkForFamilieChildhoodEnd);
        sample(lblMarkForFamilieSelf, edtMarkForFamilieSelfStart, edtMarkForFamilieSelfEnd);
    }
    // 14
    empty();
    // Heading above the family blocks; the first surname heading follows without an extra empty
    // line, because FirstHeading is still true.
    WriteRegisterHeading(IntroText("Sippenbuch", "Sippenbuch"));
}

} // namespace tavlo
