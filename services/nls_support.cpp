#include "services/nls_support.h"

#include "core/ini_file.h"
#include "core/messages.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "core/ui/radio_group.h"
#include "core/ui/window_bar.h"
#include "core/utf8.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include <filesystem>
#include <system_error>

namespace tavlo {

namespace {

// Between section and key in a cache key; no section or key holds it, so
// "AB" + "C" and "A" + "BC" stay apart.
constexpr char kCacheKeySeparator = '\x1F';

// Longest part of a default that the tail rule adds to a stored value.
constexpr std::size_t kMaxTailBytes = 255;

constexpr int32_t kGermanCode = 49;

std::string CacheKey(const std::string& section, const std::string& key)
{
    std::string k;
    k.reserve(section.size() + 1 + key.size());
    k += section;
    k += kCacheKeySeparator;
    k += key;
    return k;
}

// A value is one INI line: line breaks are stored as "<#10>" and "<#13>".
std::string EncodeLineBreaks(const std::string& text)
{
    return ReplaceAll("\r", "<#13>", ReplaceAll("\n", "<#10>", text, true), true);
}

std::string DecodeLineBreaks(const std::string& text)
{
    return ReplaceAll("<#13>", "\r", ReplaceAll("<#10>", "\n", text, true), true);
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Whether an INI line can hold the pair: a section with "]" or a key with
// "=" (radio-group items become parts of keys) would be read back as another
// pair, and a line break would split the line.
bool IniCanHold(const std::string& section, const std::string& key)
{
    if (HasLineBreak(section) || HasLineBreak(key))
        return false;
    if (section.find(']') != std::string::npos || key.find('=') != std::string::npos)
        return false;
    const char first = TrimView(key).front();
    return first != ';' && first != '#' && first != '[';
}

// Size and modification time of a file; -1 for both when it is missing.
void FileStamp(const std::string& path, long long& size, long long& time)
{
    std::error_code ec;
    const auto s = std::filesystem::file_size(path, ec);
    size = ec ? -1 : static_cast<long long>(s);
    const auto t = std::filesystem::last_write_time(path, ec);
    time = ec ? -1 : static_cast<long long>(t.time_since_epoch().count());
}

// Qt reports the caption as the tool tip of an action that has none of its
// own; such a tip is no hint of its own and must not become a language key.
QString StrippedActionText(QString s)
{
    s.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == u'&')
            s.remove(i, 1);
    return s.trimmed();
}

QString OwnToolTip(const QAction* action)
{
    const QString tip = action->toolTip();
    const QString implied = StrippedActionText(action->text().isEmpty() ? action->iconText() : action->text());
    return tip == implied ? QString() : tip;
}

// The tab widget whose page the widget is, with the page's index.
QTabWidget* TabWidgetOfPage(QObject* object, int& index)
{
    auto* page = qobject_cast<QWidget*>(object);
    if (!page)
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs)
        return nullptr;
    index = tabs->indexOf(page);
    return index >= 0 ? tabs : nullptr;
}

template <class T>
bool IsExactly(const QObject* object)
{
    return object->metaObject() == &T::staticMetaObject;
}

TNLSTextCache cacheInstance;
TNLS nlsInstance;

// Code below the windows asks for texts through core's lookup, and every
// window opened through the window bar is translated on creation.
struct HookInstaller {
    HookInstaller()
    {
        SetTextLookup([](const std::string& section, const std::string& key, const std::string& defaultText) {
            return NLSObject.GetText(section, key, defaultText);
        });
        SetTranslateFormHook([](QWidget* form) { NLSObject.TranslateForm(form); });
    }
} hookInstaller;

} // namespace

TNLS& NLSObject = nlsInstance;
TNLSTextCache& NLSTextCache = cacheInstance;

std::string NormalizeNLSKey(const std::string& key)
{
    std::size_t end = key.size();
    while (end > 0) {
        const char c = key[end - 1];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            break;
        --end;
    }
    return key.substr(0, end);
}

// ---- TNLSTextCache -----------------------------------------------------------

const std::string* TNLSTextCache::Find(const std::string& section, const std::string& key) const
{
    const auto it = texts_.find(CacheKey(section, key));
    return it == texts_.end() ? nullptr : &it->second;
}

void TNLSTextCache::Add(const std::string& section, const std::string& key, const std::string& text)
{
    texts_.emplace(CacheKey(section, key), text);
}

// ---- TNLS --------------------------------------------------------------------

TNLS::TNLS() : languages_{{"Deutsch", "Deutsch", 49}, {"English", "Englisch", 44}} {}

TNLS::~TNLS() = default;

TLanguage TNLS::GetLanguageRecord(int32_t index) const
{
    if (index < 0 || index > LastLanguageIndex())
        return {};
    return languages_[static_cast<std::size_t>(index)];
}

std::string TNLS::LanguageFileName() const
{
    return NLSDir + "NLS." + std::to_string(language_);
}

void TNLS::SetLanguage(int32_t code)
{
    language_ = code;
    UseQtLanguage(code);
}

void TNLS::UseQtLanguage(int32_t code)
{
    // Qt's own dialogs and the buttons of its plain message boxes speak the
    // chosen language, and the dates and sizes they show (the file dialog's
    // columns) follow its customs; its texts are English without a
    // translation. The program's own number and date formats, and whatever
    // it stores, never come from Qt's locale.
    if (!QCoreApplication::instance())
        return;
    const bool german = code == kGermanCode;
    QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany)
                               : QLocale(QLocale::English, QLocale::UnitedStates));
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    if (!german)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        qtTranslator_ = std::move(translator);
    }
}

void TNLS::SetRecording(bool on)
{
    recording_ = on;
    if (on)
        recorded_.clear();
}

TIniFile* TNLS::LanguageFile()
{
    const std::string path = LanguageFileName();
    long long size = -1;
    long long time = -1;
    FileStamp(path, size, time);
    if (!file_ || path != fileName_ || size != fileSize_ || time != fileTime_) {
        file_ = std::make_unique<TIniFile>(path);
        fileName_ = path;
        fileSize_ = size;
        fileTime_ = time;
    }
    return file_.get();
}

bool TNLS::StoreLanguageFile()
{
    if (file_->UpdateFile()) {
        FileStamp(fileName_, fileSize_, fileTime_);
        return true;
    }
    // Not written (an installed program's folder is read-only): the next
    // access reads the file again, so the kept copy never answers with
    // texts that the file does not hold.
    file_.reset();
    return false;
}

std::string TNLS::GetText(const std::string& section, const std::string& key, const std::string& defaultText)
{
    return Lookup(section, NormalizeNLSKey(key), defaultText);
}

std::string TNLS::GetNameText(const std::string& section, const std::string& name, const std::string& defaultText)
{
    return Lookup(section, name, defaultText);
}

std::string TNLS::Lookup(const std::string& section, const std::string& k, const std::string& defaultText)
{
    if (defaultText.empty())
        return {};
    if (const std::string* cached = NLSTextCache.Find(section, k))
        return *cached;
    // Before a language is chosen there is no file to read or to fill.
    if (language_ < 0 || IsBlank(section) || IsBlank(k) || !IniCanHold(section, k))
        return defaultText;

    TIniFile* file = LanguageFile();
    std::string value = Trim(file->ReadString(section, k, ""));
    if (value.empty()) {
        value = EncodeLineBreaks(defaultText);
        if (recording_) {
            recorded_.push_back({section, k, defaultText});
        } else {
            // A failed write is no error: the text is answered as if it had
            // been stored, and asked for again in the next run.
            file->WriteString(section, k, value);
            StoreLanguageFile();
        }
    }
    // Values are read without trailing blanks; a default that only adds
    // characters to the stored value keeps them.
    std::string tail;
    if (defaultText.starts_with(value))
        tail = Utf8Cut(std::string_view(defaultText).substr(value.size()), kMaxTailBytes);
    std::string result = DecodeLineBreaks(value) + tail;
    NLSTextCache.Add(section, k, result);
    return result;
}

void TNLS::WriteText(const std::string& section, const std::string& key, const std::string& text)
{
    const std::string k = NormalizeNLSKey(key);
    if (recording_ || language_ < 0 || IsBlank(section) || IsBlank(k) || !IniCanHold(section, k))
        return;
    TIniFile* file = LanguageFile();
    file->WriteString(section, k, EncodeLineBreaks(text));
    StoreLanguageFile();
}

void TNLS::ClearCache()
{
    NLSTextCache.Clear();
}

// ---- Window translation --------------------------------------------------------

namespace {

QString Translated(TNLS& nls, const std::string& section, const QString& key, const QString& text)
{
    if (text.isEmpty())
        return text;
    return QString::fromStdString(nls.GetText(section, key.toStdString(), text.toStdString()));
}

// One translated text of a component: the text it was designed with stays
// the default of every later translation, so a window translated into English
// and back is looked up by its German texts again, never by the English ones
// it shows. A text the program set itself since the last translation is the
// new design text.
class TDesignText {
public:
    TDesignText(QObject* object, const char* what) : object_(object), what_(what) {}

    QString Default(const QString& current) const
    {
        const QVariant shown = object_->property(Name("nlsShown").constData());
        const QVariant design = object_->property(Name("nlsDesign").constData());
        if (shown.isValid() && design.isValid() && shown.toString() == current)
            return design.toString();
        object_->setProperty(Name("nlsDesign").constData(), current);
        return current;
    }

    QString Shown(const QString& text) const
    {
        object_->setProperty(Name("nlsShown").constData(), text);
        return text;
    }

private:
    QByteArray Name(const char* kind) const { return QByteArray(kind) + '_' + what_; }
    QObject* object_;
    QByteArray what_;
};

} // namespace

void TNLS::TranslateForm(QWidget* form)
{
    if (!form)
        return;
    const std::string section = NormalizeNLSKey(form->objectName().toStdString());
    std::unordered_map<std::string, QString> claimed;
    TranslateObject(form, form, section, claimed);
}

void TNLS::TranslateObject(QObject* object, QWidget* form, const std::string& section,
                           std::unordered_map<std::string, QString>& claimed)
{
    // Owned components first, in creation order. Unnamed objects are walked
    // too: a tab widget's pages sit in its unnamed inner stack.
    const QObjectList children = object->children();
    for (QObject* child : children)
        TranslateObject(child, form, section, claimed);

    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return;
    const QString hintKey = name + QStringLiteral("_Hint");
    // Names that differ only in their last digits ("lblDataBase32",
    // "lblDataBase64") share one key; the first component keeps it and a
    // later one with another text gets a key of its own, so that neither
    // shows the other's caption.
    const auto captionKey = [&](const QString& key, const QString& design) {
        const auto [it, fresh] = claimed.try_emplace(NormalizeNLSKey(key.toStdString()), design);
        return fresh || it->second == design ? key : key + QStringLiteral("_Caption");
    };
    const auto translate = [&](const char* what, const QString& current, auto keyOf) {
        const TDesignText design(object, what);
        const QString def = design.Default(current);
        return design.Shown(Translated(*this, section, keyOf(def), def));
    };
    auto caption = [&](const QString& text) {
        return translate("caption", text, [&](const QString& def) { return captionKey(name, def); });
    };
    auto hint = [&](const QString& text) {
        return translate("hint", text, [&](const QString&) { return hintKey; });
    };

    auto* widget = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    if (widget && (widget == form || QString::fromLatin1(object->metaObject()->className()).toUpper().contains(
                                         QLatin1String("FORM")))) {
        widget->setWindowTitle(caption(widget->windowTitle()));
        return;
    }
    int tabIndex = -1;
    if (QTabWidget* tabs = TabWidgetOfPage(object, tabIndex)) {
        tabs->setTabText(tabIndex, caption(tabs->tabText(tabIndex)));
        tabs->setTabToolTip(tabIndex, hint(tabs->tabToolTip(tabIndex)));
        return;
    }
    if (IsExactly<QGroupBox>(object)) {
        auto* box = static_cast<QGroupBox*>(object);
        box->setTitle(caption(box->title()));
    } else if (IsExactly<QLabel>(object) || IsExactly<TLabel>(object)) {
        auto* label = static_cast<QLabel*>(object);
        label->setText(caption(label->text()));
    } else if (IsExactly<TPanel>(object)) {
        auto* panel = static_cast<TPanel*>(object);
        panel->SetCaption(caption(panel->Caption()));
    } else if (IsExactly<QToolButton>(object) || IsExactly<QPushButton>(object) || IsExactly<TBitBtn>(object) ||
               IsExactly<QRadioButton>(object) || IsExactly<QCheckBox>(object)) {
        auto* button = static_cast<QAbstractButton*>(object);
        button->setText(caption(button->text()));
        // A tool bar's buttons show their caption only.
        if (!(IsExactly<QToolButton>(object) && qobject_cast<QToolBar*>(button->parentWidget())))
            button->setToolTip(hint(button->toolTip()));
    } else if (IsExactly<QAction>(object)) {
        auto* action = static_cast<QAction*>(object);
        // A submenu's entry shows the menu's title, which the menu translates.
        if (action->menu<QMenu*>() != nullptr)
            return;
        const QString ownTip = OwnToolTip(action);
        action->setText(caption(action->text()));
        if (!ownTip.isEmpty())
            action->setToolTip(hint(ownTip));
    } else if (IsExactly<QMenu>(object)) {
        auto* menu = static_cast<QMenu*>(object);
        menu->setTitle(caption(menu->title()));
        menu->setToolTip(hint(menu->toolTip()));
    } else if (IsExactly<QComboBox>(object)) {
        widget->setToolTip(hint(widget->toolTip()));
    } else if (IsExactly<TRadioGroup>(object)) {
        auto* group = static_cast<TRadioGroup*>(object);
        group->setTitle(caption(group->title()));
        group->setToolTip(hint(group->toolTip()));
        const QStringList items = group->Items();
        // Items keyed by their text: "Gradient #1" and "Gradient #2" would
        // share one key, so a later item with another text gets its own.
        std::unordered_map<std::string, QString> itemKeys;
        for (int i = 0; i < items.size(); ++i) {
            const QByteArray what = "item" + QByteArray::number(i);
            group->SetItem(i, translate(what.constData(), items[i], [&](const QString& def) {
                               const QString key = name + def;
                               const auto [it, fresh] = itemKeys.try_emplace(NormalizeNLSKey(key.toStdString()), def);
                               return fresh || it->second == def ? key : key + QStringLiteral("_Caption");
                           }));
        }
    }
}

QString NLSText(const QString& section, const QString& key, const QString& defaultText)
{
    return QString::fromStdString(
        NLSObject.GetText(section.toStdString(), key.toStdString(), defaultText.toStdString()));
}

} // namespace tavlo
