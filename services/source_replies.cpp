/*
 * Reads the library's source, repository and object replies into records and lists. CutToken cuts
 * a reply at character 4 into sections. StoreRecord passes the record section through
 * CutByRecordRule into the fields named by a member-pointer table. List sections are split at TAB
 * with empty items skipped, and each picture item is cut again at VT.
 */
#include "services/source_replies.h"

#include "core/reply_escapes.h"
#include "services/reply_rules.h"

#include <array>
#include <cstddef>

namespace tavlo {

namespace {

constexpr char SectionMark = '\x04';
constexpr char PartMark = '\x0b';

// The text up to the next separator, cut from the front of rest with the
// separator; the whole rest when there is none.
std::string_view CutToken(std::string_view& rest, char separator)
{
    const std::size_t end = rest.find(separator);
    const std::string_view token = rest.substr(0, end);
    // At the end of the reply rest becomes empty, so later cuts give empty tokens and a missing
    // section adds nothing.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return token;
}

// Stores the record pieces of a reply in the fields, in the order given;
// pieces beyond the last field are ignored.
template <typename Rec, std::size_t N>
void StoreRecord(std::string_view reply, Rec& rec, const std::array<std::string Rec::*, N>& fields)
{
    // Fields past the last piece keep their earlier values; pieces are unescaped only after the
    // cut, so restored characters never split fields.
    const std::vector<std::string_view> pieces = CutByRecordRule(reply);
    for (std::size_t i = 0; i < pieces.size() && i < N; ++i)
        rec.*fields[i] = NormaliseLineBreaks(UnescapeReplyText(pieces[i]));
}

void AddItems(std::string_view section, TStringObjectList& list)
{
    for (std::string_view item : SplitBySkippingRule(section))
        list.Add(UnescapeReplyText(item));
}

} // namespace

void ReadSourceReply(std::string_view reply, TSourceRec& rec, TStringObjectList& notes, TStringObjectList& files,
                     TStringObjectList& titles, TStringObjectList& cited)
{
    // The publication comes before the text in the reply.
    static constexpr std::array<std::string TSourceRec::*, 8> Fields{
        &TSourceRec::Name,        &TSourceRec::Title,       &TSourceRec::Author,     &TSourceRec::Publication,
        &TSourceRec::Text,        &TSourceRec::CitedSource, &TSourceRec::Repository, &TSourceRec::RequestName};
    std::string_view rest = reply;
    StoreRecord(CutToken(rest, SectionMark), rec, Fields);
    const std::string_view pictures = CutToken(rest, SectionMark);
    // Anything after a third character 4 is not read.
    const std::string_view citations = CutToken(rest, SectionMark);
    for (std::string_view item : SplitBySkippingRule(pictures)) {
        // Each picture adds one entry to each of the three lists, an empty one where a VT is
        // missing, so the lists stay aligned by index: "a.jpg" adds "a.jpg", "" and "".
        files.Add(UnescapeReplyText(CutToken(item, PartMark)));
        titles.Add(UnescapeReplyText(CutToken(item, PartMark)));
        notes.Add(UnescapeReplyText(CutToken(item, PartMark)));
    }
    AddItems(citations, cited);
}

void ReadRepoReply(std::string_view reply, TRepoRec& rec, TStringObjectList& titles)
{
    static constexpr std::array<std::string TRepoRec::*, 3> Fields{&TRepoRec::Name, &TRepoRec::Address,
                                                                   &TRepoRec::Note};
    std::string_view rest = reply;
    StoreRecord(CutToken(rest, SectionMark), rec, Fields);
    AddItems(CutToken(rest, SectionMark), titles);
}

void ReadObjectReply(std::string_view reply, TObjectRec& rec)
{
    static constexpr std::array<std::string TObjectRec::*, 3> Fields{&TObjectRec::Title, &TObjectRec::Note,
                                                                     &TObjectRec::FileName};
    // There is no section mark here: the whole reply is the record.
    StoreRecord(reply, rec, Fields);
}

void AddNames(std::string_view reply, TStringObjectList& list)
{
    // Unlike pictures and cited names, these names also get CR LF line breaks.
    for (std::string_view name : SplitBySkippingRule(reply))
        list.Add(NormaliseLineBreaks(UnescapeReplyText(name)));
}

} // namespace tavlo
