// vextcfg: the sysop's configuration editor, in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <string>

#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "platform/dos_error.h"
#include "platform/terminal/terminal.h"

int main() {
  using namespace vext;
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
