// The MCI codes by their two letters: for each of the 65,536 letter pairs, the record
// that the halving search over the whole table finds (or none), worked out once when
// the table is read, so every code then costs one index. The answers are the
// halving's own, also for tables that are out of order or hold a code twice.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/mci_record.h"

namespace vext {

class CodeTable {
 public:
  static constexpr std::int32_t kNone = -1;

  explicit CodeTable(const std::vector<MciRecord>& records);

  // Position of the record for the upper-cased letters a, b, or kNone.
  std::int32_t Find(unsigned char a, unsigned char b) const { return at_[a << 8 | b] - 1; }

 private:
  // The letter pairs in [from, to) reach the search step over positions lo..hi.
  void Fill(const std::vector<MciRecord>& records, std::int32_t lo, std::int32_t hi,
            std::int32_t from, std::int32_t to);
  struct Free {
    void operator()(std::int32_t* p) const { std::free(p); }
  };
  // Position + 1 by letter pair, 0 for none: zeroed pages from the system, touched
  // only where codes are.
  std::unique_ptr<std::int32_t[], Free> at_;
};

}  // namespace vext
