#include "tool/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "platform/record_file.h"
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

// The record given in place of a name: it must be in USERS.DAT and not be deleted. Its
// handle stands for the typed name in the progress lines; the index is not read, so
// a handle that another user also has, or that is another user's real name, still
// names this record.
void TakeGivenUser(RunContext& ctx) {
  const std::int32_t number = ctx.givenUser;
  ctx.Progress("Taking user number " + IntToStr(number) + ", the caller at the node...");
  std::optional<RecordFile> users = RecordFile::TryOpen(ctx.DataDirectory + "USERS.DAT", ctx.U().size,
                                                        RecordFile::Access::ReadOnly);
  if (!users) RaiseFatal(ctx, kUsersDatNotFound);
  if (number > INT16_MAX || number >= users->RecordCount()) RaiseFatal(ctx, kUserDoesNotExist);
  UserRecord record;
  users->Seek(number);
  users->Read(record.data());
  users->Close();
  const ConstRecordView view(record.data(), ctx.U().size);
  if (view.Has(ctx.U().StatusFlags, UserRecord::kDeletedFlag)) RaiseFatal(ctx, kUserDoesNotExist);
  ctx.cmd.UserNum = static_cast<std::int16_t>(number);
  ctx.cmd.UserName = UpperCase(view.Text(ctx.U().Handle));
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

  int n = 0;
  if (ctx.givenUser >= 0) {
    TakeGivenUser(ctx);
  } else {
    // The name word is read even when a lone NONVERBOSE left a word count of 0.
    n = 1;
    if (Word(ctx, n).size() < 3) RaiseFatal(ctx, kInvalidParameters);
    cmd.UserName = UpperCase(GatherUntil(ctx, n, ']'));

    cmd.UserNum = FindUserNumber(ctx, cmd.UserName);
    if (cmd.UserNum == -1) RaiseFatal(ctx, kUserDoesNotExist);
  }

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
