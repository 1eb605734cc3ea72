// vextril --check: the screen check from the command line, its report in the form
// compilers use, so that an editor can jump to each finding.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vext {

// The words after --check: [--quiet] [FILE ...]. Prints one line per finding, the
// lines on what could not be looked at, and a summary (--quiet: the summary alone) to
// out. Returns 0 when there is no fault (notes alone are none), 1 when there are, 2
// for a word it does not take (its usage line on err).
int RunScreenCheck(const std::vector<std::string>& words, std::FILE* out, std::FILE* err);

}  // namespace vext
