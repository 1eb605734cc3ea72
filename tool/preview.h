// What a caller would get, worked out for the sysop's editor: the values of codes and
// whole screens, expanded by the very code that command P runs for a user found as
// the tool finds him. Nothing is written, and every answer file stays where it is
// (its last line is read, as P reads it, but the file is not deleted).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/setup_record.h"
#include "platform/console.h"
#include "tool/run_context.h"

namespace vext {

class CallerPreview {
 public:
  // Loads the board that setup names and the user called name (handle or real name,
  // as between the brackets of the tool's command line). On failure, nullptr and the
  // tool's own line for it in error ("User does not exist...", a run-time error).
  static std::unique_ptr<CallerPreview> Open(const SetupRecord& setup, const std::string& name,
                                             std::string& error);

  // The handle in the user's record.
  std::string Handle() const;

  // What the code with these two letters writes where P meets it in a file (its value
  // expanded once more, cut at 255; an undefined code stays as it stands). Each call
  // finds its answer file as a screen of that one code would; VEXTMCI.DAT is read at
  // the first call after ReadCodesAgain. False, with the tool's line in error, when it
  // fails.
  bool CodeValue(const std::string& letters, std::string& value, std::string& error);
  // The codes have changed: the next value reads VEXTMCI.DAT again.
  void ReadCodesAgain();

  // The whole text of file name as P would write it for the user, at most limit bytes
  // of it (text.cut when it goes on). False, with the tool's line in error, when P
  // would write nothing (a missing file, a data file of the BBS, a read failure).
  bool ExpandFile(const std::string& name, std::size_t limit, std::string& text, bool& cut,
                  std::string& error);

 private:
  CallerPreview();
  // A fresh run over the loaded board and user: no claimed answer file, no options.
  void StartRun();

  Console console_ = Console::Capturing();
  RunContext ctx_;
};

}  // namespace vext
