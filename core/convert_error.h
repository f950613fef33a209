// The error a text-to-value conversion raises when the text does not hold a
// value of the wanted kind (a date, a number). Callers that can recover catch
// it; the message is in the program's own words.
#pragma once

#include <stdexcept>
#include <string>

namespace tavlo {

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tavlo
