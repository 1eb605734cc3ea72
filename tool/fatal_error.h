// The tool's numbered fatal errors: the message line is printed by main and the
// number is the exit code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vext {

struct RunContext;

enum FatalCode : std::uint8_t {
  kInvalidParameters = 1,
  kUsersDatNotFound = 2,
  kUserDoesNotExist = 3,
  kRenegadeDatNotFound = 4,
  kStringDatNotFound = 5,
  kVextMciNotFound = 6,
  kVextLevsNotFound = 7,
  kLevelOutOfRange = 8,
  kUsersIdxNotFound = 9,
  kUnknownFormat = 10,
};

class FatalError : public std::runtime_error {
 public:
  FatalError(std::uint8_t code, std::string message)
      : std::runtime_error(message), code_(code), message_(std::move(message)) {}
  std::uint8_t code() const { return code_; }
  // Empty for a code without a message (8).
  const std::string& message() const { return message_; }

 private:
  std::uint8_t code_;
  std::string message_;
};

// Throws the FatalError of code with its message from the table (errors 2, 5 and 9
// put ctx.DataDirectory in front).
[[noreturn]] void RaiseFatal(const RunContext& ctx, std::uint8_t code);

}  // namespace vext
