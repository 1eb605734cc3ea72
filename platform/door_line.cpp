#include "platform/door_line.h"

#include <cctype>
#include <vector>

#include "platform/command_words.h"

namespace vext {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool EndsWord(char c) { return IsBlank(c) || c == '<' || c == '>' || c == '|'; }

// The file name of path without its directory and extension, in capitals.
std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  path = path.substr(0, path.find('.'));
  std::string name;
  for (char c : path) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// line less its redirections (<, > and >> with their file names) and everything from
// a pipe on; where quoted says so, those within quotes are text.
std::string WithoutRedirections(std::string_view line, bool quoted) {
  std::string out;
  bool inQuote = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (quoted && c == '"') inQuote = !inQuote;
    if (inQuote || (c != '<' && c != '>' && c != '|')) {
      out += c;
      ++i;
      continue;
    }
    if (c == '|') break;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !EndsWord(line[i])) ++i;
  }
  return out;
}

// The text as DOSBox's COMMAND /C hands it on: a quote that opens a word holds it
// together up to the next quote and both go; a quote inside a word stays.
std::string WithoutQuotes(std::string_view line) {
  std::string out;
  bool inQuote = false, inWord = false;
  for (char c : line) {
    if (inQuote) {
      // The closing quote ends the word: "a b"c is two words there.
      if (c == '"') {
        inQuote = false;
        out += ' ';
      } else {
        out += c;
      }
    } else if (inWord) {
      inWord = c != ' ';
      out += c;
    } else if (c == '"') {
      inQuote = true;
    } else {
      inWord = c != ' ';
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string DoorTail(std::string_view ownTail, std::string_view parentTail,
                     std::string_view programPath) {
  const std::string own(ownTail);
  std::size_t i = 0;
  while (i < parentTail.size() && IsBlank(parentTail[i])) ++i;
  if (parentTail.substr(i, 2) != "/C" && parentTail.substr(i, 2) != "/c") return own;
  i += 2;
  while (i < parentTail.size() && IsBlank(parentTail[i])) ++i;
  const std::size_t nameStart = i;
  while (i < parentTail.size() && !EndsWord(parentTail[i]) && parentTail[i] != '"') ++i;
  const std::string name = BaseName(parentTail.substr(nameStart, i - nameStart));
  if (name.empty() || name != BaseName(programPath)) return own;
  const std::string_view rest = parentTail.substr(i);
  if (rest.find('"') == std::string_view::npos) return own;
  // A shell that kept the quotes gave other words than these (and the same line).
  if (SplitDosWords(WithoutRedirections(WithoutQuotes(rest), false)) != SplitDosWords(own))
    return own;
  return WithoutRedirections(rest, true);
}

}  // namespace vext
