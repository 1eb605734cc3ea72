// The table by letters against the halving search it stands for, on random tables:
// sorted, unsorted, with codes twice, with Letters of every length and lower case.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tool/code_table.h"

namespace vext::test {
namespace {

// The search as the file search did it: lo 0, hi the number of records, the code
// compared byte by byte (unsigned) with the record's Letters, shorter is lower.
std::int32_t Halving(const std::vector<MciRecord>& records, unsigned char a, unsigned char b) {
  const unsigned char code[2] = {a, b};
  std::int32_t lo = 0;
  std::int32_t hi = static_cast<std::int32_t>(records.size());
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (mid >= static_cast<std::int32_t>(records.size())) break;
    const std::string letters = records[mid].Get(MciRecord::Letters);
    int order = 0;
    for (std::size_t i = 0; i < 2 && order == 0; ++i) {
      if (i >= letters.size()) {
        order = 1;
      } else if (code[i] != static_cast<unsigned char>(letters[i])) {
        order = code[i] < static_cast<unsigned char>(letters[i]) ? -1 : 1;
      }
    }
    if (order > 0) {
      lo = mid + 1;
    } else if (order < 0) {
      hi = mid - 1;
    } else {
      return mid;
    }
  }
  return CodeTable::kNone;
}

TEST(CodeTable, GivesWhatTheHalvingFinds) {
  std::mt19937 random(12);
  // Letters from a small alphabet make equal codes and near misses common.
  const std::string alphabet = "AABBCMZaz@[&\x01\xff";
  for (int round = 0; round < 60; ++round) {
    const std::size_t size = round < 3 ? round : random() % (round < 50 ? 40 : 3000);
    std::vector<MciRecord> records(size);
    for (MciRecord& rec : records) {
      std::string letters;
      const int length = random() % 10 == 0 ? static_cast<int>(random() % 4) : 2;
      for (int i = 0; i < length; ++i) letters += alphabet[random() % alphabet.size()];
      rec.Set(MciRecord::Letters, letters);
      // A length byte beyond the field is read as the field's two characters.
      if (length == 3) rec.bytes[0] = 200;
    }
    if (round % 3 == 0)
      std::sort(records.begin(), records.end(), [](const MciRecord& x, const MciRecord& y) {
        return x.Get(MciRecord::Letters) < y.Get(MciRecord::Letters);
      });
    const CodeTable table(records);
    int mismatches = 0;
    for (int a = 0; a < 256 && mismatches < 5; ++a)
      for (int b = 0; b < 256 && mismatches < 5; ++b)
        if (table.Find(a, b) != Halving(records, a, b)) {
          ++mismatches;
          ADD_FAILURE() << "round " << round << " size " << size << " code " << a << "," << b
                        << ": " << table.Find(a, b) << " != " << Halving(records, a, b);
        }
  }
}

}  // namespace
}  // namespace vext::test
