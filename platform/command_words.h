// The DOS command line rebuilt from argv. A POSIX shell has already removed quotes
// and grouped quoted words; the tool's grammar is stated on words as DOS gives them.
#pragma once

#include <string>
#include <vector>

namespace vext {

// Joins argv[1..] with one blank, wrapping in double quotes every element that is
// empty or holds a blank (unless it begins with '[' or '"'), then splits into words
// at every run of characters 0 to 32.
std::vector<std::string> DosCommandWords(int argc, const char* const* argv);

// Splits a command-line text into words at runs of characters 0 to 32.
std::vector<std::string> SplitDosWords(const std::string& line);

}  // namespace vext
