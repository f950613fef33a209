// The shipped language files against the sources: every lookup with literal
// arguments finds its key in both files, and the German file gives back the
// German default.
#include "services/nls_support.h"

#include "core/gedcom_names.h"
#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace tavlo;

namespace {

// Folder of the shipped NLS.49 and NLS.44 files inside the source tree; the trailing slash lets a
// file name be appended directly.
const std::string kShippedDir = TAVLO_SOURCE_DIR "/assets/NLS/";

// One lookup found in a source text, its literal arguments already unescaped; where holds the
// file's path relative to the source folder and only labels failure messages.
struct Lookup {
    std::string section, key, defaultText;
    std::string where;
};

// Reads one C++ string literal at pos (after an optional u8/u prefix);
// false when there is none.
bool ReadLiteral(const std::string& s, std::size_t& pos, std::string& out)
{
    // Works on a copy so that pos moves only on success. The text is appended to out, which lets a
    // caller join adjacent literals. "u8" is tried before "u", because the other order would take
    // the '8' for the missing quote.
    std::size_t p = pos;
    if (s.compare(p, 2, "u8") == 0)
        p += 2;
    else if (s.compare(p, 1, "u") == 0)
        p += 1;
    if (p >= s.size() || s[p] != '"')
        return false;
    for (++p; p < s.size() && s[p] != '"'; ++p) {
        // A raw line break before the closing quote ends the attempt, and pos stays where it was.
        if (s[p] == '\n')
            return false;
        if (s[p] != '\\') {
            out += s[p];
            continue;
        }
        // A backslash as the last character leaves no escape to read.
        if (++p >= s.size())
            return false;
        // Only \n, \r and \t become control characters; every other escaped character is kept as
        // itself.
        switch (s[p]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += s[p]; break; // \" \\ \'
        }
    }
    // The loop ran out of text without finding a closing quote.
    if (p >= s.size())
        return false;
    pos = p + 1;
    return true;
}

void SkipBlanks(const std::string& s, std::size_t& pos)
{
    // Every byte up to the space character counts as blank, so tabs, CR and LF are skipped too.
    // The cast stops UTF-8 bytes of 0x80 and above from counting as blank through a negative char.
    while (pos < s.size() && static_cast<unsigned char>(s[pos]) <= ' ')
        ++pos;
}

// One argument made of adjacent literals, optionally wrapped in
// QStringLiteral(...) or QString(...).
bool ReadLiteralArgument(const std::string& s, std::size_t& pos, std::string& out)
{
    SkipBlanks(s, pos);
    bool wrapped = false;
    // At most one wrapper is taken and its opening parenthesis is consumed here; the closing one
    // is checked after the literals.
    for (const char* wrapper : {"QStringLiteral(", "QString("}) {
        const std::string w = wrapper;
        if (s.compare(pos, w.size(), w) == 0) {
            pos += w.size();
            wrapped = true;
            SkipBlanks(s, pos);
            break;
        }
    }
    // The argument must start with a literal; a variable or a call makes the whole argument fail.
    if (!ReadLiteral(s, pos, out))
        return false;
    // Adjacent literals are joined as C++ joins them, so "Zwei " "Teile" gives "Zwei Teile". A
    // failed attempt leaves pos after the blanks. On return, pos therefore sits on the next
    // non-blank character, wrapped or not, ready for the caller's ',' or ')' check.
    for (;;) {
        SkipBlanks(s, pos);
        if (!ReadLiteral(s, pos, out))
            break;
    }
    if (wrapped) {
        // The wrapper must close right after its last literal.
        if (pos >= s.size() || s[pos] != ')')
            return false;
        ++pos;
        SkipBlanks(s, pos);
    }
    return true;
}

bool IsNameChar(char c)
{
    // Identifier characters tell where a name begins and whether a match is only the tail of a
    // longer name.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The local wrappers of the language layer a source text defines: functions
// with the parameters section, key and defaultText (in this order) whose body
// hands them to a lookup, as "Tr", "Inform" or a file's own "GetText" do; and
// functions with only key and defaultText whose body looks them up in a
// section of its own, as the information panel's "InfoLabel" does. Each name
// maps to that fixed section, or to "" for a wrapper that takes the section.
std::map<std::string, std::string> LookupWrappers(const std::string& source)
{
    std::map<std::string, std::string> names;
    // Every occurrence of "defaultText" is tried as a parameter of a definition. Its parameter
    // list is taken to run from the nearest '(' before it to the nearest ')' after it.
    for (std::size_t at = source.find("defaultText"); at != std::string::npos;
         at = source.find("defaultText", at + 1)) {
        const std::size_t open = source.rfind('(', at);
        const std::size_t close = source.find(')', at);
        // A ';' between that '(' and the ')' shows the '(' belongs to an earlier statement, so the
        // occurrence is not inside one parameter list.
        if (open == std::string::npos || close == std::string::npos || source.find(';', open) < close)
            continue;
        const std::string params = source.substr(open, close - open);
        const std::size_t key = params.find("key");
        // "key" has to come before "defaultText"; "section" counts only when it stands before
        // "key", as in (section, key, defaultText).
        if (key == std::string::npos || key > params.find("defaultText"))
            continue;
        const std::size_t section = params.find("section");
        const bool takesSection = section != std::string::npos && section < key;
        // Blanks and any "const" after the ')' are skipped so that a const member function such as
        // Inform still counts as a definition.
        std::size_t pos = close + 1;
        while (pos < source.size() && (static_cast<unsigned char>(source[pos]) <= ' ' ||
                                       source.compare(pos, 5, "const") == 0)) {
            pos += source.compare(pos, 5, "const") == 0 ? 5 : 1;
        }
        if (pos >= source.size() || source[pos] != '{')
            continue; // a declaration or a call, not a definition
        // The name is the identifier right before the '(', with blanks between allowed. For
        // "QString Tr(const char* section" the walk back stops at the space and gives "Tr".
        std::size_t end = open;
        while (end > 0 && static_cast<unsigned char>(source[end - 1]) <= ' ')
            --end;
        std::size_t begin = end;
        while (begin > 0 && IsNameChar(source[begin - 1]))
            --begin;
        // Nothing name-like before the '(' means no function definition.
        if (begin == end)
            continue;
        // A wrapper that takes the section is accepted on its parameter list and the following '{'
        // alone; its body is not read.
        std::string fixed;
        if (!takesSection) {
            // The body's lookup names the section as a literal.
            const std::size_t bodyEnd = source.find("\n}", pos);
            // The body runs up to the first '}' at the very start of a line, or to the end of the
            // text. With an indented closing brace, as in the scanner tests, it runs on past the
            // function, and the first GetText( or NLSText( in that stretch decides the section.
            const std::string body = source.substr(pos, bodyEnd == std::string::npos ? std::string::npos : bodyEnd - pos);
            // GetText( is tried before NLSText(, and the search also matches calls written as
            // NLSObject.GetText(.
            for (const char* lookup : {"GetText(", "NLSText("}) {
                const std::size_t call = body.find(lookup);
                if (call == std::string::npos)
                    continue;
                std::size_t arg = call + std::strlen(lookup);
                if (ReadLiteralArgument(body, arg, fixed))
                    break;
                // A failed read may have appended part of a text, so fixed is emptied before the
                // next try.
                fixed.clear();
            }
            // Without a literal section the function is not taken as a wrapper.
            if (fixed.empty())
                continue;
        }
        // A name defined twice keeps the section of its last definition.
        names[source.substr(begin, end - begin)] = fixed;
    }
    return names;
}

// The lookups of a source text whose arguments are all literals: calls of
// GetText and NLSText and of the file's own wrappers.
std::vector<Lookup> LiteralLookups(const std::string& source, const std::string& where)
{
    std::vector<Lookup> found;
    std::map<std::string, std::string> names = LookupWrappers(source);
    // GetText and NLSText are always scanned as section-taking lookups, even where the file
    // defines a wrapper of the same name.
    names["GetText"] = "";
    names["NLSText"] = "";
    // Results follow the map's name order, not source order, so every GetText call comes before
    // every NLSText call.
    for (const auto& [name, fixedSection] : names) {
        for (std::size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
            // A match preceded by an identifier character is the tail of a longer name such as
            // MyGetText. A '.' before it, as in NLSObject.GetText, still counts.
            if (at > 0 && IsNameChar(source[at - 1]))
                continue;
            std::size_t pos = at + name.size();
            SkipBlanks(source, pos);
            // Without a following '(' the name is only mentioned, not called.
            if (pos >= source.size() || source[pos] != '(')
                continue;
            ++pos;
            Lookup l;
            l.where = where;
            l.section = fixedSection;
            // Each literal argument must be followed directly by a comma, so a variable in any
            // position, as in GetText(section, ...), drops the call.
            if (fixedSection.empty() && (!ReadLiteralArgument(source, pos, l.section) || source[pos++] != ','))
                continue;
            if (!ReadLiteralArgument(source, pos, l.key) || source[pos++] != ',')
                continue;
            // The last literal must close the call, so calls with a further argument are not
            // taken.
            if (!ReadLiteralArgument(source, pos, l.defaultText) || source[pos] != ')')
                continue;
            found.push_back(l);
        }
    }
    return found;
}

bool SkippedFolder(const std::string& name)
{
    // These folders are skipped by name at any depth, so services/tests is skipped too. Without
    // this, the sample calls in this file would count as real lookups.
    return name.starts_with("build") || name.starts_with(".") || name == "tests" || name == "bench" ||
           name == "fuzz" || name == "assets";
}

std::vector<Lookup> SourceLookups()
{
    std::vector<Lookup> all;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(TAVLO_SOURCE_DIR); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // The skipped folder itself is passed over, and the iterator does not descend into it.
            if (SkippedFolder(name))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        // Read as bytes, so CR LF line ends stay; the scanner treats the CR as a blank.
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string where = fs::relative(it->path(), TAVLO_SOURCE_DIR).string();
        for (Lookup& l : LiteralLookups(text.str(), where))
            all.push_back(std::move(l));
    }
    return all;
}

TEST(NlsFiles, ScannerFindsLiteralLookupsOnly)
{
    const std::string sample = R"(
        x = NLSObject.GetText("Errors", "NoFile", "Datei \"a\" fehlt:\r\n");
        y = NLSText(QStringLiteral("frmMainForm"), QStringLiteral("Title"),
                    QStringLiteral("Zwei " "Teile"));
        z = NLSObject.GetText(section, "Key", "Text");
        w = MyGetText("A", "B", "C");
        std::string GetText(const std::string& section, const std::string& key);
        ini.ReadString("Common", "Key", "Wert");
    )";
    const std::vector<Lookup> found = LiteralLookups(sample, "sample");
    // Only the first two lines count: z has a variable section, w calls MyGetText, the
    // declaration's first argument is no literal, and ReadString is no lookup name.
    ASSERT_EQ(found.size(), 2u);
    // GetText's call comes first because the scanner groups results by called name in map order.
    EXPECT_EQ(found[0].section, "Errors");
    EXPECT_EQ(found[0].key, "NoFile");
    // The escapes \" and \r\n come back as the characters they stand for.
    EXPECT_EQ(found[0].defaultText, "Datei \"a\" fehlt:\r\n");
    EXPECT_EQ(found[1].section, "frmMainForm");
    // Adjacent literals inside one QStringLiteral are joined.
    EXPECT_EQ(found[1].defaultText, "Zwei Teile");
}

TEST(NlsFiles, ScannerFindsLookupsThroughAFilesOwnWrappers)
{
    const std::string sample = R"(
        QString Tr(const char* section, const char* key, const char* defaultText)
        {
            return NLSText(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(defaultText));
        }
        void Inform(const char* section, const char* key,
                    const char* defaultText) const { ShowInformation(Tr(section, key, defaultText)); }
        void Declared(const char* section, const char* key, const char* defaultText);
        a = Tr("Common", "DataCopiedToClipboard", "Kopiert!");
        Inform("Common", "Other", "Anderes");
        Declared("Not", "A", "Lookup");
        Tr2("Not", "A", "Lookup");
        std::string InfoLabel(const char* key, const char* defaultText)
        {
            return NLSObject.GetText("frmDatabaseInfoForm", key, defaultText);
        }
        AddInfoLine(lines, InfoLabel("GDsCntPers", "Personen :"), count);
    )";
    // Tr and Inform take the section, and InfoLabel has the fixed section frmDatabaseInfoForm.
    // Declared is only declared and Tr2 is never defined, so their calls are not found.
    std::vector<std::string> keys;
    for (const Lookup& l : LiteralLookups(sample, "sample"))
        keys.push_back(l.section + "/" + l.key + "=" + l.defaultText);
    // Sorted because the scanner's order follows wrapper names, not the source.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Common/DataCopiedToClipboard=Kopiert!", "Common/Other=Anderes",
                                              "frmDatabaseInfoForm/GDsCntPers=Personen :"}));
}

TEST(NlsFiles, EveryLiteralLookupIsInBothFilesAndGermanIsTheDefault)
{
    // The source tree is scanned once for both files.
    const std::vector<Lookup> lookups = SourceLookups();
    for (const int32_t language : {49, 44}) {
        // Recording leaves the shipped files unchanged and notes each key a file lacks instead of
        // writing it.
        TNLSRecordingScope scope(language, kShippedDir);
        for (const Lookup& l : lookups) {
            const std::string text = NLSObject.GetText(l.section, l.key, l.defaultText);
            // Only the German file must give back each default unchanged; for English the key just
            // has to exist.
            if (language == 49) {
                EXPECT_EQ(text, l.defaultText) << l.where << ": [" << l.section << "] " << l.key;
            }
        }
        // Missing is "" only when no lookup lacked its key.
        EXPECT_EQ(scope.Missing(), "") << "NLS." << language;
    }
}

TEST(NlsFiles, BothFilesHoldTheSameKeys)
{
    const TIniFile german(kShippedDir + "NLS.49");
    const TIniFile english(kShippedDir + "NLS.44");
    // Sections must match in number and order, not just as a set.
    EXPECT_EQ(german.ReadSections(), english.ReadSections());
    for (const std::string& section : german.ReadSections()) {
        // Key lists are compared in file order as well.
        EXPECT_EQ(german.ReadSection(section), english.ReadSection(section)) << section;
        for (const std::string& key : english.ReadSection(section))
            EXPECT_FALSE(IsBlank(english.ReadString(section, key, ""))) << section << "/" << key;
    }
}

// A key written twice in one section is read from its first line only; the
// second, usually a merge's leftover with another text, would never show.
TEST(NlsFiles, EveryKeyStandsOncePerSection)
{
    // The files are read line by line rather than through TIniFile, which would show only one of
    // two equal keys.
    for (const char* file : {"NLS.49", "NLS.44"}) {
        std::ifstream in(kShippedDir + file);
        std::string line, section;
        std::set<std::string> seen;
        while (std::getline(in, line)) {
            // The CR of a CR LF line end is dropped so that neither the section line nor the keys
            // carry it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The whole header line, brackets included, names the section. Joined with a key it
            // gives, for example, "[S]Key", so a section and a key cannot run together into
            // another pair.
            if (!line.empty() && line.front() == '[') {
                section = line;
                continue;
            }
            const std::size_t eq = line.find('=');
            // Lines without '=' and comment lines starting with ';' hold no key.
            if (eq == std::string::npos || line.front() == ';')
                continue;
            // The key is everything before the first '=', untrimmed; insert reports false on a
            // second sighting.
            EXPECT_TRUE(seen.insert(section + line.substr(0, eq)).second)
                << file << ": " << section << " " << line.substr(0, eq);
        }
    }
}

TEST(NlsFiles, TagCaptionsAreReadableInBothLanguages)
{
    std::vector<std::string> tags;
    FillGedcomTagList(tags);
    for (const int32_t language : {49, 44}) {
        TNLSRecordingScope scope(language, kShippedDir);
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const std::string key = DigitsToWords(tags[i]);
            // The key doubles as the default, so a caption equal to the key means the file has no
            // text for that tag.
            const std::string caption = NLSObject.GetText("FieldsToReadForPersonNames", key, key);
            EXPECT_NE(caption, key) << tags[i];
            // The captions replace the tags one after the other: a caption
            // holding a later tag would be rewritten again.
            for (std::size_t j = i + 1; j < tags.size(); ++j)
                EXPECT_EQ(caption.find(tags[j]), std::string::npos) << tags[i] << ": " << caption << " / " << tags[j];
        }
        EXPECT_EQ(scope.Missing(), "") << "NLS." << language;
    }
}

TEST(NlsFiles, RecordTextUsesTheChosenLanguage)
{
    const struct {
        int32_t language;
        const char* text;
    } cases[] = {
        {49, "Name :  Hans /Müller/\r\nGeburt : \r\n\tDatum :  1 JAN 1900\r\n\tOrt :  Berlin\r\n"
             "Adresse : \r\n\tAdresszeile 1 :  Hauptstraße 1\r\n"},
        {44, "Name :  Hans /Müller/\r\nBirth : \r\n\tDate :  1 JAN 1900\r\n\tPlace :  Berlin\r\n"
             "Address : \r\n\tAddress line 1 :  Hauptstraße 1\r\n"},
    };
    for (const auto& c : cases) {
        TNLSRecordingScope scope(c.language, kShippedDir);
        std::vector<std::string> tags;
        // tags starts empty. The two expected texts differ only in captions, and the NAME caption
        // is the same in both files.
        std::vector<std::string> lines = {"1 NAME Hans /Müller/", "1 BIRT",    "2 DATE 1 JAN 1900",
                                          "2 PLAC Berlin",        "1 ADDR",    "2 ADR1 Hauptstraße 1"};
        EXPECT_EQ(GedcomLinesToText(tags, lines), c.text);
        // Each caption must come from the file rather than from a default.
        EXPECT_EQ(scope.Missing(), "");
    }
}

} // namespace
