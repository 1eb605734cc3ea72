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

// name made to lead where it would lead with directory ("C:\VEXT", "C:\") as DOS's
// current drive and directory: a relative name, and a name of that drive without its
// full path ("C:A.TXT", "\RG\A.TXT"), is joined to it; full names, names on other
// drives, "\\server" names and "" stay as they are, and so does every name when
// directory is "".
std::string InDirectory(std::string_view name, std::string_view directory);

}  // namespace vext
