/*
 * Runs the editor from loading the setup to saving it, with the menu in between. RunEditor passes
 * one EditorContext through LoadSetup, MainMenu and SaveSetup in that order, so an exception from
 * the menu or an opened item skips the save. MainMenu holds the number of the chosen item, reads
 * keys byte by byte and hands the item to OpenItem, then draws the title screen again because the
 * item has used the same screen.
 */
#include "editor/main_menu.h"

#include <string_view>

#include "core/screen.h"
#include "editor/bbs_info.h"
#include "editor/check_screen.h"
#include "editor/levels_editor.h"
#include "editor/mci_editor.h"
#include "editor/mci_preview.h"
#include "editor/screen_images.h"
#include "editor/setup_loading.h"
#include "platform/scan_code.h"

namespace vext {
namespace {

constexpr int kMenuRow = 17;
constexpr int kItems = kMainMenuItems;

void ShowTitleScreen(Screen& screen) {
  ScreenImage image = MainMenuScreen();
  ShowImage(screen, image.data(), kScreenBytes);
}

void OpenItem(EditorContext& ctx, int item) {
  switch (item) {
    case 1: BbsInformation(ctx); break;
    case 2: MciListEditor(ctx); break;
    case 3: LevelsEditor(ctx); break;
    default: {
      // This view ends with the screen list, so nothing chosen in it reaches the view
      // MciListEditor keeps.
      MciCallerView view;
      CheckScreensList(ctx, view);
      break;
    }
  }
}

}  // namespace

void ShowMenuItemSelected(EditorContext& ctx, int item) {
  Screen& screen = ctx.screen;
  const MainMenuItem& it = MainMenuItemAt(item);
  int marker = it.marker;
  screen.video.SetCursor(marker, kMenuRow);
  WriteColour(screen, 0, 12, false, "\xFE");
  screen.video.SetCursor(marker + 2, kMenuRow);
  WriteColour(screen, 7, 15, false, "\xDD");
  WriteColour(screen, 7, 0, false, it.selected);
  WriteColour(screen, 7, 8, false, "\xDE");
}

void ShowMenuItemNormal(EditorContext& ctx, int item) {
  Screen& screen = ctx.screen;
  const MainMenuItem& it = MainMenuItemAt(item);
  int marker = it.marker;
  screen.video.SetCursor(marker, kMenuRow);
  WriteColour(screen, 0, 12, false, " ");
  screen.video.SetCursor(marker + 2, kMenuRow);
  // The label starts where the button's left edge stood, so it.normal must also cover the cells of
  // both edges.
  WriteColour(screen, 0, 3, false, it.normal);
}

void MainMenu(EditorContext& ctx) {
  Screen& screen = ctx.screen;
  int current = 1;
  HideCursor(screen);
  ShowTitleScreen(screen);
  for (;;) {
    ShowMenuItemSelected(ctx, current);
    std::uint8_t key = screen.ReadKeyByte();
    // Zero announces an extended key. Its scan code must be taken in the same pass: PgDn's 51h
    // would otherwise read as 'Q' and quit.
    if (key == 0) {
      std::uint8_t code = screen.ReadKeyByte();
      if (code == scan::Left || code == scan::Right) {  // round the bar
        ShowMenuItemNormal(ctx, current);
        current = code == scan::Left ? (current == 1 ? kItems : current - 1)
                                     : (current == kItems ? 1 : current + 1);
      }
      continue;
    }
    if (key == 0x1B || key == 'Q' || key == 'q') return;
    if (key >= '1' && key <= '0' + kItems) {
      ShowMenuItemNormal(ctx, current);
      // A digit opens its item without Enter: '3' - '0' gives 3.
      current = key - '0';
      ShowMenuItemSelected(ctx, current);
    } else if (key != 0x0D) {
      continue;
    }
    OpenItem(ctx, current);
    screen.video.Clear();
    ShowTitleScreen(screen);
    HideCursor(screen);  // an editor may leave it shown
  }
}

void RunEditor(EditorContext& ctx) {
  LoadSetup(ctx);
  MainMenu(ctx);
  SaveSetup(ctx);
  ShowCursor(ctx.screen);
  ctx.screen.video.SetCursor(1, 22);
  if (ctx.screen.display) ctx.screen.display->Present(ctx.screen.video);
}

}  // namespace vext
