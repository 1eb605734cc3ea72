// Where the DOS programs' relative names lead. DOS has one current directory for all
// its programs, so a program that wants its files elsewhere names them in full
// rather than change it: the host that started it keeps its own.
#pragma once

#include <string>

namespace vext::dos {

// The directory ("C:\VEXT") that HostPath joins every relative name to, and "\RG" to
// its drive; "" (the default) leaves them to DOS's current drive and directory.
void SetBaseDirectory(std::string directory);
const std::string& BaseDirectory();

}  // namespace vext::dos
