// The language layer: every text the program shows is looked up here by a
// section, a key and its German default. The texts of one language live in
// the INI file NLSDir + "NLS." + code; a key the file lacks is added with its
// default the first time it is asked for, so the file grows into the complete
// list of texts waiting for a translation. Looked-up texts are cached for the
// run. Windows are translated in one call (TranslateForm), keyed by the
// object names of their components.
//
// Texts are UTF-8 std::string; windows may use NLSText, which takes and
// gives QString.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QObject;
class QWidget;
class QTranslator;

namespace tavlo {

class TIniFile;

// One language of the language table.
struct TLanguage {
    std::string Name;   // the language's own name, shown and stored as the choice
    std::string NameDE; // its German name
    int32_t Code = 0;   // telephone country code, the suffix of the file name
};

// The key as the language files hold it: trailing characters that are not
// ASCII letters are cut off ("BitBtn1" -> "BitBtn", "Ort:" -> "Ort"; every
// byte of a multi-byte character counts as a non-letter).
std::string NormalizeNLSKey(const std::string& key);

// The texts looked up during the run, by section and normalised key.
class TNLSTextCache {
public:
    // nullptr when the pair is not held.
    const std::string* Find(const std::string& section, const std::string& key) const;
    // Keeps the first text of a pair; a second Add of the same pair changes nothing.
    void Add(const std::string& section, const std::string& key, const std::string& text);
    void Clear() { texts_.clear(); }
    std::size_t Count() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};

// A text that a lookup would have written into the language file (recording mode).
struct TNLSMissingText {
    std::string Section;
    std::string Key; // normalised
    std::string DefaultText;
};

class TNLS {
public:
    TNLS();
    ~TNLS();
    TNLS(const TNLS&) = delete;
    TNLS& operator=(const TNLS&) = delete;

    // The text of a key in the current language; the default (and nothing
    // written) when section or key is blank, "" when the default is empty.
    std::string GetText(const std::string& section, const std::string& key, const std::string& defaultText);
    // The same for a key that is a name as it stands (a data space's name):
    // the rule by which keys that differ only in their trailing digits share
    // one text does not apply, so "Src" and "Src2" keep texts of their own.
    std::string GetNameText(const std::string& section, const std::string& name, const std::string& defaultText);
    // Stores a text under a key of the current language file; a cached
    // text of that key stays in use until ClearCache.
    void WriteText(const std::string& section, const std::string& key, const std::string& text);
    void ClearCache();

    // -1 until SetLanguage is called. Setting the language keeps the cache
    // and switches Qt's own dialogs to that language (UseQtLanguage).
    int32_t GetLanguage() const { return language_; }
    void SetLanguage(int32_t code);
    // Qt's own dialog texts and the locale of its dates and sizes for the
    // language code: German for 49 (the program's own language), English
    // (United States) for every other. Needs the application object.
    void UseQtLanguage(int32_t code);
    static constexpr int32_t GermanLanguageCode = 49;

    int32_t LastLanguageIndex() const { return static_cast<int32_t>(languages_.size()) - 1; }
    // A copy of a table entry; an empty record for an index outside the table.
    TLanguage GetLanguageRecord(int32_t index) const;

    // Translates the title of a window and the captions, hints and items of
    // all its named components.
    void TranslateForm(QWidget* form);

    // The current language file (NLSDir + "NLS." + code).
    std::string LanguageFileName() const;

    // Recording mode for tests: texts missing from the language file are
    // noted instead of written, so a test can show that a window needs no
    // key the shipped files lack. Starting clears the notes.
    void SetRecording(bool on);
    bool Recording() const { return recording_; }
    const std::vector<TNLSMissingText>& RecordedTexts() const { return recorded_; }

private:
    std::string Lookup(const std::string& section, const std::string& key, const std::string& defaultText);
    TIniFile* LanguageFile();
    bool StoreLanguageFile();
    void TranslateObject(QObject* object, QWidget* form, const std::string& section,
                         std::unordered_map<std::string, QString>& claimed);

    int32_t language_ = -1;
    std::vector<TLanguage> languages_;
    // The parsed language file, kept while the file on disk is unchanged.
    std::unique_ptr<TIniFile> file_;
    std::string fileName_;
    long long fileSize_ = -1;
    long long fileTime_ = -1;
    bool recording_ = false;
    std::vector<TNLSMissingText> recorded_;
    std::unique_ptr<QTranslator> qtTranslator_;
};

// The program's language object and its cache. Initialising this module
// installs NLSObject as the text lookup of core (core/messages.h) and as the
// translation of new windows (core/ui/window_bar.h).
extern TNLS& NLSObject;
extern TNLSTextCache& NLSTextCache;

// NLSObject.GetText for Qt windows.
QString NLSText(const QString& section, const QString& key, const QString& defaultText);

} // namespace tavlo
