#pragma once
// The summary by name and place of a list's persons, built under the
// progress window: the persons list and the descendant list share it and
// differ only in the builder (their rules for merging rows).

#include "core/shared_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TStringGrid;

// A summary builder as BuildCompressedSummary: the persons' IDs, a reader of
// one person, a step told every 8th index that answers false to cancel, and
// the grid to fill with row 0 left for the headers.
using TSummaryBuilder = std::function<bool(const std::vector<std::string>& ids,
                                           const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                                           const std::function<bool(int32_t index)>& step, TStringGrid& summary)>;

// Builds the summary of the persons through the binding while the progress
// window shows "IBuildCompressedNamesList" with Cancel, then writes the five
// column headers. False when cancelled, when there was nobody, or after a
// failure, which is shown.
bool BuildPersonSummary(const std::vector<std::string>& ids, const TSummaryBuilder& build, TStringGrid& summary);

// The caption of the summary's result window.
std::string PersonSummaryCaption();

} // namespace tavlo
