#include "kernel/relationship_words.h"

#include "core/text_utils.h"
#include "services/nls_support.h"

#include <array>
#include <cctype>
#include <string>

namespace tavlo {

namespace {

constexpr int32_t kSteps = 24;

// The degree steps: the part of the language key and the word in front of
// the line's base word.
struct TDegreeStep {
    const char* KeyPart;
    const char* Word;
};

constexpr std::array<TDegreeStep, kSteps> kDegreeSteps{{
    {"", ""},
    {"Gross", "Groß"},
    {"UrGross", "Urgroß"},
    {"Alt", "Alt"},
    {"AltGross", "Altgroß"},
    {"AltUrGross", "Alturgroß"},
    {"Ober", "Ober"},
    {"OberGross", "Obergroß"},
    {"OberUrGross", "Oberurgroß"},
    {"Stamm", "Stamm"},
    {"StammGross", "Stammgroß"},
    {"StammUrGross", "Stammurgroß"},
    {"Ahnen", "Ahnen"},
    {"AhnenGross", "Ahnengroß"},
    {"AhnenUrGross", "Ahnenurgroß"},
    {"UrAhnen", "Urahnen"},
    {"UrAhnenGross", "Urahnengroß"},
    {"UrAhnenUrGross", "Urahnenurgroß"},
    {"Erz", "Erz"},
    {"ErzGross", "Erzgroß"},
    {"ErzUrGross", "Erzurgroß"},
    {"ErzAhnen", "Erzahnen"},
    {"ErzAhnenGross", "Erzahnengroß"},
    {"ErzAhnenUrGross", "Erzahnenurgroß"},
}};

const char* const kDegreeSuffix = " %s. Grades";

bool IsFemale(int32_t sex) { return sex == 2; }

// Sexes of the child, sibling and nephew lines: not recorded and X take the
// male word.
bool IsLineSex(int32_t sex) { return sex >= 0 && sex <= 3; }

std::string LookUp(const std::string& key, const std::string& defaultText)
{
    return NLSObject.GetText("CommonTXT", key, defaultText);
}

std::string Article(bool female) { return female ? "Meine " : "Mein "; }

std::string SexKey(bool female) { return female ? "Female" : "Male"; }

// The word of a line at a step: key part + base key + "ForVerwandtschaft"
// (+ "Grad") + sex; the default joins the step's word and the base word,
// whose capital goes when a step word stands in front. wholeWord, when
// given, replaces both words in the default.
std::string StepWord(int32_t step, const std::string& baseKey, const std::string& baseWord, bool female,
                     bool withDegree, const std::string& wholeWord = std::string())
{
    if (step < 1 || step > kSteps)
        return {};
    const TDegreeStep& s = kDegreeSteps[static_cast<std::size_t>(step - 1)];
    std::string word = wholeWord;
    if (word.empty()) {
        word = std::string(s.Word) + baseWord;
        if (*s.Word != '\0')
            word[std::char_traits<char>::length(s.Word)] = static_cast<char>(
                std::tolower(static_cast<unsigned char>(baseWord.front())));
    }
    const std::string key =
        std::string(s.KeyPart) + baseKey + "ForVerwandtschaft" + (withDegree ? "Grad" : "") + SexKey(female);
    return LookUp(key, Article(female) + word + (withDegree ? kDegreeSuffix : ""));
}

// "%s" becomes the degree.
std::string WithDegree(const std::string& word, int32_t degree)
{
    return ReplaceAll("%s", std::to_string(degree), word, true);
}

} // namespace

std::string ParentRelationWord(int32_t generation, int32_t sex)
{
    if (sex != 1 && sex != 2)
        return {};
    return StepWord(generation, "Eltern", IsFemale(sex) ? "Mutter" : "Vater", IsFemale(sex), false);
}

std::string ChildRelationWord(int32_t generation, int32_t sex)
{
    if (!IsLineSex(sex))
        return {};
    const bool female = IsFemale(sex);
    // The first three steps have words of their own: not "Großenkel" but
    // "Enkel", not "Urgroßenkel" but "Urenkel".
    std::string wholeWord;
    if (generation == 1)
        wholeWord = female ? "Tochter" : "Sohn";
    else if (generation == 2)
        wholeWord = female ? "Enkelin" : "Enkel";
    else if (generation == 3)
        wholeWord = female ? "Urenkelin" : "Urenkel";
    return StepWord(generation, "Kinder", female ? "Enkelin" : "Enkel", female, false, wholeWord);
}

std::string SiblingRelationWord(int32_t generation, int32_t sex)
{
    if (!IsLineSex(sex))
        return {};
    const bool female = IsFemale(sex);
    if (generation == 1)
        return female ? LookUp("SchwesterForVerwandtschaftFemale", "Meine Schwester")
                      : LookUp("BruderForVerwandtschaftMale", "Mein Bruder");
    return StepWord(generation - 1, female ? "Tante" : "Onkel", female ? "Tante" : "Onkel", female, false);
}

std::string NephewRelationWord(int32_t sex, int32_t generation, int32_t siblingGeneration)
{
    const int32_t m = generation;
    const int32_t u = siblingGeneration;
    if (!IsLineSex(sex) || m < 1 || u < 1)
        return {};
    const bool female = IsFemale(sex);
    // Generations the relative stands below the proband (negative: above).
    const int32_t below = m - u + 1;
    if (below >= 1 && u == 1) {
        const std::string baseKey = female ? (m <= 2 ? "Nichte" : "nichte") : "Neffe";
        return StepWord(m, baseKey, female ? "Nichte" : "Neffe", female, false);
    }
    if (below >= 1) {
        const std::string baseKey = female ? (below == 1 ? "Nichte" : "nichte") : "Neffe";
        return WithDegree(StepWord(below, baseKey, female ? "Nichte" : "Neffe", female, true), u);
    }
    if (below == 0) {
        if (u == 2)
            return female ? LookUp("CousinForVerwandtschaftFemale", "Meine Cousine")
                          : LookUp("CousinForVerwandtschaftMale", "Mein Cousin");
        const std::string word = female ? LookUp("CousinForVerwandtschaftGradFemale", "Meine Cousine %s. Grades")
                                        : LookUp("CousinForVerwandtschaftGradMale", "Mein Cousin %s. Grades");
        return WithDegree(word, u - 1);
    }
    const std::string baseKey = female ? (-below == 1 ? "Tante" : "tante") : "Onkel";
    return WithDegree(StepWord(-below, baseKey, female ? "Tante" : "Onkel", female, true), m + 1);
}

} // namespace tavlo
