// Names with drive letters, as DOS and Windows take them ("C:\RG\DATA\", "C:RG",
// "\RG"): the VEXT_DRIVE_X mapping of both, and DOS's rules for a relative name.
#pragma once

#include <string>
#include <string_view>

namespace vext {

// dosPath with '/' as '\'; where it begins with a drive X: named in VEXT_DRIVE_X,
// that drive is the directory the variable holds. "C:RG" (RG in drive C's current
// directory) stays as it is. A name holding a NUL byte gives "", which no file has.
std::string MapDriveLetter(std::string_view dosPath);

// The name that reaches what name reaches when directory ("C:\VEXT", "C:\") is the
// current drive and directory: relative names and "\RG" of that drive are joined to
// it; full names, names of other drives, "\\server" names and "" stay as they are,
// and so does everything when directory is "".
std::string InDirectory(std::string_view name, std::string_view directory);

}  // namespace vext
