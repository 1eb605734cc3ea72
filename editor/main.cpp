// vextcfg: the sysop's configuration editor, in the terminal it is started from.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "editor/setup_loading.h"
#include "generated/vext_version.h"
#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/platform_kind.h"
#include "platform/terminal/terminal.h"

using namespace vext;

namespace {

// What the command line says, and what the sysop is told, in the platform's words:
// DOS has no terminal and no manual page, and its options begin with a slash.
struct ProgramWords {
  const char* usage;
  const char* help;
  const char* version;  // the program's name in the version line
};

constexpr ProgramWords Words() {
  switch (kPlatform) {
    case PlatformKind::Dos:
      return {"usage: VEXTCFG [directory | /? | /V]\n",
              "usage: VEXTCFG [directory | /? | /V]\n"
              "VEXTCFG is the sysop's editor for Vextril's setup, MCI codes and levels.\n"
              "Start it in the add-on's directory, such as C:\\VEXT. The directory named\n"
              "after it is the host's main directory, the one that holds RENEGADE.DAT (such\n"
              "as C:\\RENEGADE): needed when VEXTCFG cannot find it itself, and kept.\n"
              "/? shows this text, /V the version. README.TXT tells the rest.\n",
              "VEXTCFG"};
    case PlatformKind::Windows:
      return {"usage: vextcfg [DIRECTORY | --version | --help]\n",
              "usage: vextcfg [DIRECTORY | --version | --help]\n"
              "The sysop's full-screen editor for Vextril's setup, MCI codes and levels. Start\n"
              "it in the add-on's directory, in a console window of at least 80x25. DIRECTORY\n"
              "is the host's main directory, the one that holds RENEGADE.DAT: needed when\n"
              "vextcfg cannot find it itself, and kept. README.md in doc\\ tells the rest.\n",
              "vextcfg"};
    case PlatformKind::Posix:
      break;
  }
  return {"usage: vextcfg [DIRECTORY | --version | --help]\n",
          "usage: vextcfg [DIRECTORY | --version | --help]\n"
          "The sysop's full-screen editor for Vextril's setup, MCI codes and levels. Start\n"
          "it in the add-on's directory, in a terminal of at least 80x25. DIRECTORY is the\n"
          "host's main directory, the one that holds RENEGADE.DAT: needed when vextcfg\n"
          "cannot find it itself, and kept. The manual: man vextcfg.\n",
          "vextcfg"};
}

bool IsOption(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

// DOS's forms of the two options, in either case, beside the long ones.
bool IsHelp(const char* arg) {
  return IsOption(arg, "--help") ||
         (kPlatform == PlatformKind::Dos && (IsOption(arg, "/?") || UpperCase(arg) == "/H"));
}
bool IsVersion(const char* arg) {
  return IsOption(arg, "--version") || (kPlatform == PlatformKind::Dos && UpperCase(arg) == "/V");
}
// What is neither an option nor a name: an unknown option, or nothing at all.
bool IsNoDirectory(const char* arg) {
  return arg[0] == '\0' || arg[0] == '-' || (kPlatform == PlatformKind::Dos && arg[0] == '/');
}

// The command line is settled before any file or the terminal is touched: no
// arguments runs the editor, --version or --help alone answers and ends, one other
// word is the host's main directory, checked at once; anything else is refused.
// Returns the exit code when the run ends here, else -1.
int AnswerCommandLine(int argc, char** argv, std::string& mainDir) {
  if (argc <= 1) return -1;
  const ProgramWords words = Words();
  if (argc == 2 && IsVersion(argv[1])) {
    // Not printf: on DOS it would link the C library's whole formatter.
    const std::string text =
        std::string(words.version) + " " + kProgramVersion + "\n" + kCopyrightLine + "\n";
    std::fputs(text.c_str(), stdout);
  } else if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(words.help, stdout);
  } else if (argc == 2 && !IsNoDirectory(argv[1])) {
    std::string refusal;
    mainDir = CheckMainDirArgument(argv[1], refusal);
    if (!mainDir.empty()) return -1;
    WriteToStream(stderr, Cp437StringToUtf8(refusal) + "\n");
    return kDosFileNotFound;
  } else {
    std::fputs(words.usage, stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Every line vextcfg prints goes through the glyph table: a file or terminal name
// that holds control bytes must not retitle or recolour the sysop's terminal. The
// console's stream shows the glyphs as the platform's console does.
void PrintLine(std::FILE* out, std::string_view text) {
  WriteToStream(out, Cp437StringToUtf8(text) + "\n");
}

// One editor per directory: two would write over each other's MCI and level files.
// The hold lasts as long as hold does; false, the line printed, when another editor
// has the directory.
bool HoldThisDirectory(std::optional<DirectoryLock>& hold) {
  hold = DirectoryLock::TryHold(".");
  if (hold) return true;
  PrintLine(stderr, "vextcfg is already running in this directory.");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mainDir;
  if (int code = AnswerCommandLine(argc, argv, mainDir); code >= 0) return code;
  std::optional<DirectoryLock> directory;
  if (!HoldThisDirectory(directory)) return 1;
  std::string message;
  std::unique_ptr<TerminalSession> terminal = StartTerminal(&message);
  if (!terminal) {
    PrintLine(stderr, message);
    return kTerminalUnusableExitCode;
  }
  EditorContext ctx;
  ctx.givenMainDir = mainDir;
  ctx.screen.keyboard = terminal.get();
  ctx.screen.display = terminal.get();
  ctx.screen.speaker = terminal.get();
  try {
    RunEditor(ctx);
  } catch (const HostNotFound& e) {
    terminal->End();
    for (const std::string& line : HostNotFoundLines(e.search())) PrintLine(stdout, line);
    return kDosFileNotFound;
  } catch (const DosError& e) {
    terminal->End();
    PrintLine(stdout, e.ReportLine());
    return e.code();
  } catch (const TerminalLost&) {
    terminal->End();
    PrintLine(stderr, "vextcfg: the terminal was lost; the setup was not saved.");
    return kTerminalUnusableExitCode;
  } catch (const std::exception& e) {
    terminal->End();
    PrintLine(stderr, std::string("vextcfg: ") + e.what());
    return kTerminalUnusableExitCode;
  }
  // The title screen stays above the shell's prompt, which comes on row 22.
  terminal->EndKeepingScreen();
  return 0;
}
