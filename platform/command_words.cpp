#include "platform/command_words.h"

namespace vext {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::vector<std::string> DosCommandWords(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    if (i > 1) line += ' ';
    bool holdsSeparator = false;
    for (char c : arg) holdsSeparator = holdsSeparator || IsSeparator(c);
    // The shell grouped this element from a quoted text: put the quotes back, unless
    // it is a bracketed name or the user already kept the quote himself.
    const bool wrap =
        arg.empty() || (holdsSeparator && arg.front() != '[' && arg.front() != '"');
    if (wrap) {
      line += '"';
      line += arg;
      line += '"';
    } else {
      line += arg;
    }
  }
  return SplitDosWords(line);
}

std::vector<std::string> SplitDosWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > start) words.emplace_back(line, start, i - start);
  }
  return words;
}

}  // namespace vext
