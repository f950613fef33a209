#include "commands/person_pair_rows.h"

#include "core/text_utils.h"

#include <charconv>
#include <string_view>

namespace tavlo {

std::vector<TTagArray> MergeActions;

namespace {

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find('\t', start);
        fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    fields.resize(std::max<std::size_t>(fields.size(), 5));
    return fields;
}

int32_t Id(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TPairRow Pair(TPairRowKind kind, std::string_view line)
{
    const auto f = Fields(line);
    TPairRow row;
    row.Kind = kind;
    row.TargetID = Id(f[0]);
    row.OtherID = Id(f[1]);
    row.TargetCaption = std::string(f[2]);
    row.OtherCaption = std::string(f[3]);
    row.TimeStampCode = std::string(f[4]);
    return row;
}

// The reason and the action a known row starts with, by its code.
void SetReason(TPairRow& row, const TPairRowTexts& texts)
{
    const std::string& code = row.TimeStampCode;
    row.Action = maMerge;
    if (code == "1")
        row.Reason = texts.NoTimeStamp;
    else if (code == "2")
        row.Reason = FillTextTemplate(texts.TimeStampOnlyIn, {texts.TargetDisplayName});
    else if (code == "3")
        row.Reason = FillTextTemplate(texts.TimeStampOnlyIn, {texts.OtherDisplayName});
    else if (code == "4") {
        row.Reason = FillTextTemplate(texts.TimeStampYounger, {texts.TargetDisplayName});
        row.Action = maReject;
    } else if (code == "5")
        row.Reason = FillTextTemplate(texts.TimeStampYounger, {texts.OtherDisplayName});
    else if (code == "6")
        row.Reason = texts.TimeStampEqual;
}

} // namespace

TPairRows BuildPairRows(const std::vector<std::string>& known, const std::vector<std::string>& similar,
                        const std::vector<std::string>& added, bool sameDB, const TPairRowTexts& texts)
{
    TPairRows rows;
    for (const std::string& line : added) {
        TPairRow row = Pair(TPairRowKind::New, line);
        row.TargetID = 0;
        row.Actions = {maNew, maReject};
        row.Action = maNew;
        rows.New.push_back(std::move(row));
    }
    for (const std::string& line : similar) {
        TPairRow row = Pair(TPairRowKind::Similar, line);
        row.Actions = {maMerge, maNew, maReject};
        row.Action = maNew;
        rows.Similar.push_back(std::move(row));
    }
    for (const std::string& line : known) {
        TPairRow row = Pair(sameDB ? TPairRowKind::SameDB : TPairRowKind::Known, line);
        if (!sameDB) {
            row.Actions = {maMerge, maReject};
            SetReason(row, texts);
        }
        rows.Known.push_back(std::move(row));
    }
    return rows;
}

std::vector<TTagArray> MergeTable(const TPairRows& rows)
{
    std::vector<TTagArray> table;
    for (const TPairRow& row : rows.New)
        table.push_back({row.OtherID, row.OtherID, row.Action});
    for (const auto* list : {&rows.Similar, &rows.Known})
        for (const TPairRow& row : *list)
            if (row.Kind != TPairRowKind::SameDB)
                table.push_back({row.OtherID, row.TargetID, row.Action});
    return table;
}

int32_t MergeActionLookup(int32_t persId, int32_t* matched)
{
    for (const TTagArray& row : MergeActions)
        if (row.PersID == persId) {
            if (matched)
                *matched = row.MatchPersID;
            return row.Action;
        }
    return -1;
}

} // namespace tavlo
