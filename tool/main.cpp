// vextril: run by the BBS for one caller; see tool/vextril.h.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "generated/vext_version.h"
#include "platform/console.h"
#include "platform/console_stream.h"
#include "platform/platform_kind.h"
#include "platform/program_args.h"
#include "tool/check_command.h"
#include "tool/vextril.h"

namespace {

// The usage in the platform's words: DOS writes the program's name in capitals, has
// no manual page, and its options begin with a slash.
std::string Usage() {
  const bool dos = vext::kPlatform == vext::PlatformKind::Dos;
  const std::string name = dos ? "VEXTRIL" : "vextril";
  const char* rest = "The manual: man vextril.";
  if (dos) rest = "README.TXT tells the rest.";
  if (vext::kPlatform == vext::PlatformKind::Windows) rest = "README.md in doc\\ tells the rest.";
  return "usage: " + name + (dos ? " [user name] letter [option ...]" : " [USER NAME] LETTER [OPTION ...]") +
         " [NONVERBOSE]\n"
         "       " + name + " HELP [CMDINFO | CMDLETTER | LEVELS | MCI | NONVERBOSE | " +
         (dos ? "letter" : "LETTER") + "]\n"
         "       " + name + " --check [--quiet] [FILE ...]\n"
         "       " + name + (dos ? " /? | /V" : " --version | --help") + "\n"
         "Run by the BBS for one caller, in the add-on's directory: the user's handle or\n"
         "real name in square brackets, a command letter and its options. The letters:\n" +
         name + " HELP CMDINFO. --check checks the screens named, or every screen the\n"
         "board passes to P, for codes a caller would see wrong.\n" + rest + "\n";
}

bool IsDosOption(const char* arg, char letter) {
  return vext::kPlatform == vext::PlatformKind::Dos && arg[0] == '/' &&
         std::toupper(static_cast<unsigned char>(arg[1])) == letter && arg[2] == '\0';
}

// --version and --help (on DOS also /V and /?), alone on the line, are answered
// before anything else; the BBS can never pass them (a name begins with '[', help
// is the word HELP).
bool AnswersInfoOption(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0 || IsDosOption(argv[1], 'V')) {
    // Not printf: on DOS it would link the C library's whole formatter.
    const std::string text = std::string(vext::kPlatform == vext::PlatformKind::Dos ? "VEXTRIL " : "vextril ") +
                             vext::kProgramVersion + "\n" + vext::kCopyrightLine + "\n";
    std::fputs(text.c_str(), stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--help") == 0 || IsDosOption(argv[1], '?') || IsDosOption(argv[1], 'H')) {
    std::fputs(Usage().c_str(), stdout);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersInfoOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  // The check, like the two above, is a GNU long option, which no DOS door line gives.
  if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) {
    std::vector<std::string> words = vext::ProgramArguments(argc, argv);
    words.erase(words.begin());
    return vext::RunScreenCheck(words, stdout, stderr);
  }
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
