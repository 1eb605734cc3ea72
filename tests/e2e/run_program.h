// Runs a built program as a shell would: argv as given, a directory of its own,
// standard output and standard error caught apart, no terminal.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vext::test {

struct ProgramResult {
  int code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args in dir, with env added to the environment and standard
// input from stdinFd (from /dev/null when it is -1).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         int stdinFd = -1);

// Every file under dir, relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& dir);

}  // namespace vext::test
