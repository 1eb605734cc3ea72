#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/mci_record.h"
#include "tool/code_table.h"
#include "tool/run_context.h"

namespace vext {

// Finds the code (its first two characters, already upper-cased) in the MCI table and
// gives its text; false when it is not defined. FatalError 6 when VEXTMCI.DAT cannot
// be opened.
bool LookupMci(RunContext& ctx, std::string_view code, std::string& text);
// One level of expansion of every code in input; the result holds at most 255
// characters. readAnswerFile tells whether an answer file was read for it.
std::string ExpandString(RunContext& ctx, std::string_view input);
std::string ExpandString(RunContext& ctx, std::string_view input, bool& readAnswerFile);
// Every code replaced by its value expanded once more, as in a file that P copies;
// the result holds at most 255 characters.
std::string ExpandTwice(RunContext& ctx, std::string_view input);

// The MCI table in memory, read at the first code met: the whole records of the file.
const std::vector<MciRecord>& MciTable(RunContext& ctx);
// The table's codes by their letters (read with the table).
const CodeTable& Codes(RunContext& ctx);

// The values of the codes met within one text or file. Each item's value, and its
// expansion one level further, is worked out once and kept; a value for which an
// answer file was read is not kept.
class CodeValues {
 public:
  explicit CodeValues(RunContext& ctx) : ctx_(ctx) {}

  // What a code met in a file writes: text[0, length), followed by kSlack readable
  // bytes. When reusable (the same code writes the same for the rest of the call),
  // the text stays at arena() + offset.
  struct InFile {
    const char* text;
    std::uint32_t offset;
    std::uint8_t length;
    bool found;
    bool reusable;
  };
  // used: the characters an enclosing text already holds, whose 255-character cut
  // then also bounds the answer files read for the value (0 in a file).
  InFile ForFile(unsigned char a, unsigned char b, std::size_t used = 0);
  // Every text in it is followed by at least kSlack readable bytes.
  const char* arena() const { return arena_.data(); }
  static constexpr std::size_t kSlack = 32;

  // One level of expansion, cut at 255 characters; no answer file is read for a code
  // that lies at or past 255 - used.
  std::string ExpandOnce(std::string_view input, bool& readAnswerFile, std::size_t used = 0);

 private:
  static constexpr int kOtherItems = 601;  // the slot of every item outside 0..600
  static int SlotOf(int item) { return item >= 0 && item <= 600 ? item : kOtherItems; }
  // The code's own value (one level); readAnswerFile set when a file was read for it.
  const std::string& Value(const MciRecord& rec, bool& readAnswerFile);
  std::uint32_t Keep(std::string_view text);

  RunContext& ctx_;
  std::vector<std::string> values_ = std::vector<std::string>(kOtherItems + 1);
  std::vector<bool> haveValue_ = std::vector<bool>(kOtherItems + 1, false);
  std::vector<std::int32_t> inFileAt_ = std::vector<std::int32_t>(kOtherItems + 1, -1);
  std::string answer_;  // the last answer-file value
  std::string once_;    // the last text that is not kept, and kSlack bytes
  std::string arena_;
  std::size_t used_ = 0;  // arena_ holds kSlack bytes more
};

}  // namespace vext
