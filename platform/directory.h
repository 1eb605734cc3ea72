// Directories and the PATH variable, for the editor's search for RENEGADE.DAT.
#pragma once

#include <string>
#include <vector>

namespace vext {

// The current directory as a native path, without a trailing '/' except for "/".
std::string CurrentDirectory();
// Makes dosPath (through HostPath) the current directory; false when it fails.
bool ChangeDirectory(const std::string& dosPath);
// True when the directory holds an entry whose name matches fileName in any case.
bool DirectoryHasFile(const std::string& dosDirectory, const std::string& fileName);
// Whether a native path names an entry as spelled (no case matching, no drive mapping).
bool HostPathExists(const std::string& hostPath);
// The entry names of a native directory in directory order, without "." and "..";
// empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& hostDirectory);
// The platform's PATH separator (':' on POSIX).
char PathListSeparator();
// Splits a PATH value at the separator; empty entries are kept as empty strings.
std::vector<std::string> SplitPathList(const std::string& path);

}  // namespace vext
