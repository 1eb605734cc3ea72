/*
 * Brings the editor's disk state into the EditorContext at start and writes the setup record back
 * on request. LoadSetup reads the setup record first, because the directory stored there decides
 * where RENEGADE.DAT is opened. When that open fails, FindBbsDirectory looks for another directory
 * and the result replaces the stored one. The search reports through small output helpers that
 * share the video memory's cursor, each continuing where the last one stopped.
 */
#include "editor/setup_loading.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/host_format.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/screen.h"
#include "platform/directory.h"
#include "platform/dos_error.h"

namespace vext {
namespace {

// Longest directory name accepted, trailing separator included; the message in Accept repeats the
// number as text.
constexpr std::size_t kBbsMainDirRoom = 50;

void LineBreak(Screen& screen) {
  VideoMemory& video = screen.video;
  int y = video.CursorY() + 1;
  if (y > kScreenRows) {
    constexpr std::size_t kRow = kScreenColumns * 2;
    // Moves every row but the first up by one row. The bottom row then still holds its old text,
    // so the loop below blanks it.
    MoveBytes(video.Bytes() + kRow, video.Bytes(), kScreenBytes - kRow);
    for (int x = 1; x <= kScreenColumns; ++x) video.SetCell(x, kScreenRows, ' ', 0x07);
    y = kScreenRows;
  }
  video.SetCursor(1, y);
}

// Opens an add-on file; a missing one is created, holding initial when given.
// Any other failure to open it is a run-time error.
RecordFile OpenOrCreate(const std::string& name, std::size_t recordSize,
                        const std::uint8_t* initial) {
  int error = 0;
  auto file = RecordFile::TryOpen(name, recordSize, RecordFile::Access::ReadWrite, &error);
  if (file) return std::move(*file);
  // Only a missing file may be created. For any other error the open is repeated through Open, so
  // that the failure is raised instead of being taken for a missing file.
  if (error != kDosFileNotFound) return RecordFile::Open(name, recordSize);
  RecordFile created = RecordFile::Create(name, recordSize);
  if (!initial) return created;
  created.Write(initial);
  created.Close();
  // Reopening hands the caller the file just as if it had existed before, with the initial record
  // already counted.
  return RecordFile::Open(name, recordSize);
}

bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

// A root must keep its separator: "/" without it would be empty, and "C:\" would become "C:",
// which in DOS means the current directory of that drive.
bool IsRoot(const std::string& s) {
  return s == "/" || s == "\\" || (s.size() == 3 && s[1] == ':' && EndsWithSeparator(s));
}

// A PATH entry in DOS form ("C:\RG") keeps the DOS separator.
char SeparatorFor(const std::string& s) {
  bool dos = s.find('\\') != std::string::npos || (s.size() >= 2 && s[1] == ':');
  return dos ? '\\' : '/';
}

bool IsAbsolute(const std::string& s) {
  return (!s.empty() && (s[0] == '/' || s[0] == '\\')) || (s.size() >= 2 && s[1] == ':');
}

void WriteFoundLine(Screen& screen, const std::string& dir) {
  WriteColour(screen, 0, 7, false, "Found BBS main directory to be");
  WriteColour(screen, 0, 8, false, ":  ");
  WriteColour(screen, 0, 15, false, dir);
  LineBreak(screen);
}

// Takes dir when its name fits BbsMainDir; otherwise says why it is passed over.
bool Accept(Screen& screen, const std::string& dir) {
  if (dir.size() <= kBbsMainDirRoom) return true;
  WriteConsoleLine(screen, dir + " holds RENEGADE.DAT, but its name is longer than 50 characters. ");
  return false;
}

}  // namespace

// A character in column 80 breaks the line at once and the end of the text breaks it again, so 80
// characters from column 1 are followed by an empty row.
void WriteConsoleLine(Screen& screen, std::string_view text, std::uint8_t attr) {
  VideoMemory& video = screen.video;
  for (char c : text) {
    video.SetCell(video.CursorX(), video.CursorY(), static_cast<std::uint8_t>(c), attr);
    if (video.CursorX() == kScreenColumns)
      LineBreak(screen);
    else
      video.SetCursor(video.CursorX() + 1, video.CursorY());
  }
  LineBreak(screen);
}

std::int16_t CountRecords(const RecordFile& file) {
  // The limit is applied before the cast: 40000 records give 32767, where a bare cast would wrap
  // to a negative count.
  return static_cast<std::int16_t>(std::min<std::int64_t>(file.RecordCount(), 32767));
}

void FindBbsDirectory(EditorContext& ctx, std::string& dir) {
  Screen& screen = ctx.screen;
  // Kept before anything moves, since the search below changes the current directory of the whole
  // process.
  const std::string start = CurrentDirectory();
  const char* pathVar = std::getenv("PATH");
  const std::string path = pathVar ? pathVar : "";
  dir.clear();
  WriteConsoleLine(screen, "");
  WriteConsoleLine(screen, "");

  if (DirectoryHasFile(start, "RENEGADE.DAT")) {
    std::string here = EndsWithSeparator(start) ? start : start + SeparatorFor(start);
    if (Accept(screen, here)) {
      dir = here;
      WriteFoundLine(screen, dir);
    }
  }
  // Also reached when the current directory has the file but Accept turned its name down.
  if (dir.empty()) {
    for (std::string candidate : SplitPathList(path)) {
      if (candidate.empty()) continue;
      if (EndsWithSeparator(candidate) && !IsRoot(candidate)) candidate.pop_back();
      // Relative entries are taken from the start directory, not from the entry
      // visited before.
      if (!ChangeDirectory(start)) break;
      if (!ChangeDirectory(candidate)) {
        WriteConsoleLine(screen, candidate + " is an invalid path. ");
        continue;
      }
      // Asked after the change of directory, so a relative entry comes back as the full path it
      // led to.
      std::string here = CurrentDirectory();
      if (!DirectoryHasFile(here, "RENEGADE.DAT")) continue;
      // A relative entry is stored as the directory it led to, so it still holds
      // when the programs run elsewhere.
      std::string found = IsAbsolute(candidate) ? candidate : here;
      // The separator is part of the stored name because LoadSetup appends the file name directly
      // to it.
      if (!EndsWithSeparator(found)) found += SeparatorFor(found);
      if (Accept(screen, found)) {
        dir = found;
        WriteFoundLine(screen, dir);
        break;
      }
    }
  }
  // Runs however the loop ended. The VEXT files are opened by bare name, so staying elsewhere
  // would make SaveSetup write to another directory.
  if (!ChangeDirectory(start)) throw DosError(kDosPathNotFound, "Change directory", start);

  LineBreak(screen);
  WriteColour(screen, 0, 7, false, "Hit a key");
  WriteColour(screen, 0, 8, false, "...");
  // An extended key arrives as 0 and then its scan code; the second read takes that code, or the
  // next reader would see it as a key of its own.
  if (screen.ReadKeyByte() == 0) screen.ReadKeyByte();
}

void LoadSetup(EditorContext& ctx) {
  ctx.videoSegment = VideoSegment();
  ctx.screen.video.Clear();
  ctx.setup = LoadSetupFile("VEXTDATA.DAT");

  RecordFile mci = OpenOrCreate("VEXTMCI.DAT", MciRecord::kSize, nullptr);
  ctx.SetMciCount(CountRecords(mci));
  mci.Close();

  LevelRecord level{};
  DefaultLevelRecord(level);
  // A new level file starts with one default record and so counts 1, while a new MCI file starts
  // empty and counts 0.
  RecordFile levels = OpenOrCreate("VEXTLEVS.DAT", LevelRecord::kSize, level.data());
  ctx.SetLevelCount(CountRecords(levels));
  levels.Close();

  // The editor uses no field of the system record; reading it proves the directory.
  std::vector<std::uint8_t> system(kSmallestSystemSize);
  const std::string mainDir = ctx.setup.Get(SetupRecord::BbsMainDir);
  // No error code is asked for: any failure to open, not just a missing file, starts the search.
  auto host = RecordFile::TryOpen(mainDir + "RENEGADE.DAT", kSmallestSystemSize,
                                  RecordFile::Access::ReadOnly);
  if (!host) {
    std::string found;
    FindBbsDirectory(ctx, found);
    ctx.setup.Set(SetupRecord::BbsMainDir, found);
    // The name is read back from the record, so the path opened is the one that will be saved. If
    // the search found nothing, a failure here ends the loading with an exception.
    host = RecordFile::Open(ctx.setup.Get(SetupRecord::BbsMainDir) + "RENEGADE.DAT",
                            kSmallestSystemSize, RecordFile::Access::ReadOnly);
  }
  host->Read(system.data());
  host->Close();
}

void SaveSetup(const EditorContext& ctx) { SaveSetupFile("VEXTDATA.DAT", ctx.setup); }

}  // namespace vext
