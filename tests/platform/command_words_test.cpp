/*
 * Checks how program arguments and raw command text become the words a DOS program would have
 * seen. DosCommandWords starts from an argv whose quotes the shell has already removed and puts
 * quotes back where needed, while SplitDosWords only cuts text at blanks and control bytes.
 */
#include "platform/command_words.h"

#include <gtest/gtest.h>

namespace vext {
namespace {

using Words = std::vector<std::string>;

// An argument that holds a blank or is empty gets quotes and is then cut at its blanks, so "Hi
// there" ends as two words, each with one quote. A bracketed name is cut without quotes, and two
// blanks in a row make no empty word.
TEST(CommandWordsTest, ArgvToDosWords) {
  const struct {
    std::vector<const char*> args;  // argv[1..], as the shell gives them
    Words words;
  } cases[] = {
      {{}, {}},
      {{"[John Smith]", "W", "Hi there"}, {"[John", "Smith]", "W", "\"Hi", "there\""}},
      {{"[Sysop]", "R", "100"}, {"[Sysop]", "R", "100"}},
      // The user kept the quotes himself: not wrapped again.
      {{"[Sysop]", "S", "\"90210\""}, {"[Sysop]", "S", "\"90210\""}},
      {{"[Sysop]", "N", "\"two words\""}, {"[Sysop]", "N", "\"two", "words\""}},
      {{"[Sysop]", "N", ""}, {"[Sysop]", "N", "\"\""}},
      {{"[John  Smith]"}, {"[John", "Smith]"}},
      {{"[A]", "F", "1", "tab\there"}, {"[A]", "F", "1", "\"tab", "here\""}},
      {{"HELP", "P"}, {"HELP", "P"}},
  };
  for (const auto& c : cases) {
    // Stands in the program's place at argv[0], which must not show up among the words.
    std::vector<const char*> argv{"vextril"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(DosCommandWords(static_cast<int>(argv.size()), argv.data()), c.words)
        << "first arg: " << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST(CommandWordsTest, SplitAtControlsAndBlanks) {
  // The literal is in two pieces because "\x01c" would be read as a single hex escape.
  EXPECT_EQ(SplitDosWords("  a\tb\x01" "c  \r\n"), (Words{"a", "b", "c"}));
  EXPECT_EQ(SplitDosWords(""), Words{});
  EXPECT_EQ(SplitDosWords("\x80\xFF"), (Words{"\x80\xFF"}));  // bytes above 127 are characters
}

}  // namespace
}  // namespace vext
