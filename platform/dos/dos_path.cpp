// DOS takes DOS names: drive letters are its own, and it matches names without regard
// to case itself. A drive named in VEXT_DRIVE_X still maps to that directory.
#include "platform/dos_path.h"

#include <utility>

#include "platform/dos/base_path.h"
#include "platform/dos_error.h"
#include "platform/drive_names.h"

namespace vext {

namespace {

std::string& Base() {
  static std::string base;
  return base;
}

}  // namespace

namespace dos {

void SetBaseDirectory(std::string directory) { Base() = std::move(directory); }
const std::string& BaseDirectory() { return Base(); }

}  // namespace dos

std::string HostPath(std::string_view dosPath) {
  return InDirectory(MapDriveLetter(dosPath), Base());
}

int DosCodeForPath(int err, const std::string&) { return DosCodeFromErrno(err); }

}  // namespace vext
