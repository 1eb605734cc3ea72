// VEXTDATA.DAT: the add-on's setup, one record of 349 bytes in the add-on's
// directory. Bytes the system does not interpret are preserved on rewrite.
#pragma once

#include <string>

#include "core/fixed_record.h"

namespace vext {

struct SetupRecord : FixedRecord<349> {
  static constexpr TextField BbsMainDir{0, 50};
  static constexpr Int16Field MciCount{82};
  static constexpr Int16Field LevelCount{84};
};

// "C:\RG\", zero counts, every other byte 0.
SetupRecord DefaultSetupRecord();

// Opens name as a file of 349-byte records (creating it with the defaults when it
// cannot be opened) and reads record 0. Failures throw DosError (100 when shorter).
SetupRecord LoadSetupFile(const std::string& dosName);
// Writes record 0 of the existing file.
void SaveSetupFile(const std::string& dosName, const SetupRecord& setup);

}  // namespace vext
