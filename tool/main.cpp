// vextril: run by the BBS for one caller; see tool/vextril.h.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "generated/vext_version.h"
#include "platform/console.h"
#include "platform/console_stream.h"
#include "platform/program_args.h"
#include "tool/vextril.h"

namespace {

constexpr char kUsage[] =
    "usage: vextril [USER NAME] LETTER [OPTION ...] [NONVERBOSE]\n"
    "       vextril HELP [CMDINFO | CMDLETTER | LEVELS | MCI | NONVERBOSE | LETTER]\n"
    "       vextril --version | --help\n"
    "Run by the BBS for one caller, in the add-on's directory: the user's handle or\n"
    "real name in square brackets, a command letter and its options. The letters:\n"
    "vextril HELP CMDINFO. The manual: man vextril.\n";

// --version and --help, alone on the line, are answered before anything else; the
// BBS can never pass them (a name begins with '[', help is the word HELP).
bool AnswersInfoOption(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    // Not printf: on DOS it would link the C library's whole formatter.
    const std::string text =
        std::string("vextril ") + vext::kProgramVersion + "\n" + vext::kCopyrightLine + "\n";
    std::fputs(text.c_str(), stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersInfoOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  // P passes bytes through standard input and output unchanged.
  vext::UseBinaryStandardStreams();
  vext::Console console = vext::Console::ForStdout();
  int code;
  try {
    code = vext::RunVextril(vext::ProgramCommandWords(argc, argv), console);
  } catch (const std::bad_alloc&) {
    // DOS's run-time error for an exhausted heap.
    console.Line("Runtime error 203: out of memory");
    code = 203;
  }
  console.Flush();
  return code;
}
