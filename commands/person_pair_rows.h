// The rows of the person-pair list without any widget: what each row of the
// three merge tabs (or of the duplicate tab) shows and which action it
// offers first, the merge table built from the chosen actions, and the
// lookup through which the library asks for that table while it merges.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// The actions of a merge row, as the library takes them.
enum TMergeAction : int32_t { maMerge = 0, maNew = 1, maReject = 2 };

enum class TPairRowKind { New, Similar, Known, SameDB };

struct TPairRow {
    TPairRowKind Kind = TPairRowKind::New;
    // The target person (0 on a new-person row) and the other person; in a
    // duplicate list both are persons of the one data space.
    int32_t TargetID = 0;
    std::string TargetCaption;
    int32_t OtherID = 0;
    std::string OtherCaption;
    std::string TimeStampCode;
    // The reason a known row shows (empty on the other rows).
    std::string Reason;
    // What differs between the two persons of a similar or known row, in
    // the user's words (empty on the other rows and where nothing differs).
    std::string Differences;
    // The actions the row offers, the first shown first, and the chosen one.
    std::vector<TMergeAction> Actions;
    TMergeAction Action = maMerge;
};

// The translated texts the rows need.
struct TPairRowTexts {
    std::string TargetDisplayName;
    std::string OtherDisplayName;
    std::string NoTimeStamp = "Kein Zeitstempel gefunden.";
    std::string TimeStampOnlyIn = "Zeitstempel nur in \"%s\" gefunden.";
    std::string TimeStampYounger = "Zeitstempel in \"%s\" ist jünger.";
    std::string TimeStampEqual = "Zeitstempel ist gleich.";
    // The words of the differences: (key, German text) to the text shown;
    // empty: the German text.
    std::function<std::string(const char* key, const char* defaultText)> Translate;
};

// The differences of a pair line (PersonDifferences) in the user's words:
// "Unterschiede: Geburt 12.04.1827 / 14.04.1827; nur in "Familie": Quellenangabe".
std::string DifferencesText(const std::string& differences, const TPairRowTexts& texts);

struct TPairRows {
    std::vector<TPairRow> New;
    std::vector<TPairRow> Similar;
    std::vector<TPairRow> Known; // the known pairs, or the pairs of a duplicate list
};

// The rows of the comparison's TAB-separated lines; a field that is no
// number gives ID 0.
TPairRows BuildPairRows(const std::vector<std::string>& known, const std::vector<std::string>& similar,
                        const std::vector<std::string>& added, bool sameDB, const TPairRowTexts& texts);

// The merge table in the window's row order (new, similar, known): the other
// person, the person it is matched with (its own ID on a new row) and the
// chosen action.
std::vector<TTagArray> MergeTable(const TPairRows& rows);

// The program-wide merge table; filled only while the merge of the pair list
// runs.
extern std::vector<TTagArray> MergeActions;

// The library's question for one person of the other data space: the first
// row of MergeActions with that ID sets matched and gives its action; -1
// (matched untouched) when there is none.
int32_t MergeActionLookup(int32_t persId, int32_t* matched);

} // namespace tavlo
