/*
 * Reads the pieces of HTML templates and the tile pictures of charts from the program's folders.
 * LoadHtmlTemplate and LoadChartTile build file names from the caller's names and refuse names
 * that could leave the folder. They report read errors in the information box. LoadHtmlTemplate
 * also turns every line end into CR LF, can swap the template's fixed colour strings for the
 * user's chart colours, and throws when nothing usable was read. ChartTemplatesExist only checks
 * that a set of tiles is present.
 */
#include "kernel/html_templates.h"

#include "core/file_io.h"
#include "core/text_utils.h"
#include "kernel/chart_box_texts.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QFile>
#include <QImageReader>

#include <cstdio>

namespace tavlo {

namespace {

// Set, piece, schema and tile names become parts of a file name in the
// program's own folders: a name that reaches into another folder is no
// template of ours.
bool IsPlainNamePart(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string CannotReadText(const std::string& fileName, const QString& error)
{
    return NLSObject.GetText("Errors", "ETemplateNotRead", "Die Datei kann nicht gelesen werden:") + "\n" + fileName +
           "\n" + error.toStdString();
}

// The file's lines, each followed by CR LF; a line ends at CR LF, LF or CR.
std::string WithCrLfLines(const QByteArray& data)
{
    std::string text;
    // Reserved with some slack, because a line end may grow by one byte.
    text.reserve(static_cast<std::size_t>(data.size()) + 64);
    const char* p = data.constData();
    const char* end = p + data.size();
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        text.append(p, lineEnd);
        text += "\r\n";
        // A CR directly followed by LF counts as one line end, so "a\r\nb\rc\n" becomes
        // "a\r\nb\r\nc\r\n". Empty data gives an empty text.
        if (lineEnd < end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n')
            ++lineEnd;
        p = lineEnd + 1;
    }
    return text;
}

} // namespace

std::string HtmlColor(int32_t color)
{
    // Example: 0x00FF8000 has red 0x00, green 0x80 and blue 0xFF and gives "#0080FF"; the top byte
    // is ignored. Eight bytes hold "#", six digits and the terminator.
    const auto c = static_cast<uint32_t>(color);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu);
    return buf;
}

std::string LoadHtmlTemplate(const std::string& setName, const std::string& pieceName)
{
    std::string result;
    const std::string fileName = HTMLDir + setName + "_" + pieceName + ".html";
    QFile file(QString::fromStdString(fileName));
    // Checked before opening: a rejected name only shows the message, and the empty result then
    // leads to the exception.
    if (!IsPlainNamePart(setName) || !IsPlainNamePart(pieceName)) {
        ShowInfoMessage(CannotReadText(
            fileName, QString::fromStdString(NLSObject.GetText("Errors", "ETemplateBadName", "Ungültiger Dateiname"))));
    } else if (!file.open(QIODevice::ReadOnly)) {
        ShowInfoMessage(CannotReadText(fileName, file.errorString()));
    } else {
        const QByteArray data = file.readAll();
        // A read error after a successful open is also reported and leaves the result empty.
        if (file.error() != QFileDevice::NoError) {
            ShowInfoMessage(CannotReadText(fileName, file.errorString()));
        } else {
            result = WithCrLfLines(data);
            if (UseLocalSettingsForHTML) {
                const std::string background = HtmlColor(StammBaumColors.BackGround);
                const std::string person = HtmlColor(StammBaumColors.PersonFont);
                // The colours the shipped template sets are written in.
                static const char* const Backgrounds[] = {"bgcolor=\"lightyellow\"", "bgcolor=\"#FFFFE0\"",
                                                          "bgcolor=\"#FFFFE8\""};
                static const char* const PersonColors[] = {"color:#000066", "color:#000099", "color:#0005a3",
                                                           "color:#666666"};
                for (const char* old : Backgrounds)
                    ReplaceAllInPlace(old, "bgcolor=\"" + background + "\"", result, false);
                for (const char* old : PersonColors)
                    ReplaceAllInPlace(old, "color:" + person, result, false);
            }
        }
    }
    // Also reached after every reported error and for an empty file, so the export never goes on
    // with a missing piece.
    if (result.empty())
        throw ETemplateFileError(
            NLSObject.GetText("Errors", "ETemplateProcessTerminated", "Process terminated, please check file!"));
    return result;
}

std::string ChartTileSuffix(int32_t generation)
{
    const int32_t step = GenerationStep(generation);
    // A generation for which GenerationStep gives a negative value gets no suffix.
    if (step < 0)
        return {};
    // Padded to two digits, so step 7 gives "07".
    return (step < 10 ? "0" : "") + std::to_string(step);
}

void LoadChartTile(const std::string& schema, const std::string& tileName, QImage& picture, int32_t generation,
                   bool inverted)
{
    // A rejected name returns silently, without a message.
    if (!IsPlainNamePart(schema) || !IsPlainNamePart(tileName))
        return;
    const std::string stem = PicDir + schema + (inverted ? "_I_" : "_") + tileName;
    std::string fileName = stem + ChartTileSuffix(generation) + ".tvp";
    // With an empty suffix, both attempts name the same file.
    if (!FileExists(fileName))
        fileName = stem + ".tvp";
    if (!FileExists(fileName))
        return;
    QImageReader reader(QString::fromStdString(fileName));
    reader.setDecideFormatFromContent(true);
    // Read into a separate image, so a failed read leaves picture unchanged.
    QImage loaded;
    if (!reader.read(&loaded)) {
        ShowInfoMessage(CannotReadText(fileName, reader.errorString()));
        return;
    }
    picture = loaded;
}

bool ChartTemplatesExist(const std::string& schema, const std::vector<std::string>& names,
                         const std::function<bool(const std::string&)>& fileExists)
{
    for (const std::string& name : names) {
        const std::string fileName = PicDir + schema + "_" + name + ".tvp";
        // Without a test function, the file system itself is asked. Only the plain names, not
        // inverted and without a generation suffix, are checked.
        const bool exists = fileExists ? fileExists(fileName) : FileExists(fileName);
        if (!exists)
            return false;
    }
    return true;
}

} // namespace tavlo
