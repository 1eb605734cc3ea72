// The words this program was started with, as DOS would give them to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vext {

// POSIX: argv rebuilt into the DOS line (DosCommandWords). Windows: the line the
// program was started with, whole from GetCommandLineW, without the program's name,
// split at characters 0 to 32; quotes stay in the words, as on DOS. DOS: the command
// tail so split, or the line that DOSBox's COMMAND /C took its quotes from
// (DoorTail); and, where DOS's current directory holds no VEXTDATA.DAT (a door starts
// in the host's directory), relative names lead from then on to argv[0]'s directory.
std::vector<std::string> ProgramCommandWords(int argc, const char* const* argv);
// The arguments after the program's name as names: POSIX: argv as it stands. Windows
// and DOS: the words of the line, a quoted one without its quotes (UnquotedWords).
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

#ifdef _WIN32
// The text after the program's name in a Windows command line, as CP437 bytes. The
// name ends as Windows ends it: at the closing quote when it begins with one,
// else at the first blank or tab.
std::string CommandTail(std::wstring_view commandLine);
#endif

}  // namespace vext
