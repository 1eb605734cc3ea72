// The host's prompt strings where it keeps them in language files instead of
// STRING.DAT: pairs of an index file (...PR.DAT, 8 bytes a string: 1-based position
// and total length in the text file) and a text file (...TX.DAT, the strings' lines
// as Pascal short strings). Older hosts split them over several pairs; newer ones
// merged them into RGLNGPR.DAT / RGLNGTX.DAT with the old numbers in fixed ranges.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vext {

constexpr int kFirstPromptItem = 74;
constexpr int kLastPromptItem = 129;
using PromptTexts = std::array<std::string, kLastPromptItem - kFirstPromptItem + 1>;

// The lines of string n of one index/text pair (as loaded bytes); nullopt for a
// string the files do not hold, or whose index entry or lines run past the end.
std::optional<std::vector<std::string>> LanguageStringLines(const std::string& index,
                                                            const std::string& text, int n);
// The string as the host uses it as a value: its last line without a final '@'.
std::string LanguageValue(const std::vector<std::string>& lines);

// Where the string that gives prompt item's value lies: the pair's stem ("RGLNG",
// "RGMAIN", "RGNOTE") and the string's number, in the merged or the split layout;
// nullopt for items without a string of their own (the logon notes, the quote
// headers). Used to write sample boards.
struct LanguagePlace {
  const char* stem;
  int number;
};
std::optional<LanguagePlace> LanguagePlaceOf(int item, bool merged);

// Items 74..129 from the language files in dir (a DOS directory prefix). A missing or
// damaged file, or an item the files have no string for, gives the empty text.
PromptTexts ReadLanguagePrompts(const std::string& dir);

}  // namespace vext
