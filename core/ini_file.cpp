#include "core/ini_file.h"

#include "core/file_io.h"

// Values are UTF-8 and passed through byte for byte.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cstdlib>
#include <list>

namespace tavlo {

struct TIniFile::Impl {
    CSimpleIniA ini{true, false, false};
};

namespace {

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

TIniFile::TIniFile(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>())
{
    impl_->ini.SetSpaces(false);
    impl_->ini.SetQuotes(false);
    std::string data;
    if (ReadWholeFile(path_, data)) {
        crlf_ = data.empty() || data.find("\r\n") != std::string::npos || data.find('\n') == std::string::npos;
        impl_->ini.LoadData(data);
    }
}

TIniFile::~TIniFile()
{
    UpdateFile();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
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

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    const char* old = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (old && value == old)
        return;
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    modified_ = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return impl_->ini.GetSection(section.c_str()) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    CSimpleIniA::TNamesDepend keys;
    impl_->ini.GetAllKeys(section.c_str(), keys);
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
    impl_->ini.GetAllSections(sections);
    auto out = InLoadOrder(sections);
    // SimpleIni keeps keys standing before any section under the empty name.
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

void TIniFile::EraseSection(const std::string& section)
{
    if (impl_->ini.Delete(section.c_str(), nullptr))
        modified_ = true;
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    if (impl_->ini.Delete(section.c_str(), key.c_str()))
        modified_ = true;
}

bool TIniFile::UpdateFile()
{
    if (!modified_)
        return true;
    std::string data;
    if (impl_->ini.Save(data, false) < 0)
        return false;
    // SimpleIni separates sections by two empty lines; keep one.
    for (std::size_t pos; (pos = data.find("\n\n\n")) != std::string::npos;)
        data.erase(pos, 1);
    if (crlf_) {
        std::string converted;
        converted.reserve(data.size() + data.size() / 16);
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
                converted.push_back('\r');
            converted.push_back(data[i]);
        }
        data.swap(converted);
    }
    if (!WriteFileAtomically(path_, data))
        return false;
    modified_ = false;
    return true;
}

} // namespace tavlo
