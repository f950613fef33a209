/*
 * Does decimal arithmetic on digit texts, digit by digit from the last, so ancestor numbers of any
 * size can be added, doubled, compared and turned into a generation. KekuleGeneration checks its
 * whole input first and then doubles "1" until it is no longer below n.
 */
#include "core/kekule_numbers.h"

#include <algorithm>
#include <stdexcept>

namespace tavlo {

namespace {

int DigitValue(char c)
{
    // Any byte outside '0' to '9', including a sign or a blank, throws.
    if (c < '0' || c > '9')
        throw std::invalid_argument("'" + std::string(1, c) + "' ist keine gültige Ziffer einer Ahnennummer");
    return c - '0';
}

void CheckDigits(std::string_view n)
{
    for (const char c : n)
        DigitValue(c);
}

} // namespace

std::string KekuleAdd(std::string_view a, std::string_view b)
{
    const std::size_t len = std::max(a.size(), b.size());
    // The spare leading digit holds a final carry: "95" plus "7" gives 5+7=12 (write 2, carry 1),
    // then 9+0+1=10 (write 0, carry 1), so "102".
    std::string result(len + 1, '0');
    int carry = 0;
    for (std::size_t k = 0; k < len; ++k) {
        // k counts from the last digit; a missing digit of the shorter text is 0.
        const int da = k < a.size() ? DigitValue(a[a.size() - 1 - k]) : 0;
        const int db = k < b.size() ? DigitValue(b[b.size() - 1 - k]) : 0;
        const int sum = da + db + carry;
        carry = sum / 10;
        result[len - k] = static_cast<char>('0' + sum % 10);
    }
    if (carry > 0) {
        result[0] = static_cast<char>('0' + carry);
        return result;
    }
    // Without a final carry the spare leading zero is dropped.
    return result.substr(1);
}

std::string KekuleDouble(std::string_view n)
{
    std::string result(n.size() + 1, '0');
    int carry = 0;
    for (std::size_t k = 0; k < n.size(); ++k) {
        const int value = DigitValue(n[n.size() - 1 - k]) * 2 + carry;
        carry = value / 10;
        result[n.size() - k] = static_cast<char>('0' + value % 10);
    }
    if (carry > 0) {
        result[0] = static_cast<char>('0' + carry);
        return result;
    }
    return result.substr(1);
}

bool KekuleLess(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

int KekuleGeneration(std::string_view n)
{
    // Checked up front because KekuleLess never looks at digit values; without this a text like
    // "a" would give 4 instead of throwing.
    CheckDigits(n);
    std::string p = "1";
    int count = 0;
    // For n = "5": 1, 2 and 4 are below 5, giving three doublings; 8 stops the loop, so the result
    // is 3.
    while (KekuleLess(p, n)) {
        ++count;
        p = KekuleDouble(p);
    }
    return count;
}

} // namespace tavlo
