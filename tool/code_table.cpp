#include "tool/code_table.h"

#include <algorithm>
#include <new>
#include <string>

namespace vext {

CodeTable::CodeTable(const std::vector<MciRecord>& records)
    : at_(static_cast<std::int32_t*>(std::calloc(65536, sizeof(std::int32_t)))) {
  if (!at_) throw std::bad_alloc();
  Fill(records, 0, static_cast<std::int32_t>(records.size()), 0, 65536);
}

// A pair of letters is a number below 65536. Against a record's Letters, which hold
// zero to two characters, the pairs below some bound compare lower, those from some
// other bound on compare higher, and those between (one pair, or none when the
// Letters are shorter than a code) are equal.
void CodeTable::Fill(const std::vector<MciRecord>& records, std::int32_t lo, std::int32_t hi,
                     std::int32_t from, std::int32_t to) {
  while (from < to) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (lo > hi || mid >= static_cast<std::int32_t>(records.size())) return;  // not found
    const std::string letters = records[mid].Get(MciRecord::Letters);
    std::int32_t lowerEnd = 0;  // pairs below it are lower
    std::int32_t higherFrom = 0;  // pairs from it on are higher
    if (letters.size() == 2) {
      lowerEnd = static_cast<unsigned char>(letters[0]) << 8 | static_cast<unsigned char>(letters[1]);
      higherFrom = lowerEnd + 1;
    } else if (letters.size() == 1) {
      lowerEnd = higherFrom = static_cast<unsigned char>(letters[0]) << 8;
    }
    for (std::int32_t pair = std::max(from, lowerEnd); pair < std::min(to, higherFrom); ++pair)
      at_[pair] = mid + 1;
    // The lower pairs go on to the left half by recursion, the higher ones by the loop.
    if (from < lowerEnd) Fill(records, lo, mid - 1, from, std::min(to, lowerEnd));
    from = std::max(from, higherFrom);
    lo = mid + 1;
  }
}

}  // namespace vext
