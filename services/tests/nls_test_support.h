// For window tests: runs the language layer against the shipped language
// files without writing to them, and tells which texts they lack.
//
//   TNLSRecordingScope nls(49);
//   ... create the window, NLSObject.TranslateForm(window) ...
//   EXPECT_EQ(nls.Missing(), "");
#pragma once

#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <string>

namespace tavlo {

class TNLSRecordingScope {
public:
    explicit TNLSRecordingScope(int32_t language, std::string nlsDir = TAVLO_SOURCE_DIR "/assets/NLS/")
        : oldDir_(NLSDir), oldLanguage_(NLSObject.GetLanguage())
    {
        NLSDir = std::move(nlsDir);
        NLSObject.SetLanguage(language);
        NLSObject.ClearCache();
        NLSObject.SetRecording(true);
    }
    ~TNLSRecordingScope()
    {
        NLSObject.SetRecording(false);
        NLSObject.ClearCache();
        NLSObject.SetLanguage(oldLanguage_);
        NLSDir = oldDir_;
    }
    TNLSRecordingScope(const TNLSRecordingScope&) = delete;
    TNLSRecordingScope& operator=(const TNLSRecordingScope&) = delete;

    // "[section] key=default" per missing text, one a line; "" when none.
    std::string Missing() const
    {
        std::string out;
        for (const TNLSMissingText& t : NLSObject.RecordedTexts())
            out += "[" + t.Section + "] " + t.Key + "=" + t.DefaultText + "\n";
        return out;
    }

private:
    std::string oldDir_;
    int32_t oldLanguage_;
};

} // namespace tavlo
