// The editor's full-screen pictures, painted at start-up from readable rows.
#pragma once

#include <cstddef>

#include "core/screen.h"

namespace vext {

// The title screen with its logo, menu bar (every item in its normal look) and prompt.
ScreenImage MainMenuScreen();
// The BBS information screen: its frame, title and labels (rows 1 to 23).
ScreenImage BbsInfoScreen();
constexpr std::size_t kBbsInfoScreenBytes = 3680;

}  // namespace vext
