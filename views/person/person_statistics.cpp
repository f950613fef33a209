/*
 * Writes the person statistics report. BuildPersonStatistics clamps the chosen generations, lets
 * NameRelatives walk the proband's relatives into "word=ID" lines, and groups the IDs by word.
 * TReport then goes through fixed sequences of ancestor, descendant, sibling and nephew words,
 * each generation male before female. For every word with finds it writes a sentence part or a
 * summary line in German or English, using NumberWord, PluralOfRelationWord and
 * BirthDeathPlaceText. The detailed, full and compressed parts follow in that order and are joined
 * line by line.
 */
#include "views/person/person_statistics.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "kernel/relationship_calculator.h"
#include "kernel/relationship_words.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

// Each report text is looked up under the StatisticValues section, with the German wording passed
// as its default.
std::string StatText(const char* key, const char* defaultText)
{
    return NLSObject.GetText("StatisticValues", key, defaultText);
}

// Removes every occurrence; true when there was one.
bool RemoveAll(std::string& word, std::string_view part)
{
    // The word is compared with this copy afterwards to tell whether anything was removed: "My
    // Father" loses "My ", becomes "Father" and gives true.
    const std::string before = word;
    ReplaceAllInPlace(part, "", word, true);
    return word != before;
}

// The relatives found, by the word stored for them, in the order found.
using TWordIds = std::unordered_map<std::string, std::vector<int32_t>>;

// Keeps references to the binding and the word map, so both must outlive the report. language_
// picks the English or German phrasing; with any other code the detailed sentences lose their
// count words and the summaries lose their count lines.
class TReport {
public:
    TReport(TTavloImport& binding, const TWordIds& found, int32_t language)
        : binding_(binding), found_(found), language_(language)
    {
    }

    // The caption of the detailed list and the compressed summary: with
    // life dates and age.
    std::string DatedCaption(int32_t id)
    {
        return BuildPersonCaption(Person(id), true, false, ShortNames, true, false, AddPersIDToName, false);
    }
    // The caption of the full summary, its birth and death data merged into
    // the caption's closing bracket.
    std::string NamedLine(int32_t id)
    {
        const TPersRec person = Person(id);
        std::string line = BuildPersonCaption(person, false, false, ShortNames, false, false, AddPersIDToName,
                                              AncestorCalculated) +
                           " " + BirthDeathPlaceText(person);
        // The two brackets are merged into one: "a (b) (c)" becomes "a (b, c)", and "a [b]) (c)"
        // becomes "a [b], c)". The "]) (" case must be replaced first, because ") (" is part of
        // it.
        ReplaceAllInPlace("]) (", "], ", line, true);
        ReplaceAllInPlace(") (", ", ", line, true);
        return line;
    }

    // Runs the action for every word of the four groups in their fixed
    // order, male before female; generation is the one of the possible count.
    static void Ancestors(const std::function<void(const std::string&, int32_t, int32_t)>& action)
    {
        // Only the ancestor walk passes its generation on, so only ancestor words get a possible
        // count. Generation g allows 2^(g-1), so generation 3 later reads "of 4 possible".
        for (int32_t g = 1; g <= 24; ++g)
            for (int32_t sex : {1, 2})
                action(ParentRelationWord(g, sex), sex, g);
    }
    static void Descendants(const std::function<void(const std::string&, int32_t, int32_t)>& action)
    {
        for (int32_t g = 1; g <= 24; ++g)
            for (int32_t sex : {1, 2})
                action(ChildRelationWord(g, sex), sex, 0);
    }
    static void Siblings(const std::function<void(const std::string&, int32_t, int32_t)>& action)
    {
        for (int32_t g = 1; g <= 25; ++g)
            for (int32_t sex : {1, 2})
                action(SiblingRelationWord(g, sex), sex, 0);
    }
    // Nephew words depend on sex and on both indices, so 24 × 24 × 2 = 1152 words are looked up.
    static void Nephews(const std::function<void(const std::string&, int32_t, int32_t)>& action)
    {
        for (int32_t k = 1; k <= 24; ++k)
            for (int32_t j = 1; j <= 24; ++j)
                for (int32_t sex : {1, 2})
                    action(NephewRelationWord(sex, j, k), sex, 0);
    }

    // An empty word counts as not found, even when lines were stored under it.
    const std::vector<int32_t>* Ids(const std::string& word) const
    {
        const auto it = found_.find(word);
        return it == found_.end() || word.empty() ? nullptr : &it->second;
    }

    // Appends " <count> <word>[ of N possible] <found ending> <names>," to the running sentence.
    // The trailing comma is later removed by DetailedList's group lambda.
    void AppendDetailedCount(std::string& sentence, std::string word, int32_t sex, int32_t generation)
    {
        const std::vector<int32_t>* ids = Ids(word);
        if (!ids)
            return;
        const std::size_t count = ids->size();
        std::string countText;
        std::string possible;
        // In German, a count of 1 gives "einem" or "einer", so generation 1 reads "von einem
        // möglichen".
        const std::string possibleNumber =
            generation >= 1 ? NumberWord(int32_t{1} << (generation - 1), sex, language_) : std::string();
        if (language_ == EnglishLanguage) {
            // A single find is written as "a" in English and as "ein" or "eine" by sex in German;
            // any other count goes through NumberWord.
            if (count == 1)
                countText = "a";
            RemoveAll(word, "My ");
            if (generation >= 1)
                possible = " of " + possibleNumber + " possible";
        } else if (language_ == GermanLanguage) {
            if (count == 1)
                countText = sex == 2 ? "eine" : "ein";
            RemoveAll(word, "Meine ");
            RemoveAll(word, "Mein ");
            if (generation >= 1)
                possible = " von " + possibleNumber + " möglichen";
        }
        if (countText.empty())
            countText = NumberWord(static_cast<int32_t>(count), sex, language_);
        std::string suffix;
        // Two or more finds make the word plural and use the "they are called" ending; a single
        // find uses "it is".
        if (count >= 2) {
            word = PluralOfRelationWord(word, language_);
            suffix = StatText("GefundenSieHeissen", "gefunden, sie heißen");
        } else {
            suffix = StatText("GefundenEsIst", "gefunden, es ist");
        }
        sentence += " " + countText + " " + word + possible + " " + suffix;
        std::string names;
        const std::string andWord = " " + StatText("Und", "und") + " ";
        // The last two names are joined by "and", all others by ", ". With three IDs this builds
        // "A, B und C, ", and with one ID it builds "A, ".
        for (std::size_t i = 0; i < count; ++i)
            names += DatedCaption((*ids)[i]) + (i + 2 == count ? andWord : std::string(", "));
        // Cutting two characters drops the last ", ", which always follows the final name.
        names.resize(names.size() >= 2 ? names.size() - 2 : 0);
        sentence += " " + names + ",";
    }

    // Pushes one count line such as "3 times a Father of 4 possible found" or "3 mal ein Vater von
    // 4 möglichen gefunden". When withNames is set, a tab-indented NamedLine follows for each ID,
    // in the order the IDs were found. The article is set only when the possessive was there to
    // remove.
    void AddSummaryCount(std::vector<std::string>& result, std::string word, bool withNames, int32_t generation)
    {
        const std::vector<int32_t>* ids = Ids(word);
        if (!ids)
            return;
        std::string article;
        // Here the possible count is written in digits, not number words: generation 4 gives "8".
        const std::string power = generation >= 1 ? std::to_string(int32_t{1} << (generation - 1)) : std::string();
        const std::string count = std::to_string(ids->size());
        if (language_ == EnglishLanguage) {
            if (RemoveAll(word, "My "))
                article = "a";
            const std::string possible = generation >= 1 ? " of " + power + " possible" : std::string();
            result.push_back(count + (ids->size() == 1 ? " time " : " times ") + article + " " + word + possible +
                             " found");
        } else if (language_ == GermanLanguage) {
            if (RemoveAll(word, "Meine "))
                article = "eine";
            if (RemoveAll(word, "Mein "))
                article = "ein";
            const std::string possible = generation >= 1 ? " von " + power + " möglichen" : std::string();
            result.push_back(count + " mal " + article + " " + word + possible + " gefunden");
        }
        if (withNames)
            for (const int32_t id : *ids) {
                std::string line(1, '\t');
                line += NamedLine(id);
                result.push_back(std::move(line));
            }
    }

    // Writes one paragraph per group, each after its heading. The nephew group gets only a blank
    // line, with no heading of its own. Each sentence starts with its lead-in text and collects
    // every word of the group that has finds.
    void DetailedList(std::vector<std::string>& result, int32_t persId)
    {
        result.push_back(StatText("DetailedList", "Ausführliche Aufzählung"));
        result.push_back(" ");
        result.push_back(StatText("Ancestors", "Vorfahren"));
        std::string sentence = FillTextTemplate(StatText("ZuXXXWurden", "Zu %s wurden"), {DatedCaption(persId)});
        const auto group = [&](auto walk) {
            // The length before the walk tells whether any word was found. A group without finds
            // writes nothing but its heading, and its lead-in never shows.
            const std::size_t length = sentence.size();
            walk([&](const std::string& word, int32_t sex, int32_t generation) {
                AppendDetailedCount(sentence, word, sex, generation);
            });
            if (sentence.size() > length) {
                sentence.pop_back(); // the trailing comma
                result.push_back(sentence + ".");
            }
        };
        group(Ancestors);
        // The sentence is reset before each further group; without this, the next paragraph would
        // repeat the finds of the group before it.
        sentence = StatText("DazuWurden", "Dazu wurden");
        result.push_back(" ");
        result.push_back(StatText("Offspring", "Nachkommen"));
        group(Descendants);
        sentence = StatText("AuchWurden", "Auch wurden");
        result.push_back(" ");
        result.push_back(StatText("Relative", "Verwandte"));
        group(Siblings);
        sentence = StatText("ZusaetzlichWurden", "Zusätzlich wurden");
        result.push_back(" ");
        group(Nephews);
        result.push_back(" ");
        result.push_back(" ");
    }

    // The full summary heads with NamedLine and lists the names under every count. The compressed
    // summary heads with DatedCaption and gives only the counts. Only the full summary ends with
    // two blank lines.
    void Summary(std::vector<std::string>& result, int32_t persId, bool full)
    {
        if (full)
            result.push_back(StatText("AusfuehrlicheZusammenfassungZu", "Ausführliche Zusammenfassung zu") + " " +
                             NamedLine(persId));
        else
            result.push_back(StatText("KomprimierteZusammenfassungZu", "Komprimierte Zusammenfassung zu") + " " +
                             DatedCaption(persId));
        const auto group = [&](auto walk) {
            walk([&](const std::string& word, int32_t, int32_t generation) {
                AddSummaryCount(result, word, full, generation);
            });
        };
        result.push_back(" ");
        result.push_back(StatText("Ancestors", "Vorfahren"));
        group(Ancestors);
        result.push_back(" ");
        result.push_back(StatText("Offspring", "Nachkommen"));
        group(Descendants);
        result.push_back(" ");
        result.push_back(StatText("Relative", "Verwandte"));
        group(Siblings);
        result.push_back(" ");
        group(Nephews);
        if (full) {
            result.push_back(" ");
            result.push_back(" ");
        }
    }

private:
    // A person that cannot be read shows as a record holding only its ID.
    TPersRec Person(int32_t id)
    {
        TPersRec person;
        if (!binding_.GetPersByID(id, person)) {
            person = TPersRec();
            person.PersID = std::to_string(id);
        }
        return person;
    }

    TTavloImport& binding_;
    const TWordIds& found_;
    int32_t language_;
};

} // namespace

// English appends "s" to the whole word. German first looks the word up in a table of exact forms:
// "Urgroßvater" becomes "Urgroßväter". If it is not there, the first listed part the word contains
// is replaced: "Großneffe" turns into "Großneffen" through "neffe". Any other word comes back
// unchanged.
std::string PluralOfRelationWord(const std::string& word, int32_t language)
{
    if (language == EnglishLanguage)
        return word + "s";
    // Built once, on the first German call, from the stems combined with "vater" and "mutter",
    // plus four single kinship words.
    static const std::unordered_map<std::string, std::string> exact = [] {
        std::unordered_map<std::string, std::string> table;
        static const char* const stems[] = {"",         "Groß",         "Urgroß",         "Alt",
                                            "Altgroß",  "Alturgroß",    "Ober",           "Obergroß",
                                            "Oberurgroß", "Stamm",      "Stammgroß",      "Stammurgroß",
                                            "Ahnen",    "Ahnengroß",    "Ahnenurgroß",    "Urahnen",
                                            "Urahnengroß", "Urahnenurgroß", "Erz",        "Erzgroß",
                                            "Erzurgroß", "Erzahnen",    "Erzahnengroß",   "Erzahnenurgroß"};
        for (const char* stem : stems) {
            const std::string s = stem;
            // Only the first letter of "Vater"/"Mutter" is capital after no stem.
            const std::string father = s.empty() ? "Vater" : s + "vater";
            const std::string mother = s.empty() ? "Mutter" : s + "mutter";
            table.emplace(father, s.empty() ? "Väter" : s + "väter");
            table.emplace(mother, s.empty() ? "Mütter" : s + "mütter");
        }
        table.emplace("Sohn", "Söhne");
        table.emplace("Tochter", "Töchter");
        table.emplace("Schwester", "Schwestern");
        table.emplace("Bruder", "Brüder");
        return table;
    }();
    if (const auto it = exact.find(word); it != exact.end())
        return it->second;
    // "Cousine" must be checked before "Cousin", because it contains it. In the other order
    // "Cousine" would turn into "Cousinse".
    static const std::array<std::pair<const char*, const char*>, 12> parts = {{{"Neffe", "Neffen"},
                                                                                {"neffe", "neffen"},
                                                                                {"Nichte", "Nichten"},
                                                                                {"nichte", "nichten"},
                                                                                {"Cousine", "Cousinen"},
                                                                                {"cousine", "cousinen"},
                                                                                {"Cousin", "Cousins"},
                                                                                {"cousin", "cousins"},
                                                                                {"Tante", "Tanten"},
                                                                                {"tante", "tanten"},
                                                                                {"Enkelin", "Enkelinnen"},
                                                                                {"enkelin", "enkelinnen"}}};
    for (const auto& [part, plural] : parts)
        if (word.find(part) != std::string::npos)
            return ReplaceAll(part, plural, word, true);
    return word;
}

// German starts its table at two, because one is answered by sex: 8 gives german[6], "acht".
// English 13 and German 0 or negative numbers come back as digits.
std::string NumberWord(int32_t number, int32_t sex, int32_t language)
{
    static const char* const german[] = {"zwei", "drei", "vier", "fünf", "sechs", "sieben",
                                         "acht", "neun", "zehn", "elf",  "zwölf"};
    static const char* const english[] = {"one",  "two",  "three", "four",   "five",  "six",
                                          "seven", "eight", "nine", "ten", "eleven", "twelve"};
    if (language == GermanLanguage) {
        if (number == 1)
            return sex == 2 ? "einer" : "einem";
        return number >= 2 && number <= 12 ? german[number - 2] : std::to_string(number);
    }
    if (language == EnglishLanguage)
        return number >= 1 && number <= 12 ? english[number - 1] : std::to_string(number);
    return std::string();
}

std::string BirthDeathPlaceText(const TPersRec& person)
{
    std::string birth = "* " + InternalDateToDisplay(person.BirthDate, false);
    // The marker is dropped when neither a date text nor a place follows it, so an unknown birth
    // adds no lone "*".
    if (Trim(birth + person.BirthPlace) == "*")
        birth.clear();
    birth = Trim(Trim(birth) + " " + person.BirthPlace);
    const std::string deathDate = InternalDateToDisplay(person.DeathDate, false);
    // The comma is placed only between a present birth part and a non-blank death date or place,
    // as in "(* D1 P1, + D2)".
    if (!birth.empty() && !IsBlank(deathDate + person.DeathPlace))
        birth += ", ";
    std::string death = "+ " + deathDate;
    if (Trim(death + person.DeathPlace) == "+")
        death.clear();
    death = Trim(Trim(death) + " " + person.DeathPlace);
    const std::string both = Trim(birth + death);
    return both.empty() ? std::string() : "(" + both + ")";
}

bool BuildPersonStatistics(TTavloImport& binding, const TStatisticsRequest& request,
                           TfrmStammbaumProgressForm* progress, std::string& text)
{
    text.clear();
    // Each choice is held to 1 to 24 and then lowered by one for the walk's limits: 4 ancestor
    // generations give UpLimit 3.
    const int32_t up = std::clamp(request.AncestorGenerations, 1, 24) - 1;
    const int32_t down = std::clamp(request.DescendantGenerations, 1, 24) - 1;
    TStringObjectList relations;
    // The proband's line uses the same "word=ID" form that the parsing below splits.
    relations.Add(NLSObject.GetText("CommonTXT", "MySelfForAncestor", "Ich selbst") + "=" +
                  std::to_string(request.PersID));
    TRelationRun run(binding);
    run.Output = &relations;
    run.Written.insert(request.PersID);

    // The progress range is one step more than the larger limit: up 3 and down 2 give 4 steps.
    const int32_t passes = std::max(up, down);
    if (progress) {
        progress->ProgressStart("", passes + 1, true);
        progress->ProgressSetAction(NLSObject.GetText("Information", "SeekAncestorsAndDescendants",
                                                      "Ermittele Ahnen, Nachkommen und Verwandte ..."));
    }
    // Each relative keeps the word of the nearest generation at which the
    // deepening passes reach it; pass 0 names parents and children.
    TRelationWalkHooks hooks;
    if (progress) {
        // The first two walks of a pass go on without a check. From walk 2 on, Cancel is checked
        // and the bar moves to pass + 1. Returning false makes NameRelatives stop.
        hooks.AfterWalk = [&](int32_t pass, int32_t walk) {
            if (walk < 2)
                return true;
            if (!progress->ProgressMayGoOn())
                return false;
            progress->ProgressSetPosition(pass + 1);
            return true;
        };
    }
    // A false result means the walk was stopped; text is still empty from the clear at the start.
    if (!NameRelatives(run, {.Proband = request.PersID, .DownLimit = down, .UpLimit = up}, hooks)) {
        progress->close();
        return false;
    }
    const int32_t pass = passes + 1;
    if (progress) {
        progress->ProgressSetAction(NLSObject.GetText("Information", "BuildSeekAncestorsAndDescendants",
                                                      "Übertrage gefundene Ahnen, Nachkommen und Verwandte ..."));
        progress->ProgressSetPosition(pass + 1);
    }

    TWordIds found;
    for (const TStringObjectItem& line : relations) {
        // Splitting at the last '=' keeps any '=' inside the word: "Großvater=17" adds 17 to
        // found["Großvater"]. Lines without '=' are skipped.
        const std::size_t at = line.Text.rfind('=');
        if (at != std::string::npos)
            found[line.Text.substr(0, at)].push_back(std::atoi(line.Text.c_str() + at + 1));
    }
    TReport report(binding, found, request.Language);
    std::vector<std::string> result;
    // The chosen parts are written in a fixed order: detailed list, full summary, compressed
    // summary.
    if (request.Detailed)
        report.DetailedList(result, request.PersID);
    if (request.Full)
        report.Summary(result, request.PersID, true);
    if (request.Compressed)
        report.Summary(result, request.PersID, false);
    std::string joined;
    for (const std::string& line : result)
        joined += line + "\n";
    text = Trim(joined);
    if (progress)
        progress->close();
    return true;
}

} // namespace tavlo
