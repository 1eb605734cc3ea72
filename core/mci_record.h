// VEXTMCI.DAT: the sysop's MCI codes, 14-byte records sorted by Letters without
// duplicates. The operations open the file by its bare name in the current
// directory, do one step and close it again.
#pragma once

#include <cstdint>

#include "core/fixed_record.h"

namespace vext {

struct MciRecord : FixedRecord<14> {
  static constexpr TextField Letters{0, 2};
  static constexpr Int16Field ItemNumber{3};
  static constexpr TextField FileBaseName{5, 8};
};

// Reads the record at position into rec when the position lies before the end of the
// file; returns whether it did (rec keeps what it held otherwise).
bool ReadMciRecord(std::int16_t position, MciRecord& rec);
void WriteMciRecord(std::int16_t position, const MciRecord& rec);
// Puts rec at its place in the order (replacing a record with equal Letters) through
// MCITEMP.!!!; returns its position and keeps mciCount in step.
std::int16_t InsertMciRecord(const MciRecord& rec, std::int16_t& mciCount);
// Removes the record at position through VEXTMCI.!!!; mciCount drops by one.
void DeleteMciRecord(std::int16_t position, std::int16_t& mciCount);

}  // namespace vext
