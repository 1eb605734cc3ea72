// The check of screens before callers meet them: every code a screen holds, against
// VEXTMCI.DAT and the values the board gives, by the expansion's own rules; the
// screens the board passes to P (its levels, and on newer hosts its menu doors); the
// names P would refuse. It only reads: no file is written, created or deleted, and no
// answer file is used up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/setup_record.h"

namespace vext {

struct ScreenFinding {
  std::string file;          // as named; empty for the board as a whole
  std::uint32_t line = 0;    // from 1; 0 for the file as a whole
  std::uint32_t column = 0;  // from 1, in the file's bytes
  std::string code;          // as written in the file ("&AB"); empty where none
  std::string letters;       // the code's letters upper-cased (the MCI editor's)
  bool defined = false;      // whether VEXTMCI.DAT defines letters
  bool note = false;         // a note, not a fault
  std::string sentence;
};

struct ScreenCheck {
  std::vector<ScreenFinding> findings;
  // What could not be looked at, one line each (menus of another host generation).
  std::vector<std::string> remarks;
  int screens = 0;  // screens read

  int Faults() const;
  int Notes() const;
  // "FILE:LINE:COLUMN: code &AB: sentence", or shorter where the finding has no
  // position or code.
  static std::string Line(const ScreenFinding& finding);
  std::string Summary() const;
};

// Checks the files named (a DOS wildcard in a name's last part is expanded, in any
// case), or, with no names, every screen the board passes to P. setup is the add-on's
// setup (the editor's, or ReadSetupForCheck's); the add-on's directory is the current
// one.
ScreenCheck CheckScreens(const SetupRecord& setup, const std::vector<std::string>& names);
// VEXTDATA.DAT of the current directory into setup, read only: the defaults when it
// is missing (the tool would create it so). The tool's line when it cannot be read,
// else empty.
std::string ReadSetupForCheck(SetupRecord& setup);

// The names a DOS wildcard (* and ?, in the last part of the name only) matches, in
// any case, sorted; a name without one as it stands.
std::vector<std::string> ExpandWildcard(const std::string& pattern);

}  // namespace vext
