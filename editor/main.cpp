// vextcfg: the sysop's configuration editor, in the terminal it is started from.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "generated/vext_version.h"
#include "platform/dos_error.h"
#include "platform/terminal/terminal.h"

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
    std::printf("vextcfg %s\n", vext::kProgramVersion);
  } else if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
  } else {
    std::fputs(kUsage, stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vext;
  if (int code = AnswerCommandLine(argc, argv); code >= 0) return code;
  std::string message;
  std::unique_ptr<TerminalSession> terminal = StartTerminal(&message);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", message.c_str());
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
    std::printf("%s\n", e.ReportLine().c_str());
    return e.code();
  } catch (const TerminalLost&) {
    terminal->End();
    std::fprintf(stderr, "vextcfg: the terminal was lost; the setup was not saved.\n");
    return kTerminalUnusableExitCode;
  } catch (const std::exception& e) {
    terminal->End();
    std::fprintf(stderr, "vextcfg: %s\n", e.what());
    return kTerminalUnusableExitCode;
  }
  // The title screen stays above the shell's prompt, which comes on row 22.
  terminal->EndKeepingScreen();
  return 0;
}
