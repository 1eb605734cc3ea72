// Which generation of the host a board is, told from its files alone: RENEGADE.DAT's
// size first, and for the one size two generations share, the size and the first
// records of USERS.DAT. Nothing is opened for writing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/host_format.h"

namespace vext {

struct HostDetection {
  enum class Result : std::uint8_t {
    Known,     // format is set
    Missing,   // RENEGADE.DAT cannot be opened
    TooShort,  // shorter than any generation's record: a read past its end
    Unknown,   // a size of no generation, or user records of no certain size
  };
  Result result = Result::Missing;
  std::int64_t systemSize = 0;
  const HostFormat* format = nullptr;
};

// Looks at mainDir + "RENEGADE.DAT" and, where needed, the USERS.DAT it names.
HostDetection DetectHost(const std::string& mainDir);
// The user-record size of a USERS.DAT beside a 9471-byte RENEGADE.DAT: 1567 or 512,
// or 0 when it cannot be told for certain. size is the file's size; record(n, r) gives
// the bytes of record n of r bytes (empty when the file does not hold it whole).
using RecordReader = std::function<std::string(std::int64_t n, std::size_t recordSize)>;
std::size_t UserRecordSizeFor9471(std::int64_t size, const RecordReader& record);
// The line a board of unknown format is refused with.
std::string UnknownFormatLine(const std::string& mainDir, std::int64_t systemSize);

}  // namespace vext
