// vextcfg: the sysop's configuration editor, in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "platform/cp437.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/terminal/terminal.h"

using namespace vext;

namespace {

// Every line vextcfg prints goes through the glyph table: a file or terminal name
// that holds control bytes must not retitle or recolour the sysop's terminal.
void PrintLine(std::FILE* out, std::string_view text) {
  const std::string line = Cp437StringToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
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

int main() {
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
