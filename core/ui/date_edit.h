// Colours a date edit field by what its text holds: the window colour for an
// empty field or a full date (which is rewritten as dd.mm.yyyy), yellow for a
// valid partial or qualified date ('1900', 'ABT 01.01.1900'), red for no date.
#pragma once

#include <cstdint>

class QLineEdit;

namespace tavlo {

// 0 empty or a full date, 1 partial or qualified, -1 no date (also for a
// missing field, which is left alone).
int32_t CheckDateEdit(QLineEdit* edit);

} // namespace tavlo
