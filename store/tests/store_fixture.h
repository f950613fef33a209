// Builds a data space in memory from GEDCOM-like text, and reads one back as
// such text, so that tests can state their before and after in GEDCOM lines.
//
//   0 HEAD                 -> record 0, BlockName "HEAD", empty Adress
//   1 SOUR Tavlo           -> a line of the record, chained in order
//   0 @I1@ INDI            -> record with Adress "@I1@"
//   1 NAME Hans /Meier/
//   0 @F1@ FAM
//
// Lines are appended in text order; each record's chain follows its lines.
// A record without lines gets FieldID -1.
#pragma once

#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/record_types.h"

#include <sstream>
#include <string>
#include <vector>

namespace tavlo::testing {

struct TSpace {
    TBlockIndex BlockIndex;
    TFieldIndex FieldIndex;
    TBlockIDX BlockIDX;
    int32_t FirstPersBlock = 0;
    int32_t FirstFamBlock = 0;
    int32_t LastPersBlock = 0;
};

inline TBlockRef MakeBlock(std::string_view name, std::string_view adress, int32_t fieldId)
{
    TBlockRef b = EmptyBlockRef();
    b.BlockName.assign(name);
    b.Adress.assign(adress);
    b.FieldID = fieldId;
    return b;
}

inline TFieldRef MakeField(int32_t blockId, int32_t level, std::string_view tag, std::string_view value,
                           int32_t next = 0)
{
    TFieldRef f = EmptyFieldRef();
    f.BlockID = blockId;
    f.Level = level;
    f.FieldName.assign(tag);
    f.DataStr.assign(value);
    f.NextID = next;
    return f;
}

// Recomputes the first/last person and first family markers as a load does.
inline void UpdateMarkers(TSpace& s)
{
    s.FirstPersBlock = s.FirstFamBlock = s.LastPersBlock = 0;
    for (std::size_t i = 0; i < s.BlockIndex.size(); ++i) {
        const auto name = s.BlockIndex[i].BlockName.view();
        if (s.FirstPersBlock == 0 && name == "INDI")
            s.FirstPersBlock = static_cast<int32_t>(i);
        if (s.FirstPersBlock != 0 && name == "INDI")
            s.LastPersBlock = static_cast<int32_t>(i);
        if (s.FirstFamBlock == 0 && name == "FAM")
            s.FirstFamBlock = static_cast<int32_t>(i);
    }
}

// The bytes of the record file and of the line file that hold the space,
// as a save writes them.
inline std::string RecordFileBytes(const TSpace& s)
{
    return std::string(reinterpret_cast<const char*>(s.BlockIndex.data()), s.BlockIndex.size() * sizeof(TBlockRef));
}
inline std::string LineFileBytes(const TSpace& s)
{
    return std::string(reinterpret_cast<const char*>(s.FieldIndex.data()), s.FieldIndex.size() * sizeof(TFieldRef));
}

// Couples, each with its family, as an import writes them: after the
// header, the persons ("Mann<i>" and "Frau<i>" of the surname, their own
// lines after the name, then the family link), then the families with a
// marriage.
inline std::string CouplesText(int count, const std::string& surname, const std::string& manLines,
                               const std::string& womanLines,
                               const std::string& header = "0 HEAD\n1 SOUR Tavlo\n1 CHAR UTF-8\n")
{
    std::string persons = header;
    std::string families;
    for (int i = 1; i <= count; ++i) {
        const std::string f = "@F" + std::to_string(i) + "@";
        const std::string h = "@I" + std::to_string(2 * i - 1) + "@", w = "@I" + std::to_string(2 * i) + "@";
        persons += "0 " + h + " INDI\n1 NAME Mann" + std::to_string(i) + " /" + surname + "/\n" + manLines +
                   "1 FAMS " + f + "\n";
        persons += "0 " + w + " INDI\n1 NAME Frau" + std::to_string(i) + " /" + surname + "/\n" + womanLines +
                   "1 FAMS " + f + "\n";
        families += "0 " + f + " FAM\n1 HUSB " + h + "\n1 WIFE " + w + "\n1 MARR\n2 DATE 1 MAY 1900\n";
    }
    return persons + families;
}

// Couples whose persons' lines stand one after another and fill more than a
// page each: a birth and a death with date and place, and a dozen residences.
inline std::string LongLivedCouples(int count)
{
    std::string events = "1 SEX M\n1 BIRT\n2 DATE 4 JUL 1905\n2 PLAC Worthington, MN, USA\n";
    for (int k = 0; k < 12; ++k)
        events += "1 RESI\n2 DATE " + std::to_string(1920 + 5 * k) + "\n2 PLAC Worthington, MN, USA\n";
    events += "1 DEAT\n2 DATE 4 JUL 1985\n2 PLAC Worthington, MN, USA\n";
    return CouplesText(count, "Lessard", events, events);
}

inline TSpace BuildSpace(const std::string& text)
{
    TSpace s;
    std::istringstream in(text);
    std::string raw;
    int32_t lastLine = -1;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const auto start = raw.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        std::string line = raw.substr(start);
        const auto sp = line.find(' ');
        const int level = std::stoi(line.substr(0, sp));
        std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (level == 0) {
            std::string adress, tag;
            if (!rest.empty() && rest[0] == '@') {
                const auto sp2 = rest.find(' ');
                adress = rest.substr(0, sp2);
                tag = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
            } else {
                tag = rest;
            }
            s.BlockIndex.push_back(MakeBlock(tag, adress, -1));
            lastLine = -1;
            continue;
        }
        const auto sp2 = rest.find(' ');
        const std::string tag = rest.substr(0, sp2);
        const std::string value = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
        const auto blockNo = static_cast<int32_t>(s.BlockIndex.size()) - 1;
        const auto index = static_cast<int32_t>(s.FieldIndex.size());
        s.FieldIndex.push_back(MakeField(blockNo + 1, level, tag, value));
        if (lastLine < 0)
            s.BlockIndex[static_cast<std::size_t>(blockNo)].FieldID = index;
        else
            s.FieldIndex[static_cast<std::size_t>(lastLine)].NextID = index;
        lastLine = index;
    }
    for (std::size_t i = 0; i < s.BlockIndex.size(); ++i)
        s.BlockIDX.push_back(MakeBlockID(static_cast<int32_t>(i), s.BlockIndex[i].Adress.view()));
    SortBlockIDX(s.BlockIDX);
    UpdateMarkers(s);
    return s;
}

// The lines of one record as "level TAG value" texts, blanked lines left out.
inline std::vector<std::string> RecordText(const TSpace& s, int32_t blockNo)
{
    std::vector<std::string> out;
    for (int32_t i : RecordLines(s.BlockIndex, s.FieldIndex, blockNo)) {
        const TFieldRef& f = s.FieldIndex[static_cast<std::size_t>(i)];
        if (f.FieldName.empty() && f.DataStr.empty())
            continue;
        std::string line = std::to_string(f.Level);
        line.append(" ").append(f.FieldName.view());
        if (!f.DataStr.empty())
            line.append(" ").append(f.DataStr.view());
        out.push_back(line);
    }
    return out;
}

// The whole data space as GEDCOM-like text (the form BuildSpace reads).
inline std::string SpaceText(const TSpace& s)
{
    std::string out;
    for (std::size_t b = 0; b < s.BlockIndex.size(); ++b) {
        const TBlockRef& block = s.BlockIndex[b];
        out += "0 ";
        if (!block.Adress.empty())
            out += block.Adress.str() + " ";
        out += block.BlockName.str() + "\n";
        for (const auto& line : RecordText(s, static_cast<int32_t>(b)))
            out += line + "\n";
    }
    return out;
}

} // namespace tavlo::testing
