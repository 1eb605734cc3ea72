// The editor's start and end on disk: the setup record, the counts of the MCI and
// level files, and the search for the host's main directory (RENEGADE.DAT).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_context.h"
#include "platform/record_file.h"

namespace vext {

// Where the search for RENEGADE.DAT looked, for the words shown when it found it
// nowhere.
struct HostSearch {
  struct Place {
    std::string dir;
    std::string why;  // "" for a directory without RENEGADE.DAT, else what was wrong
  };
  std::string setupDir;      // the main directory the setup held
  bool setupIsNew = false;   // there was no VEXTDATA.DAT: setupDir is the default
  std::string startDir;      // the current directory
  std::vector<Place> path;   // the PATH's entries, in order, empty ones left out
};

// RENEGADE.DAT was found nowhere. LoadSetup throws it having created no file, so a
// later run starts as a first one; the run ends with exit code 2.
class HostNotFound : public std::exception {
 public:
  explicit HostNotFound(HostSearch search) : search_(std::move(search)) {}
  const HostSearch& search() const { return search_; }
  const char* what() const noexcept override { return "RENEGADE.DAT was found nowhere"; }

 private:
  HostSearch search_;
};

// The lines that say where the search looked and the two ways on: the directory as
// the argument, or on the PATH; in this platform's words, each under 80 columns.
std::vector<std::string> HostNotFoundLines(const HostSearch& search);

// The host's main directory as named on the command line, as the setup will hold it:
// with a trailing separator, a relative name as the directory it leads to. Empty, and
// the one line that refuses it in refusal, when RENEGADE.DAT cannot be opened there
// or the name does not fit the setup. Creates nothing.
std::string CheckMainDirArgument(const std::string& arg, std::string& refusal);

// Clears the screen, reads RENEGADE.DAT (from ctx.givenMainDir when set, else from
// BbsMainDir, else searching for it), then loads or creates VEXTDATA.DAT,
// VEXTMCI.DAT and VEXTLEVS.DAT (the counts become the files' true record counts);
// a givenMainDir is written to VEXTDATA.DAT at once.
// Failures throw DosError or HostNotFound; either leaves no file that this call
// created.
void LoadSetup(EditorContext& ctx);
// Writes the setup record back to VEXTDATA.DAT.
void SaveSetup(const EditorContext& ctx);
// Looks for RENEGADE.DAT in the current directory, then in the PATH directories;
// dir is the directory found with its trailing separator, or empty. Writes its
// findings on the screen and, when it found one, waits for a key; the current
// directory is the same afterwards. search, when given, gets where it looked.
void FindBbsDirectory(EditorContext& ctx, std::string& dir, HostSearch* search = nullptr);
// Whole records in the file (size / record size), at most 32767.
std::int16_t CountRecords(const RecordFile& file);

// The editor's line output, as the DOS console gives it: text at the cursor in attr,
// wrapping at column 80, then a line break; the screen scrolls up from row 25.
void WriteConsoleLine(Screen& screen, std::string_view text, std::uint8_t attr = 0x07);

}  // namespace vext
