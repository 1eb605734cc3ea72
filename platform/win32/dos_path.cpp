#include "platform/dos_path.h"

#include <string>

#include "platform/dos_error.h"
#include "platform/drive_names.h"

namespace vext {

// Windows takes DOS names as they stand: drive letters are real drives and names
// match without regard to case by themselves. "C:RG" is RG in drive C's current
// directory, as on DOS. A drive named in VEXT_DRIVE_X still maps to that directory,
// so a board copied from elsewhere runs where it lies.
std::string HostPath(std::string_view dosPath) { return MapDriveLetter(dosPath); }

int DosCodeForPath(int err, const std::string&) { return DosCodeFromErrno(err); }

}  // namespace vext
