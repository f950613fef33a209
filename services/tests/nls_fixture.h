// A temporary language folder with German chosen, for tests of the
// language layer; the folder, language, cache and write-fault hook are put
// back afterwards.
#pragma once

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tavlo {

class NlsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDir_ = NLSDir;
        savedLanguage_ = NLSObject.GetLanguage();
        NLSDir = folder.Path();
        NLSObject.SetLanguage(49);
        NLSObject.ClearCache();
    }
    void TearDown() override
    {
        SetWriteFaultHook(nullptr);
        NLSObject.SetRecording(false);
        NLSObject.ClearCache();
        NLSObject.SetLanguage(savedLanguage_);
        NLSDir = savedDir_;
    }

    std::string FileName() const { return folder.File("NLS.49"); }
    void Prepare(const std::string& text) const
    {
        std::ofstream(FileName(), std::ios::binary) << text;
    }
    // The file's bytes; "<none>" while it does not exist.
    std::string FileText() const
    {
        std::string data;
        return ReadWholeFile(FileName(), data) ? data : std::string("<none>");
    }
    std::vector<std::string> Keys(const std::string& section) const
    {
        return TIniFile(FileName()).ReadSection(section);
    }
    std::string Value(const std::string& section, const std::string& key) const
    {
        return TIniFile(FileName()).ReadString(section, key, "<none>");
    }

    TempFolder folder;

private:
    std::string savedDir_;
    int32_t savedLanguage_ = -1;
};

} // namespace tavlo
