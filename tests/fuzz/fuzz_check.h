// What the fuzz targets share: a failed check prints its reason and aborts, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vext::fuzz {

[[noreturn]] inline void Fail(const std::string& why) {
  std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
  std::abort();
}

inline void Check(bool ok, const std::string& why) {
  if (!ok) Fail(why);
}

// Exit codes the tool may give: success, its fatal errors, the DOS errors.
inline bool KnownExitCode(int code) {
  switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 10: case 25: case 100: case 101: case 103:
      return true;
    default:
      return false;
  }
}

}  // namespace vext::fuzz
