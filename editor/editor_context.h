// The editor's run-wide state: the setup record (written back by SaveSetup at the
// end) and the screen with its devices. Passed by reference; no globals.
#pragma once

#include <cstdint>
#include <string>

#include "core/host_detect.h"
#include "core/screen.h"
#include "core/setup_record.h"

namespace vext {

struct EditorContext {
  Screen screen;
  SetupRecord setup;
  // The host's main directory named on the command line (CheckMainDirArgument's
  // result): used in place of the setup's, and kept in it.
  std::string givenMainDir;
  std::uint16_t videoSegment = 0xB800;
  // The host generation of the board in boardDir, found once for each directory the
  // setup names during the run.
  std::string boardDir;
  HostDetection board;
  bool boardKnown = false;

  std::int16_t MciCount() const { return setup.Get(SetupRecord::MciCount); }
  void SetMciCount(std::int16_t n) { setup.Set(SetupRecord::MciCount, n); }
  std::int16_t LevelCount() const { return setup.Get(SetupRecord::LevelCount); }
  void SetLevelCount(std::int16_t n) { setup.Set(SetupRecord::LevelCount, n); }
};

}  // namespace vext
