// A small RTF reader for the tests: the paragraph lines of the family book's
// RTF read back into texts, formats and runs, so that a saved file can be
// compared with the memo it came from.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tavlo::testing {

// HalfPoints holds the raw \fs value, font size in half points as RTF writes it.
struct TReadRun {
    QString Text;
    bool Bold = false, Italic = false, Underline = false;
    int HalfPoints = 0;
};

// Li, Fi and Tabs keep the raw \li, \fi and \tx values in twips. Text gathers the text of all
// runs.
struct TReadParagraph {
    QString Text;
    bool Centered = false;
    long Li = 0, Fi = 0;
    std::vector<long> Tabs;
    bool Keep = false, KeepNext = false, NoWidow = false;
    std::vector<TReadRun> Runs;
};

// Every line that starts with "\pard" is one paragraph.
inline std::vector<TReadParagraph> ReadRtfParagraphs(const std::string& rtf)
{
    std::vector<TReadParagraph> out;
    std::size_t lineStart = 0;
    while (lineStart < rtf.size()) {
        // Lines are split only at "\r\n"; a bare "\n" stays inside a line.
        std::size_t lineEnd = rtf.find("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = rtf.size();
        const std::string line = rtf.substr(lineStart, lineEnd - lineStart);
        // On the last line this steps past the end and so ends the loop.
        lineStart = lineEnd + 2;
        // Only lines beginning with "\pard" are read; the test is a prefix check.
        if (line.rfind("\\pard", 0) != 0)
            continue;
        TReadParagraph p;
        TReadRun run;
        bool inRun = false;
        std::u16string units;
        // Gathered units are flushed only when a '}' closes a group, into both the run and the
        // paragraph.
        const auto flushText = [&] {
            const QString text = QString::fromStdU16String(units);
            units.clear();
            run.Text += text;
            p.Text += text;
        };
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            // Each brace group is one run, and its formatting starts from the defaults.
            if (c == '{') {
                inRun = true;
                run = TReadRun{};
                ++i;
            } else if (c == '}') {
                flushText();
                // A '}' with no open group adds text but no run.
                if (inRun)
                    p.Runs.push_back(run);
                inRun = false;
                ++i;
            } else if (c == '\\') {
                const char n = i + 1 < line.size() ? line[i + 1] : '\0';
                // An escaped backslash or brace is a literal character.
                if (n == '\\' || n == '{' || n == '}') {
                    units.push_back(static_cast<char16_t>(n));
                    i += 2;
                    continue;
                }
                // A control word is its letters, then an optional sign or digit and more digits.
                // With no digits its value is 1, so "\b" turns bold on and "\b0" turns it off.
                std::size_t j = i + 1;
                while (j < line.size() && std::isalpha(static_cast<unsigned char>(line[j])))
                    ++j;
                const std::string word = line.substr(i + 1, j - i - 1);
                std::size_t k = j;
                if (k < line.size() && (line[k] == '-' || std::isdigit(static_cast<unsigned char>(line[k]))))
                    ++k;
                while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])))
                    ++k;
                const std::string digits = line.substr(j, k - j);
                const long value = digits.empty() ? 1 : std::stol(digits);
                // One space after a control word is its delimiter and is dropped, as in "\fs20 ".
                if (k < line.size() && line[k] == ' ')
                    ++k;
                i = k;
                if (word == "u") {
                    units.push_back(static_cast<char16_t>(static_cast<int16_t>(value)));
                    ++i; // the fallback character
                } else if (word == "tab") {
                    units.push_back(u'\t');
                } else if (word == "qc") {
                    p.Centered = true;
                } else if (word == "li") {
                    p.Li = value;
                } else if (word == "fi") {
                    p.Fi = value;
                } else if (word == "tx") {
                    p.Tabs.push_back(value);
                } else if (word == "keep") {
                    p.Keep = true;
                } else if (word == "keepn") {
                    p.KeepNext = true;
                } else if (word == "nowidctlpar") {
                    p.NoWidow = true;
                } else if (word == "b") {
                    run.Bold = value != 0;
                } else if (word == "i") {
                    run.Italic = value != 0;
                } else if (word == "ul") {
                    run.Underline = true;
                } else if (word == "ulnone") {
                    run.Underline = false;
                } else if (word == "fs") {
                    run.HalfPoints = static_cast<int>(value);
                } else if (word == "par") {
                    // \par ends the paragraph; the rest of its line is ignored.
                    break;
                }
            } else {
                // Any other byte becomes one unit of the same value, 0 to 255.
                units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
                ++i;
            }
        }
        out.push_back(p);
    }
    return out;
}

} // namespace tavlo::testing
