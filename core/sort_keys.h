// German letters in file names, message keys and sort orders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// A form of the text made only of ASCII letters, digits and "_", for the
// names of HTML pages and pictures: "." and " " become "_", umlauts and "ß"
// become "_ae_", "_Ue_", "_ss_" ..., every other byte is dropped.
// 'Müller, Hans.jpg' -> 'M_ue_ller_Hans_jpg'.
std::string EscapeUmlautsForFileName(std::string_view text);

// The decimal sum of the bytes of EscapeUmlautsForFileName(text), so texts
// that differ only in dropped bytes share it; "0" for the empty text. The
// message box keys "don't show again" entries by it.
std::string TextChecksum(std::string_view text);

// Turns the text into its sort key for the given order (callers pass the
// setting SortSchema):
//   0  Ä Ö Ü ä ö ü ß -> A O U a o u ss
//   1  Ä Ö Ü ä ö ü ß -> AE OE UE ae oe ue ss
//   2  Ä Ö Ü ä ö ü   -> AÄ OÖ UÜ aä oö uü, ß stays
//   any other value: the seven letters are removed.
// Under every order but 2, each replaced letter keeps at most 1024
// characters of the text behind it; longer texts lose their end.
void FoldUmlauts(std::string& text, int32_t mode);

// Sorts the list in place by the keys of FoldUmlauts under the current
// SortSchema (read at every comparison), comparing the keys byte by byte, so
// 'Z' sorts before 'a'. The sort is a plain quicksort: entries with equal
// keys end up in the order the exchanges leave them.
void SortStringListGerman(std::vector<std::string>& list);

// The schema argument of the German order that stands for the setting
// SortSchema, read at the call.
inline constexpr int32_t kSortSchemaOfSettings = -1000;

// The key of the German order with letter case ignored, as the sorted list
// boxes show their entries whatever the machine's locale: FoldUmlauts under
// the given schema (by default the current SortSchema), then upper-cased.
// Keys compare byte by byte. A window whose stored positions must name the
// same entries on every installation passes a fixed schema.
std::string GermanCaseIgnoringKey(std::string_view text, int32_t schema = kSortSchemaOfSettings);
// < 0, 0 or > 0 as a comes before, with or after b in that order.
int CompareTextGerman(std::string_view a, std::string_view b, int32_t schema = kSortSchemaOfSettings);
// Sorts the list in that order; entries with equal keys keep their order.
void SortTextsGerman(std::vector<std::string>& list, int32_t schema = kSortSchemaOfSettings);

} // namespace tavlo
