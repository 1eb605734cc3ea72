#include "platform/command_words.h"

namespace vext {

namespace {

// Without the cast, bytes from 128 up would be negative where char is signed and would count as
// separators.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string DosCommandTail(const std::vector<std::string>& parameters, bool keepBracketed) {
  std::string line;
  for (const std::string& p : parameters) {
    if (!line.empty()) line += ' ';
    bool holdsSeparator = false;
    for (char c : p) holdsSeparator = holdsSeparator || IsSeparator(c);
    const bool kept = !p.empty() && (p.front() == '"' || (keepBracketed && p.front() == '['));
    if (p.empty() || (holdsSeparator && !kept)) {
      line += '"';
      line += p;
      line += '"';
    } else {
      line += p;
    }
  }
  return line;
}

std::vector<std::string> DosCommandWords(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return SplitDosWords(DosCommandTail(args, true));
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

std::vector<std::string> UnquotedWords(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  std::string joined;
  bool open = false;
  for (const std::string& word : words) {
    if (!open && !word.empty() && word[0] == '"') {
      joined = word.substr(1);
      open = true;
    } else if (open) {
      joined += " " + word;
    } else {
      out.push_back(word);
      continue;
    }
    if (!joined.empty() && joined.back() == '"') {
      joined.pop_back();
      out.push_back(joined);
      open = false;
    }
  }
  if (open) out.push_back(joined);
  return out;
}

}  // namespace vext
