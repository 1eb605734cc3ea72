// The command line: the input's bytes, split at NUL bytes, are argv words. They are
// rebuilt into the DOS line and split, then taken through the first look, the
// start-up loading and the full parse with its dump, on a small board. No command
// runs, so nothing on the board changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_words.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"
#include "tool/command_line.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/run_context.h"

using namespace vext;

namespace {

test::Board& TheBoard() {
  static std::unique_ptr<test::Board> board = [] {
    auto b = std::make_unique<test::Board>();
    b->AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee").AddUser("A B", "");
    b->Write();
    return b;
  }();
  return *board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TheBoard();
  std::vector<std::string> args{"vextril"};
  std::string word;
  for (std::size_t i = 0; i < size && args.size() < 40; ++i) {
    if (data[i] == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  Console console = Console::Capturing();
  RunContext ctx(console);
  ctx.words = DosCommandWords(static_cast<int>(argv.size()), argv.data());
  for (const std::string& w : ctx.words) {
    fuzz::Check(!w.empty(), "an empty word");
    for (char c : w) fuzz::Check(static_cast<unsigned char>(c) > 32, "a word holds a separator");
  }
  try {
    if (FirstLook(ctx)) return 0;
    LoadSetupAndHostData(ctx);
    FullParse(ctx);
  } catch (const FatalError& e) {
    fuzz::Check(fuzz::KnownExitCode(e.code()), "unknown fatal code");
    return 0;
  } catch (const DosError& e) {
    fuzz::Check(fuzz::KnownExitCode(e.code()), "unknown DOS code");
    return 0;
  }
  fuzz::Check(ctx.wordCount >= 0 && ctx.wordCount <= static_cast<int>(ctx.words.size()),
              "word count outside the words");
  for (const std::string& text : ctx.cmd.MsgStr) fuzz::Check(text.size() <= 255, "option over 255");
  fuzz::Check(ctx.cmd.UserName.size() <= 255, "user name over 255");
  for (std::int32_t n : ctx.cmd.MsgNum) fuzz::Check(n >= 0, "negative option number");
  return 0;
}
