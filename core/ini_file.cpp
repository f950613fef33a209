#include "core/ini_file.h"

#include "core/file_io.h"

// Values are UTF-8 and passed through byte for byte.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <list>

#include <sys/stat.h>

namespace tavlo {

namespace {

// One change, kept until it has reached the file, so it can be applied again
// on top of a fresh read.
struct TIniChange {
    enum Kind { Set, DeleteKey, EraseSection } What;
    std::string Section, Key, Value;
};

struct TLoadedIni {
    CSimpleIniA Ini{true, false, false};
    std::string Bytes; // the file as read
    bool Crlf = true;
};

// False when the file is there but could not be read; a missing file reads
// as an empty one.
bool Load(const std::string& path, TLoadedIni& out)
{
    out.Ini.SetSpaces(false);
    out.Ini.SetQuotes(false);
    if (!ReadWholeFile(path, out.Bytes)) {
        struct stat st {};
        return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
    }
    const std::string& d = out.Bytes;
    out.Crlf = d.empty() || d.find("\r\n") != std::string::npos || d.find('\n') == std::string::npos;
    out.Ini.LoadData(d);
    return true;
}

void Apply(CSimpleIniA& ini, const TIniChange& c)
{
    switch (c.What) {
    case TIniChange::Set:
        ini.SetValue(c.Section.c_str(), c.Key.c_str(), c.Value.c_str());
        break;
    case TIniChange::DeleteKey:
        ini.Delete(c.Section.c_str(), c.Key.c_str());
        break;
    case TIniChange::EraseSection:
        ini.Delete(c.Section.c_str(), nullptr);
        break;
    }
}

bool Serialize(const CSimpleIniA& ini, bool crlf, std::string& data)
{
    if (ini.Save(data, false) < 0)
        return false;
    // SimpleIni separates sections by two empty lines; keep one.
    for (std::size_t pos; (pos = data.find("\n\n\n")) != std::string::npos;)
        data.erase(pos, 1);
    if (crlf) {
        std::string converted;
        converted.reserve(data.size() + data.size() / 16);
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
                converted.push_back('\r');
            converted.push_back(data[i]);
        }
        data.swap(converted);
    }
    return true;
}

template <typename List>
std::vector<std::string> InLoadOrder(List list)
{
    list.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.emplace_back(e.pItem);
    return out;
}

} // namespace

struct TIniFile::Impl {
    std::unique_ptr<TLoadedIni> Loaded = std::make_unique<TLoadedIni>();
    std::vector<TIniChange> Pending;

    CSimpleIniA& Ini() { return Loaded->Ini; }
    const CSimpleIniA& Ini() const { return Loaded->Ini; }
};

TIniFile::TIniFile(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>())
{
    Load(path_, *impl_->Loaded);
}

TIniFile::~TIniFile()
{
    UpdateFile();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const char* v = impl_->Ini().GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const char* v = impl_->Ini().GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v || !*v)
        return def;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (end == v || *end != '\0')
        return def;
    return static_cast<int>(n);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Written even when this copy already holds the value: another object may
    // have changed the file since it was read.
    impl_->Pending.push_back({TIniChange::Set, section, key, value});
    Apply(impl_->Ini(), impl_->Pending.back());
    return Changed();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return impl_->Ini().GetSection(section.c_str()) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return impl_->Ini().GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    CSimpleIniA::TNamesDepend keys;
    impl_->Ini().GetAllKeys(section.c_str(), keys);
    return InLoadOrder(keys);
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::string> out;
    for (const auto& key : ReadSection(section))
        out.push_back(key + "=" + ReadString(section, key, ""));
    return out;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend sections;
    impl_->Ini().GetAllSections(sections);
    auto out = InLoadOrder(sections);
    // SimpleIni keeps keys standing before any section under the empty name.
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

bool TIniFile::EraseSection(const std::string& section)
{
    impl_->Pending.push_back({TIniChange::EraseSection, section, {}, {}});
    Apply(impl_->Ini(), impl_->Pending.back());
    return Changed();
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    impl_->Pending.push_back({TIniChange::DeleteKey, section, key, {}});
    Apply(impl_->Ini(), impl_->Pending.back());
    return Changed();
}

void TIniFile::BeginUpdate()
{
    ++batch_;
}

bool TIniFile::EndUpdate()
{
    if (batch_ > 0 && --batch_ > 0)
        return true;
    return UpdateFile();
}

bool TIniFile::Changed()
{
    return batch_ > 0 || UpdateFile();
}

bool TIniFile::Modified() const
{
    return !impl_->Pending.empty();
}

bool TIniFile::UpdateFile()
{
    if (impl_->Pending.empty())
        return true;
    // Start from the file as it is now, so the keys other writers put there
    // since this object read it stay.
    auto fresh = std::make_unique<TLoadedIni>();
    // A file that is there but cannot be read is not replaced by the
    // changes alone: that would drop every key it holds.
    if (!Load(path_, *fresh))
        return false;
    for (const auto& change : impl_->Pending)
        Apply(fresh->Ini, change);
    std::string data;
    if (!Serialize(fresh->Ini, fresh->Crlf, data))
        return false;
    if (data != fresh->Bytes && !WriteFileAtomically(path_, data))
        return false;
    fresh->Bytes = std::move(data);
    impl_->Loaded = std::move(fresh);
    impl_->Pending.clear();
    return true;
}

std::vector<TIniTextSection> ReadIniText(std::string_view text)
{
    TLoadedIni loaded;
    loaded.Ini.SetSpaces(false);
    loaded.Ini.SetQuotes(false);
    loaded.Ini.LoadData(text.data(), text.size());
    CSimpleIniA::TNamesDepend sections;
    loaded.Ini.GetAllSections(sections);
    std::vector<TIniTextSection> out;
    for (const std::string& name : InLoadOrder(sections)) {
        // Keys before the first section belong to none.
        if (name.empty())
            continue;
        TIniTextSection section{name, {}};
        CSimpleIniA::TNamesDepend keys;
        loaded.Ini.GetAllKeys(name.c_str(), keys);
        for (const std::string& key : InLoadOrder(keys)) {
            const char* value = loaded.Ini.GetValue(name.c_str(), key.c_str(), "");
            section.Values.emplace_back(key, value ? value : "");
        }
        out.push_back(std::move(section));
    }
    return out;
}

} // namespace tavlo
