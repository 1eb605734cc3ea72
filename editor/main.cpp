// vextcfg: the sysop's configuration editor, in the terminal it is started from.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "generated/vext_version.h"
#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/terminal/terminal.h"

using namespace vext;

namespace {

constexpr char kUsage[] = "usage: vextcfg [--version | --help]\n";

constexpr char kHelp[] =
    "usage: vextcfg [--version | --help]\n"
    "The sysop's full-screen editor for Vextril's setup, MCI codes and levels. Start\n"
    "it without arguments in the add-on's directory, in a terminal of at least 80x25.\n"
    "The manual: man vextcfg.\n";

// The command line is settled before any file or the terminal is touched: no
// arguments runs the editor, --version or --help alone answers and ends, anything
// else is refused. Returns the exit code when the run ends here, else -1.
int AnswerCommandLine(int argc, char** argv) {
  if (argc <= 1) return -1;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    // Not printf: on DOS it would link the C library's whole formatter.
    const std::string text =
        std::string("vextcfg ") + kProgramVersion + "\n" + kCopyrightLine + "\n";
    std::fputs(text.c_str(), stdout);
  } else if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
  } else {
    std::fputs(kUsage, stderr);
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
  if (int code = AnswerCommandLine(argc, argv); code >= 0) return code;
  std::optional<DirectoryLock> directory;
  if (!HoldThisDirectory(directory)) return 1;
  std::string message;
  std::unique_ptr<TerminalSession> terminal = StartTerminal(&message);
  if (!terminal) {
    PrintLine(stderr, message);
    return kTerminalUnusableExitCode;
  }
  EditorContext ctx;
  ctx.screen.keyboard = terminal.get();
  ctx.screen.display = terminal.get();
  ctx.screen.speaker = terminal.get();
  try {
    RunEditor(ctx);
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
