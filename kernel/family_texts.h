// Readable German texts about a person and the person's families: the family
// summary shown as a list's hint, the life events with their marks, and the
// couple line of the extended descendant list.
#pragma once

#include "core/shared_records.h"

#include <cstdint>
#include <string>

class QWidget;

namespace tavlo {

// The multi-line family summary of the person: parents, the person, every
// partner with marriage and divorce dates and the children of that family.
std::string BuildFamilySummaryText(int32_t persId);
// The list windows' form: the person is the control's "Tag" property; the
// summary becomes its tool tip.
void BuildFamilySummaryText(QWidget* control);

// Birth, baptism, death and burial with their marks on one line.
std::string EventMarksText(const TPersRec& person);

// The couple line: each partner with the parents and the events, then the
// marriage and divorce. Every number may be 0 (absent).
std::string DescendantLineText(int32_t womanId, int32_t manId, int32_t famId);
// One person of a family, as the woman or as the man.
std::string DescendantLineTextOfWoman(int32_t womanId, int32_t famId);
std::string DescendantLineTextOfMan(int32_t manId, int32_t famId);

} // namespace tavlo
