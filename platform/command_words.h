// The DOS command line rebuilt from argv. A POSIX shell has already removed quotes
// and grouped quoted words; the tool's grammar is stated on words as DOS gives them.
#pragma once

#include <string>
#include <vector>

namespace vext {

// Joins parameters that a shell took out of their quotes into one line, with one
// blank between them, putting the quotes back around every one that is empty or holds
// a character 0 to 32, unless it begins with '"' (kept by the user himself) or, where
// keepBracketed says so, with '[' (a bracketed name).
std::string DosCommandTail(const std::vector<std::string>& parameters, bool keepBracketed);

// argv[1..] joined so (bracketed names kept as they are), then split into words at
// every run of characters 0 to 32.
std::vector<std::string> DosCommandWords(int argc, const char* const* argv);

// Splits a command-line text into words at runs of characters 0 to 32.
std::vector<std::string> SplitDosWords(const std::string& line);

// Words as names: a word that begins with '"' is joined with those after it up to one
// that ends with '"' (one blank between them), without the quotes.
std::vector<std::string> UnquotedWords(const std::vector<std::string>& words);

}  // namespace vext
