// The personal questionnaire of the person editor and the two plain
// summaries of a person built by the same code: everything is read from the
// editor's controls, labels included, so the text follows the language the
// window was translated into. The families are read by selecting each
// partner tab in turn, as a click on it would.
#include "editors/person/edit_person_form.h"

#include "core/text_trim.h"
#include "core/ui/captioned_panel.h"
#include "services/memo_texts.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include <string>
#include <vector>

namespace tavlo {

// One program-wide address kept in a function-local static; it stays empty until something assigns
// it, and the clipboard text below adds it only when it is not empty.
std::string& QuestionnaireMakerAddress()
{
    static std::string address;
    return address;
}

namespace {

// The built texts use CR LF line ends throughout, the same ends as the memo texts and the fixed
// NLS defaults that are mixed in.
const std::string CRLF = "\r\n";
const std::string TAB = "\t";
// A parent field shows this for a parent that is not known.
const std::string kUnknownParent = "NN NN";

std::string S(const QString& text) { return text.toStdString(); }

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The visible texts of all entries, in list order; an empty list gives an empty vector, which the
// compact and detailed layouts skip.
std::vector<std::string> Entries(const QListWidget* list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(S(list->item(i)->text()));
    return entries;
}

// What the text is made of, read from the editor.
struct TEvent {
    // Only date and place decide emptiness; the label is always filled from the control and does
    // not count.
    std::string Label, Date, Place;
    bool Empty() const { return Date.empty() && Place.empty(); }
};

struct TNamedList {
    std::string Heading;
    std::vector<std::string> Entries;
};

// One partner tab's family. A marriage counts as given when any of the four marriage fields has
// text, even if only the second marriage is filled.
struct TFamilyBlock {
    std::string Partner;
    std::string Marr1Date, Marr1Place, Marr2Date, Marr2Place, DivDate, DivPlace;
    std::vector<std::string> Children, Witnesses, Sources;
    std::string Description;
    bool MarriageGiven() const
    {
        return !(Marr1Date.empty() && Marr1Place.empty() && Marr2Date.empty() && Marr2Place.empty());
    }
    bool SecondMarriageGiven() const { return !(Marr2Date.empty() && Marr2Place.empty()); }
    bool DivorceGiven() const { return !(DivDate.empty() && DivPlace.empty()); }
};

struct TPersonLine {
    std::string Label, Value;
};

// Labels and values as read from the editor's controls; all three layouts take their text from
// this one record, so a new field must be filled in BuildPersonalQuestionnaire and placed in each
// layout that should show it.
struct TQuestionnaire {
    std::string Person, PersonCaption;
    TPersonLine Father, Mother;
    TPersonLine GivenNames, Surname;
    // Title, name prefix, surname prefix, name suffix, nickname, call name.
    std::vector<TPersonLine> NameExtensions;
    TEvent Birth, Baptism, Death, Burial;
    std::string ReligionOccupation, Religion, Occupation;
    std::string Sex, SexValue;
    TNamedList Siblings, Sources, Godparents, GodparentFor, WitnessFor;
    std::string DescriptionLabel, Description;
    std::string Partner, Marriage, Divorce, Children, Witnesses;
    std::vector<TFamilyBlock> Families;

    // The parents in the order of the SwitchParents setting.
    std::vector<const TPersonLine*> Parents() const
    {
        if (SwitchParents)
            return {&Mother, &Father};
        return {&Father, &Mother};
    }
};

// Blanks and every control character off both ends of the text so far.
void Trimmed(std::string& text)
{
    // The layouts call this before each CRLF they add, so blank lines and trailing blanks from
    // empty values never pile up: at most one line end follows a trimmed part.
    text = Trim(text);
}

// The fill-in form: every line is printed even when its value is empty, so the receiver sees which
// data is missing. An empty birth gives the label followed by two blanks. Sources and descriptions
// are not part of this layout.
std::string QuestionnaireLayout(const TQuestionnaire& q)
{
    std::string t = q.Person + " " + CRLF + q.PersonCaption + CRLF + CRLF;
    const auto parents = q.Parents();
    t += parents[0]->Label + " " + parents[0]->Value + CRLF;
    t += parents[1]->Label + " " + parents[1]->Value + CRLF + CRLF;
    for (const TPersonLine* line : {&q.GivenNames, &q.Surname})
        t += line->Label + " " + line->Value + CRLF;
    for (const TPersonLine& line : q.NameExtensions)
        t += line.Label + " " + line.Value + CRLF;
    for (const TEvent* e : {&q.Birth, &q.Baptism})
        t += e->Label + " " + e->Date + " " + e->Place + CRLF;
    t += q.ReligionOccupation + " " + q.Religion + " / " + q.Occupation + CRLF;
    for (const TEvent* e : {&q.Death, &q.Burial})
        t += e->Label + " " + e->Date + " " + e->Place + CRLF;
    t += q.Sex + " " + q.SexValue + CRLF + CRLF;
    // A heading followed by its entries, each indented by four blanks; an empty list still prints
    // its heading.
    auto block = [&t](const TNamedList& list) {
        t += list.Heading + " " + CRLF;
        for (const std::string& entry : list.Entries)
            t += Blanks(4) + entry + CRLF;
    };
    block(q.Siblings);
    t += CRLF + CRLF;
    block(q.Godparents);
    t += CRLF + CRLF;
    block(q.GodparentFor);
    t += CRLF + CRLF;
    block(q.WitnessFor);
    // Each family opens with two empty lines; partner at four blanks, marriage and divorce at
    // eight, children and witnesses at twelve.
    for (const TFamilyBlock& f : q.Families) {
        t += CRLF + CRLF;
        t += Blanks(4) + q.Partner + " " + f.Partner + CRLF;
        t += Blanks(8) + q.Marriage + " " + f.Marr1Date + " " + f.Marr1Place + " / " + f.Marr2Date + " " +
             f.Marr2Place + CRLF;
        t += Blanks(8) + q.Divorce + " " + f.DivDate + " " + f.DivPlace + CRLF;
        t += CRLF + CRLF;
        t += Blanks(8) + q.Children + " " + CRLF;
        for (const std::string& child : f.Children)
            t += Blanks(12) + child + CRLF;
        t += CRLF + CRLF;
        t += Blanks(8) + q.Witnesses + " " + CRLF;
        for (const std::string& witness : f.Witnesses)
            t += Blanks(12) + witness + CRLF;
    }
    return t + CRLF;
}

// Only filled parts are written. The events follow the person on one line, each with its mark:
// birth "1850" in "Berlin" adds ", * 1850 Berlin". Trim removes only blanks and control
// characters, so the leading comma stays and the line reads "Person: Caption, * 1850 Berlin".
std::string CompactLayout(const TQuestionnaire& q)
{
    std::string events;
    auto event = [&events](const char* mark, const TEvent& e) {
        if (!e.Empty())
            events += std::string(mark) + e.Date + " " + e.Place;
    };
    event(", * ", q.Birth);
    event(", ~ ", q.Baptism);
    // Religion joins the event line with " - "; occupation is not part of the compact text.
    if (!q.Religion.empty())
        events += " - " + q.Religion;
    event(", + ", q.Death);
    event(", [] ", q.Burial);
    std::string t = q.Person + " " + q.PersonCaption + Trim(events) + CRLF;
    for (const TPersonLine* parent : q.Parents())
        if (parent->Value != kUnknownParent)
            t += parent->Label + " " + parent->Value + CRLF;
    Trimmed(t);
    t += CRLF;
    // The compact text shows siblings and the person's sources only; godparent and witness lists
    // are left out.
    for (const TNamedList* list : {&q.Siblings, &q.Sources}) {
        if (list->Entries.empty())
            continue;
        t += list->Heading + " " + CRLF;
        for (const std::string& entry : list->Entries)
            t += TAB + entry + CRLF;
    }
    for (const TFamilyBlock& f : q.Families) {
        Trimmed(t);
        t += CRLF;
        t += q.Partner + " " + CRLF + TAB + f.Partner + CRLF;
        if (f.MarriageGiven()) {
            // "oo" marks the marriage and "o|o" the divorce; the second marriage follows after " /
            // " only when it has a date or place.
            t += TAB + "oo " + f.Marr1Date + " " + f.Marr1Place;
            if (f.SecondMarriageGiven())
                t += " / " + f.Marr2Date + " " + f.Marr2Place;
            Trimmed(t);
            t += CRLF;
        }
        if (f.DivorceGiven())
            t += TAB + "o|o " + f.DivDate + " " + f.DivPlace + CRLF;
        Trimmed(t);
        t += CRLF;
        if (!f.Children.empty()) {
            t += TAB + q.Children + " " + CRLF;
            for (const std::string& child : f.Children)
                t += TAB + TAB + child + CRLF;
        }
        // Family sources take the heading of the person's sources list.
        if (!f.Sources.empty()) {
            t += q.Sources.Heading + " " + CRLF;
            for (const std::string& source : f.Sources)
                t += TAB + source + CRLF;
        }
    }
    Trimmed(t);
    return t + CRLF;
}

// The detailed text: tab-indented and, like the compact one, without empty parts, but with the
// name extensions, religion and occupation, all five lists, witnesses and the description of the
// person and of each family.
std::string DetailedLayout(const TQuestionnaire& q)
{
    std::string t = q.Person + TAB + q.PersonCaption + CRLF;
    for (const TPersonLine* parent : q.Parents())
        if (parent->Value != kUnknownParent)
            t += TAB + parent->Label + " " + parent->Value + CRLF;
    Trimmed(t);
    t += CRLF + CRLF;
    for (const TPersonLine& line : q.NameExtensions)
        if (!line.Value.empty())
            t += TAB + line.Label + " " + line.Value + CRLF;
    auto event = [&t](const TEvent& e) {
        if (!e.Empty())
            t += TAB + e.Label + " " + e.Date + " " + e.Place + CRLF;
    };
    event(q.Birth);
    event(q.Baptism);
    // The religion/occupation line appears when either of the two has text; the other then stays
    // empty around the " / ".
    if (!(q.Religion.empty() && q.Occupation.empty()))
        t += TAB + q.ReligionOccupation + " " + q.Religion + " / " + q.Occupation + CRLF;
    event(q.Death);
    event(q.Burial);
    Trimmed(t);
    t += CRLF;
    t += TAB + q.Sex + " " + q.SexValue + CRLF;
    for (const TNamedList* list : {&q.Siblings, &q.Sources, &q.Godparents, &q.GodparentFor, &q.WitnessFor}) {
        if (list->Entries.empty())
            continue;
        t += TAB + list->Heading + " " + CRLF;
        for (const std::string& entry : list->Entries)
            t += TAB + TAB + entry + CRLF;
    }
    Trimmed(t);
    t += CRLF;
    // IsBlank skips a description made only of white space; the description's own further lines
    // are added as they are.
    if (!IsBlank(q.Description))
        t += TAB + q.DescriptionLabel + " " + CRLF + TAB + TAB + q.Description;
    Trimmed(t);
    for (const TFamilyBlock& f : q.Families) {
        Trimmed(t);
        t += CRLF;
        t += q.Partner + " " + CRLF + TAB + f.Partner + CRLF;
        if (f.MarriageGiven()) {
            t += TAB + TAB + q.Marriage + " " + f.Marr1Date + " " + f.Marr1Place;
            if (f.SecondMarriageGiven())
                t += " / " + f.Marr2Date + " " + f.Marr2Place;
            Trimmed(t);
            t += CRLF;
        }
        if (!f.Witnesses.empty()) {
            t += TAB + TAB + q.Witnesses + " " + CRLF;
            for (const std::string& witness : f.Witnesses)
                t += TAB + TAB + TAB + witness + CRLF;
        }
        if (f.DivorceGiven())
            t += TAB + TAB + q.Divorce + " " + f.DivDate + " " + f.DivPlace + CRLF;
        Trimmed(t);
        t += CRLF;
        // Children and family sources share one loop through pointers to their heading and
        // entries, skipping each list that is empty.
        for (const auto& [heading, entries] :
             {std::pair{&q.Children, &f.Children}, std::pair{&q.Sources.Heading, &f.Sources}}) {
            if (entries->empty())
                continue;
            t += TAB + TAB + *heading + " " + CRLF;
            for (const std::string& entry : *entries)
                t += TAB + TAB + TAB + entry + CRLF;
        }
        Trimmed(t);
        t += CRLF;
        if (!IsBlank(f.Description))
            t += TAB + TAB + q.DescriptionLabel + " " + CRLF + TAB + TAB + TAB + f.Description;
        Trimmed(t);
    }
    return t + CRLF;
}

} // namespace

// The sender is not used. With empty set only CRLF comes back and no control is read; otherwise
// compact wins over detail, and with neither the fill-in form is built.
std::string TfrmEditPersonForm::BuildPersonalQuestionnaire(QObject*, bool detail, bool compact, bool empty)
{
    if (empty)
        return CRLF;
    auto text = [](const QLineEdit* edit) { return S(edit->text()); };
    // Labels are found by object name, so a label that is missing or renamed gives an empty string
    // instead of a failure.
    auto label = [this](const char* name) {
        const QLabel* l = findChild<QLabel*>(name);
        return l ? S(l->text()) : std::string();
    };
    // A name-extension label without its examples: "Titel (Fürst, ...):"
    // gives "Titel:".
    auto shortLabel = [&label](const char* name) {
        std::string caption = label(name);
        const std::size_t open = caption.find('(');
        if (open != std::string::npos)
            caption.resize(open);
        return Trim(caption) + ":";
    };
    // A tab page sits inside the QTabWidget's page stack, so the tab widget is the page's
    // grandparent; a page outside a tab widget gives an empty caption.
    auto tabCaption = [](QWidget* page) {
        auto* pages = page ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
        return pages ? S(pages->tabText(pages->indexOf(page))) : std::string();
    };

    TQuestionnaire q;
    q.Person = NLSObject.GetText("frmEditPersonForm", "pnlClientClientTop", "Person") + ":";
    q.PersonCaption = S(pnlClientClientTop->Caption());
    q.Father = {S(lblClientTopFather->text()), text(edtClientTopFather)};
    q.Mother = {S(lblClientTopMother->text()), text(edtClientTopMother)};
    q.GivenNames = {label("lblClientClientVorName"), text(edtClientClientVorName)};
    q.Surname = {label("lblClientClientNachName"), text(edtClientClientNachName)};
    q.NameExtensions = {
        {shortLabel("lblClientClientNameEXTClientTITL"), text(edtClientClientNameEXTClientTITL)},
        {shortLabel("lblClientClientNameEXTClientNPFX"), text(edtClientClientNameEXTClientNPFX)},
        {shortLabel("lblClientClientNameEXTClientSPFX"), text(edtClientClientNameEXTClientSPFX)},
        {shortLabel("lblClientClientNameEXTClientNSFX"), text(edtClientClientNameEXTClientNSFX)},
        {shortLabel("lblClientClientNameEXTClientNICK"), text(edtClientClientNameEXTClientNICK)},
        {label("lblClientClientNameEXTClientCALL"), S(cbxClientClientNameEXTClientCALL->currentText())},
    };
    q.Birth = {label("lblClientClientGeburt"), text(edtClientClientGeburtDate), text(edtClientClientGeburtOrt)};
    q.Baptism = {label("lblClientClientTaufe"), text(edtClientClientTaufeDate), text(edtClientClientTaufeOrt)};
    q.Death = {label("lblClientClientTod"), text(edtClientClientTodDate), text(edtClientClientTodOrt)};
    q.Burial = {label("lblClientClientBestattung"), text(edtClientClientBestattungDate),
                text(edtClientClientBestattungOrt)};
    q.ReligionOccupation = label("lblClientClientReligionBeruf");
    q.Religion = text(edtClientClientReligion);
    q.Occupation = text(edtClientClientBeruf);
    q.Sex = label("lblClientClientGeschlecht");
    // Each checked button overwrites the value; with none checked the sex stays empty.
    for (const QRadioButton* sex : {rbtClientClientGeschlechtM, rbtClientClientGeschlechtF, rbtClientClientGeschlechtN,
                                    rbtClientClientGeschlechtX})
        if (sex->isChecked())
            q.SexValue = S(sex->text());
    // Siblings, sources and godparents get a colon added to their tab caption; the two
    // godparent/witness-for captions and the description caption are taken as they are.
    q.Siblings = {tabCaption(pctClientClientGeschwstr) + ":", Entries(lbxClientClientGeschwstrClient)};
    q.Sources = {tabCaption(pctClientClientQuellen) + ":", Entries(lbxClientClientQuellenClientClient)};
    q.Godparents = {tabCaption(pctClientClientGodparent) + ":", Entries(lbxClientClientGodparentClient)};
    q.GodparentFor = {tabCaption(pctClientClientGodParZeugeClientGodParent),
                      Entries(lbxClientClientGodParZeugeClientGodParentClient)};
    q.WitnessFor = {tabCaption(pctClientClientGodParZeugeClientZeuge),
                    Entries(lbxClientClientGodParZeugeClientZeugeClientClient)};
    q.DescriptionLabel = tabCaption(tshClientBottomClientClientClientBeschreibung);
    q.Description = MemoTextCrLf(memClientClientBeschreibung);
    q.Witnesses = tabCaption(tshClientBottomClientClientClientZeugen) + ":";
    q.Partner = NLSObject.GetText("frmEditPersonForm", "PartnerSTR", "Partner:");
    q.Marriage = NLSObject.GetText("CommonTXT", "Heirat", "Heirat:");
    q.Divorce = NLSObject.GetText("CommonTXT", "Scheidung", "Scheidung:");
    q.Children = NLSObject.GetText("CommonTXT", "Kinder", "Kinder :");

    // Each tab as a click on it would show it: what was typed on the page
    // reaches the family being left first. Paints and timers run between
    // the steps; clicks and keys wait until the text is built, so the
    // window cannot change under the builder.
    auto settle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Visits each partner tab in order and leaves the last one selected; with no partner tab
    // Families stays empty and only the person's part is written.
    for (int tab = 0; tab < tctClientBottomClient->count(); ++tab) {
        // The typed text of the focused field is committed before the family it belongs to is
        // left.
        CommitFocusedField();
        {
            // The blocker keeps setCurrentIndex from raising the tab change itself, so the change
            // handlers run only once, and in this order, just below.
            const QSignalBlocker quiet(tctClientBottomClient);
            tctClientBottomClient->setCurrentIndex(tab);
        }
        tctClientBottomClientChanging();
        settle();
        tctClientBottomClientChange();
        settle();
        TFamilyBlock f;
        // The tab text names the partner of this family.
        f.Partner = S(tctClientBottomClient->tabText(tab));
        f.Marr1Date = text(edtClientBottomClientClientClientDateLocClientMarr1Date);
        f.Marr1Place = text(edtClientBottomClientClientClientDateLocClientMarr1Loc);
        f.Marr2Date = text(edtClientBottomClientClientClientDateLocClientMarr2Date);
        f.Marr2Place = text(edtClientBottomClientClientClientDateLocClientMarr2Loc);
        f.DivDate = text(edtClientBottomClientClientClientDateLocClientDivDate);
        f.DivPlace = text(edtClientBottomClientClientClientDateLocClientDivLoc);
        f.Children = Entries(lbxClientBottomClientClientClient);
        f.Witnesses = Entries(lbxClientBottomClientClientClientZeugenClientClient);
        f.Sources = Entries(lbxClientBottomClientClientClientQuellenClientClient);
        f.Description = MemoTextCrLf(memClientBottomClientClientClientBeschreibung);
        q.Families.push_back(std::move(f));
    }

    // Layout choice: compact wins over detail.
    if (compact)
        return CompactLayout(q);
    if (detail)
        return DetailedLayout(q);
    return QuestionnaireLayout(q);
}

void TfrmEditPersonForm::btnBuildPersonalFormularClick()
{
    std::string text =
        NLSObject.GetText("Common", "BuildPersonalFormularPartOne",
                          "Es wäre schön, wenn die fehlenden Daten für meine Ahnenforschung ergänzt werden könnten. "
                          "Bitte bei allen Nachnamen den Geburtsnamen angeben!\r\n\r\nHier die vorhandenen "
                          "Information zu der");
    // The NLS opening ends in "zu der", and the questionnaire then goes on with the person label,
    // so the opening runs straight into the person's data.
    text += " " + BuildPersonalQuestionnaire(btnBuildPersonalFormular, false, false, false) + CRLF;
    text += NLSObject.GetText("Common", "BuildPersonalFormularPartTwo",
                              "Besonderheiten die mit gespeichert / beschrieben oder erwähnt werden sollten:"
                              "\r\n\r\n\r\nDer Fragebogen wurde erstellt mit Tavlo");
    // Without a web address the sentence ends with the program's name.
    const std::string& address = QuestionnaireMakerAddress();
    if (!address.empty())
        text += " (" + address + ")";
    text += CRLF;
    // The clipboard is cleared first so that only the new plain text is left in it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
    // The message always follows, since setText reports no failure.
    ShowInfoMessage(NLSObject.GetText("Common", "DataCopiedToClipboard", "Die Daten wurden in die Zwischenablage kopiert!"));
}

} // namespace tavlo
