// The MCI codes by their two letters: for each of the 65,536 letter pairs, the record
// that the halving search over the whole table finds (or none), worked out once when
// the table is read, so every code then costs one index. The answers are the
// halving's own, also for tables that are out of order or hold a code twice.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mci_record.h"

namespace vext {

class CodeTable {
 public:
  static constexpr std::int32_t kNone = -1;

  CodeTable() = default;
  explicit CodeTable(const std::vector<MciRecord>& records);

  // Position of the record for the upper-cased letters a, b, or kNone.
  std::int32_t Find(unsigned char a, unsigned char b) const { return at_[a << 8 | b]; }

 private:
  // The letter pairs in [from, to) reach the search step over positions lo..hi.
  void Fill(const std::vector<MciRecord>& records, std::int32_t lo, std::int32_t hi,
            std::int32_t from, std::int32_t to);
  std::vector<std::int32_t> at_ = std::vector<std::int32_t>(65536, kNone);
};

}  // namespace vext
