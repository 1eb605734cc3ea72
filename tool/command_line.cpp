#include "tool/command_line.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "tool/fatal_error.h"
#include "tool/help.h"
#include "tool/loading.h"
#include "tool/user_lookup.h"

namespace vext {

namespace {

// Words are numbered from 1, as the grammar counts them.
const std::string& Word(const RunContext& ctx, int n) {
  return ctx.words[static_cast<std::size_t>(n - 1)];
}

bool EndsWith(const std::string& text, char c) { return !text.empty() && text.back() == c; }

// Gathers words from n on until the text ends with close, which is dropped; the
// first character of word n (the opening bracket or quote) is dropped too. n is left
// on the last word taken. Error 1 when the word count is reached first.
std::string GatherUntil(const RunContext& ctx, int& n, char close) {
  std::string text = Word(ctx, n).substr(1);
  while (!EndsWith(text, close)) {
    if (++n > ctx.wordCount) RaiseFatal(ctx, kInvalidParameters);
    text += ' ';
    text += Word(ctx, n);
  }
  text.pop_back();
  return CutTo255(text);
}

// A word that is wholly a decimal number in 0..2147483647 gives its value; any other
// word gives 0.
std::int32_t OptionNumberValue(const std::string& word) {
  std::int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(value);
}

void PrintDump(RunContext& ctx) {
  Console& out = ctx.console;
  const CommandLine& cmd = ctx.cmd;
  out.Line("Commandline Information:   ");
  out.Line(" UserName  : " + ctx.UserView().Text(ctx.U().Handle));
  out.Line(" UserNum   : " + IntToStr(cmd.UserNum));
  out.Line(std::string(" MethodChar: ") + cmd.MethodChar);
  for (int k = 1; k <= 10; ++k) {
    const std::string& text = cmd.MsgStr[k - 1];
    std::int32_t number = cmd.MsgNum[k - 1];
    if (!text.empty())
      out.Line(" MsgStr[" + IntToStr(k) + "] : " + text);
    else if (number != 0)
      out.Line(" MsgNum[" + IntToStr(k) + "] : " + IntToStr(number));
  }
}

}  // namespace

bool FirstLook(RunContext& ctx) {
  const std::vector<std::string>& words = ctx.words;
  if (words.empty()) {
    ShowHelp(ctx);
    return true;
  }
  std::string first = UpperCase(words.front());
  if (first == "HELP" || first == "?") {
    ShowHelp(ctx);
    return true;
  }
  ctx.Verbose = true;
  ctx.wordCount = static_cast<int>(words.size());
  if (UpperCase(words.back()) == "NONVERBOSE") {
    ctx.Verbose = false;
    --ctx.wordCount;
  }
  ctx.cmd = CommandLine{};
  return false;
}

void FullParse(RunContext& ctx) {
  CommandLine& cmd = ctx.cmd;

  // The name word is read even when a lone NONVERBOSE left a word count of 0.
  int n = 1;
  if (Word(ctx, n).size() < 3) RaiseFatal(ctx, kInvalidParameters);
  cmd.UserName = UpperCase(GatherUntil(ctx, n, ']'));

  cmd.UserNum = FindUserNumber(ctx, cmd.UserName);
  if (cmd.UserNum == -1) RaiseFatal(ctx, kUserDoesNotExist);

  if (++n > ctx.wordCount) RaiseFatal(ctx, kInvalidParameters);
  const std::string& method = Word(ctx, n);
  cmd.MethodChar = method.empty() ? ' ' : UpperCase(method.substr(0, 1))[0];
  // After the method char: it decides whether the record is locked.
  ReadCurrentUser(ctx);

  for (int position = 0; position < 10 && n < ctx.wordCount; ++position) {
    const std::string& word = Word(ctx, ++n);
    if (!word.empty() && word[0] == '"')
      cmd.MsgStr[position] = GatherUntil(ctx, n, '"');
    else if (!word.empty() && word[0] >= '0' && word[0] <= '9')
      cmd.MsgNum[position] = OptionNumberValue(word);
    else
      cmd.MsgStr[position] = CutTo255(word);
  }

  if (ctx.Verbose) PrintDump(ctx);
}

}  // namespace vext
