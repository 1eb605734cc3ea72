// DOS names on a POSIX file system. Host files hold DOS paths ("C:\RG\DATA\"); every
// file name the programs use passes through HostPath before it reaches the OS.
#pragma once

#include <string>
#include <string_view>

namespace vext {

// Turns a DOS or native path into a host path:
//  - backslashes become '/';
//  - a drive prefix "X:" maps to the directory in VEXT_DRIVE_X (letter upper-cased),
//    or to "/" when that variable is unset;
//  - every existing component is matched without regard to case (an exact match
//    first, else the first case-insensitive match in directory order); a component
//    that does not exist keeps the spelling given, so a file being created reuses an
//    existing case variant of its name or takes the name as given.
// Relative names stay relative to the current directory. A name holding a NUL byte
// gives "", which no file has.
std::string HostPath(std::string_view dosPath);

// The DOS error number for a failed open or create of hostPath with errno err: as
// DOS, a missing directory on the way is 3 (path not found), a missing file 2.
int DosCodeForPath(int err, const std::string& hostPath);

}  // namespace vext
