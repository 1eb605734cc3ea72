// The editor's full-screen pictures, painted at start-up from readable rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/screen.h"

namespace vext {

// The menu bar's items on row 17: the marker's column (a separator on either side,
// then the label's cells) and the label selected (two cells shorter, within the
// button's edges) and normal (the whole label area).
struct MainMenuItem {
  int marker;
  std::string_view selected;
  std::string_view normal;
};
constexpr int kMainMenuItems = 4;
// Item 1..4.
const MainMenuItem& MainMenuItemAt(int item);

// The title screen with its logo, menu bar (every item in its normal look) and prompt.
ScreenImage MainMenuScreen();
// The BBS information screen: its frame, title and labels (rows 1 to 23).
ScreenImage BbsInfoScreen();
constexpr std::size_t kBbsInfoScreenBytes = 3680;

}  // namespace vext
