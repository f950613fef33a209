/*
 * Keeps private person and family notes in an INI file of the settings folder, one line per note
 * under a key built from data space, kind and number, beside helpers for CR LF text files, byte
 * codes and link tests. The reading overloads that take an open TIniFile let a caller read many
 * notes without opening the file each time; the others open it per call.
 */
#include "core/small_helpers.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/text_utils.h"

#include <cstddef>

namespace tavlo {

namespace {

std::string ReadSecretNote(const TIniFile& ini, const std::string& key)
{
    // A missing key gives the empty default, so a person or family without a note reads as an
    // empty text.
    std::string note = ini.ReadString("Secrets", key, "");
    // The note is kept on one line with its line breaks written as codes.
    ReplaceAllInPlace("<#13>", "\r", note, true);
    ReplaceAllInPlace("<#10>", "\n", note, true);
    return note;
}

bool WriteSecretNote(const std::string& key, std::string note)
{
    // Encoded so the note fits on one INI line; ReadSecretNote turns the codes back into breaks.
    ReplaceAllInPlace("\r", "<#13>", note, true);
    ReplaceAllInPlace("\n", "<#10>", note, true);
    TIniFile ini(SecretNotesFileName());
    return ini.WriteString("Secrets", key, note);
}

} // namespace

std::string SecretNotesFileName()
{
    return CoreSettings().SysdataDir + "SECRETS.INI";
}

std::string ReadPersonSecretNote(const TIniFile& secrets, const std::string& dataSpace, int32_t persNo)
{
    // Key example: data space "Main" and person 12 give "Main_P_12"; families use "_F_", so a
    // person and a family of the same number never share a key.
    return ReadSecretNote(secrets, dataSpace + "_P_" + std::to_string(persNo));
}

std::string ReadFamilySecretNote(const TIniFile& secrets, const std::string& dataSpace, int32_t famNo)
{
    return ReadSecretNote(secrets, dataSpace + "_F_" + std::to_string(famNo));
}

std::string ReadPersonSecretNote(const std::string& dataSpace, int32_t persNo)
{
    return ReadPersonSecretNote(TIniFile(SecretNotesFileName()), dataSpace, persNo);
}

std::string ReadFamilySecretNote(const std::string& dataSpace, int32_t famNo)
{
    return ReadFamilySecretNote(TIniFile(SecretNotesFileName()), dataSpace, famNo);
}

bool WritePersonSecretNote(const std::string& dataSpace, int32_t persNo, const std::string& note)
{
    return WriteSecretNote(dataSpace + "_P_" + std::to_string(persNo), note);
}

bool WriteFamilySecretNote(const std::string& dataSpace, int32_t famNo, const std::string& note)
{
    return WriteSecretNote(dataSpace + "_F_" + std::to_string(famNo), note);
}

std::string TextWithCrLfLines(const std::string& text)
{
    // Lines end at CR, LF or CR LF; a break at the very end starts no further line.
    std::string data;
    // Room for the text plus one added CR per 32 bytes, an estimate that spares most
    // reallocations.
    data.reserve(text.size() + text.size() / 32 + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        data.append(text, start, end - start);
        data += "\r\n";
        // A CR directly followed by LF is one break, so "a\r\nb" stays two lines, while "a\n\nb"
        // gives "a\r\n\r\nb\r\n" with the empty line kept.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return data;
}

void SaveTextToFile(const std::string& text, const std::string& fileName)
{
    const std::string data = TextWithCrLfLines(text);
    if (!WriteFileAtomically(fileName, data))
        ShowInformation("Die Datei \"" + fileName + "\" konnte nicht geschrieben werden.");
}

std::string ParseCharCodes(const std::string& text)
{
    std::string result = text;
    // Each round takes the first "#" left, since every earlier one has been replaced; "#13#10"
    // gives CR in the first round and LF in the second.
    for (std::size_t hash; (hash = result.find('#')) != std::string::npos;) {
        std::size_t end = hash + 1;
        while (end < result.size() && result[end] >= '0' && result[end] <= '9')
            ++end;
        if (end == hash + 1)
            return "ERROR - # without number found!";
        long long value = 0;
        for (std::size_t i = hash + 1; i < end; ++i) {
            value = value * 10 + (result[i] - '0');
            // Checked per digit, so a long run of digits stops here before the value could
            // overflow.
            if (value > 2147483647LL)
                return "ERROR - can not convert!";
        }
        if (value > 255)
            return "ERROR - number must be a byte!";
        // A code that gives "#" is found again on the next round and then
        // fails for want of digits, so "#" itself cannot be written as a code.
        result.replace(hash, end - hash, 1, static_cast<char>(value));
    }
    return result;
}

bool IsWebLink(const std::string& text)
{
    return text.starts_with("http") || text.starts_with("www") || text.starts_with("..");
}

} // namespace tavlo
