// The searches of the "Suche" menu over every person of the open data space:
// the full text, the criteria of the person search dialog, the persons with
// regular or confidential descriptions and the zeniths. Each fills
// FoundPersons and ends with the result display (views/lists/
// search_result_display.h). The main window's handlers guard them and ask
// the user first; these functions only search.
#pragma once

#include "core/full_text_match.h"
#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tavlo {

// What the searches tell the progress window and ask it. The program's
// progress window stands behind the default; tests give their own.
class TSearchProgress {
public:
    virtual ~TSearchProgress() = default;
    virtual void Start(const std::string& action, int32_t maximum);
    virtual void SetAction(const std::string& action);
    virtual void SetPosition(int32_t position);
    virtual bool MayGoOn();
    virtual void Close();
};

// Decimal person IDs in text order ("10" before "9"), each once.
using TFoundIdList = std::set<std::string>;

// Persons ordered by name: surname and given names cut together to 255
// bytes, the sortable birth date, a tab and the ID; German order with case
// ignored, equal entries once.
struct TCandidateLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using TCandidateList = std::set<std::string, TCandidateLess>;
std::string CandidateEntry(const TPersRec& person);
// The ID after the tab; 0 when it is no number.
int32_t CandidateID(const std::string& entry);

// Empties FoundPersons and fills it with the persons of the list, in order,
// as GetPersByID reads them (a person that cannot be read is left out).
void FillFoundPersonsFromIds(const TFoundIdList& ids);
void FillFoundPersonsFromCandidates(const std::vector<std::string>& candidates);

// The full-text search: text as typed; without matchCase both sides are
// upper-cased. An empty text finds nothing. Shows the result.
void FullTextSearch(const std::string& text, bool matchCase, TSearchProgress* progress = nullptr);

// The detail search with the dialog's test per person. Shows the result.
void DetailSearch(const std::function<bool(const TPersRec&)>& personMatches,
                  TSearchProgress* progress = nullptr);

// The persons with a description of their own or on a family where they
// are a partner: the data space's notes, or (confidential) SECRETS.INI.
// Cancel shows nothing. Shows the result.
void DescriptionSearch(bool confidential, TSearchProgress* progress = nullptr);

// The persons without parents whose partners have none either, one per
// couple. Cancel shows nothing. Shows the result.
void ZenithSearch(TSearchProgress* progress = nullptr);

} // namespace tavlo
