// The editor's start and end on disk: the setup record, the counts of the MCI and
// level files, and the search for the host's main directory (RENEGADE.DAT).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_context.h"
#include "platform/record_file.h"

namespace vext {

// Clears the screen, loads or creates VEXTDATA.DAT, VEXTMCI.DAT and VEXTLEVS.DAT
// (the counts become the files' true record counts) and reads RENEGADE.DAT, searching
// for it when BbsMainDir does not lead to it. Failures throw DosError.
void LoadSetup(EditorContext& ctx);
// Writes the setup record back to VEXTDATA.DAT.
void SaveSetup(const EditorContext& ctx);
// Looks for RENEGADE.DAT in the current directory, then in the PATH directories;
// dir is the directory found with its trailing separator, or empty. Writes its
// findings on the screen and waits for a key; the current directory is the same
// afterwards.
void FindBbsDirectory(EditorContext& ctx, std::string& dir);
// Whole records in the file (size / record size), at most 32767.
std::int16_t CountRecords(const RecordFile& file);

// The editor's line output, as the DOS console gives it: text at the cursor in attr,
// wrapping at column 80, then a line break; the screen scrolls up from row 25.
void WriteConsoleLine(Screen& screen, std::string_view text, std::uint8_t attr = 0x07);

}  // namespace vext
