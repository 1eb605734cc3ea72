#include "editor/setup_loading.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/host_format.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/screen.h"
#include "core/strings.h"
#include "platform/directory.h"
#include "platform/dos_error.h"
#include "platform/platform_kind.h"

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

// Opens an add-on file; a missing one is created, holding initial when given, and
// its name added to created first. Any other failure to open it is a run-time error.
RecordFile OpenOrCreate(const std::string& name, std::size_t recordSize,
                        const std::uint8_t* initial, std::vector<std::string>& createdNames) {
  int error = 0;
  auto file = RecordFile::TryOpen(name, recordSize, RecordFile::Access::ReadWrite, &error);
  if (file) return std::move(*file);
  if (error != kDosFileNotFound) return RecordFile::Open(name, recordSize);
  createdNames.push_back(name);
  RecordFile created = RecordFile::Create(name, recordSize);
  if (!initial) return created;
  created.Write(initial);
  created.Close();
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

constexpr char kTooLong[] = "holds RENEGADE.DAT, but its name is longer than 50 characters";

// Takes dir when its name fits BbsMainDir; otherwise says why it is passed over.
bool Accept(Screen& screen, const std::string& dir) {
  if (dir.size() <= kBbsMainDirRoom) return true;
  WriteConsoleLine(screen, dir + " " + kTooLong + ". ");
  return false;
}

// dir without a trailing separator, except for a root.
std::string WithoutSeparator(std::string dir) {
  if (EndsWithSeparator(dir) && !IsRoot(dir)) dir.pop_back();
  return dir;
}

// The directory dosDir leads to, as the setup should hold it: an absolute name as
// given, a relative one as the current directory it makes. Empty when it is no
// directory; the current directory is the same afterwards.
std::string DirectoryAsStored(const std::string& dosDir) {
  const std::string start = CurrentDirectory();
  if (!ChangeDirectory(dosDir)) return "";
  const std::string here = CurrentDirectory();
  if (!ChangeDirectory(start)) throw DosError(kDosPathNotFound, "Change directory", start);
  std::string dir = IsAbsolute(dosDir) ? dosDir : here;
  if (!EndsWithSeparator(dir)) dir += SeparatorFor(dir);
  return dir;
}

// Reads the system record, searching for the host's main directory where the setup's
// does not hold RENEGADE.DAT; nothing is created.
void ReadHostRecord(EditorContext& ctx, bool setupIsNew) {
  // The editor uses no field of the system record; reading it proves the directory.
  std::vector<std::uint8_t> system(kSmallestSystemSize);
  const std::string mainDir = ctx.setup.Get(SetupRecord::BbsMainDir);
  auto host = RecordFile::TryOpen(mainDir + "RENEGADE.DAT", kSmallestSystemSize,
                                  RecordFile::Access::ReadOnly);
  if (!host) {
    HostSearch search;
    search.setupDir = mainDir;
    search.setupIsNew = setupIsNew;
    std::string found;
    FindBbsDirectory(ctx, found, &search);
    if (found.empty()) throw HostNotFound(std::move(search));
    ctx.setup.Set(SetupRecord::BbsMainDir, found);
    host = RecordFile::Open(ctx.setup.Get(SetupRecord::BbsMainDir) + "RENEGADE.DAT",
                            kSmallestSystemSize, RecordFile::Access::ReadOnly);
  }
  host->Read(system.data());
  host->Close();
}

// The platform's words for the ways on when RENEGADE.DAT was found nowhere.
struct NotFoundWords {
  const char* program;
  const char* withArgument;
  const char* onPath;
};

constexpr NotFoundWords Words() {
  switch (kPlatform) {
    case PlatformKind::Dos:
      return {"VEXTCFG", "VEXTCFG C:\\RENEGADE", "SET PATH=%PATH%;C:\\RENEGADE"};
    case PlatformKind::Windows:
      return {"vextcfg", "vextcfg C:\\RENEGADE", "set PATH=%PATH%;C:\\RENEGADE"};
    case PlatformKind::Posix:
      break;
  }
  return {"vextcfg", "vextcfg /srv/bbs/rg", "PATH=\"$PATH:/srv/bbs/rg\" vextcfg"};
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

void FindBbsDirectory(EditorContext& ctx, std::string& dir, HostSearch* search) {
  Screen& screen = ctx.screen;
  const std::string start = CurrentDirectory();
  const char* pathVar = std::getenv("PATH");
  const std::string path = pathVar ? pathVar : "";
  HostSearch unused;
  HostSearch& looked = search ? *search : unused;
  looked.startDir = start;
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
  if (dir.empty()) {
    for (std::string candidate : SplitPathList(path)) {
      if (candidate.empty()) continue;
      candidate = WithoutSeparator(candidate);
      // Relative entries are taken from the start directory, not from the entry
      // visited before.
      if (!ChangeDirectory(start)) break;
      looked.path.push_back({candidate, ""});
      if (!ChangeDirectory(candidate)) {
        WriteConsoleLine(screen, candidate + " is an invalid path. ");
        looked.path.back().why = "not a directory";
        continue;
      }
      std::string here = CurrentDirectory();
      if (!DirectoryHasFile(here, "RENEGADE.DAT")) continue;
      // A relative entry is stored as the directory it led to, so it still holds
      // when the programs run elsewhere.
      std::string found = IsAbsolute(candidate) ? candidate : here;
      if (!EndsWithSeparator(found)) found += SeparatorFor(found);
      if (Accept(screen, found)) {
        dir = found;
        WriteFoundLine(screen, dir);
        break;
      }
      looked.path.back().why = kTooLong;
    }
  }
  if (!ChangeDirectory(start)) throw DosError(kDosPathNotFound, "Change directory", start);

  // Found nowhere, the run ends: its words come once the screen is given back.
  if (dir.empty()) return;
  LineBreak(screen);
  WriteColour(screen, 0, 7, false, "Hit a key");
  WriteColour(screen, 0, 8, false, "...");
  if (screen.ReadKeyByte() == 0) screen.ReadKeyByte();
}

std::vector<std::string> HostNotFoundLines(const HostSearch& search) {
  const NotFoundWords words = Words();
  std::vector<std::string> lines;
  lines.push_back(std::string("The host's RENEGADE.DAT was found nowhere. ") + words.program +
                  " looked in:");
  lines.push_back("  " + search.setupDir +
                  (search.setupIsNew ? "  (the main directory of a new setup)"
                                     : "  (the main directory in VEXTDATA.DAT)"));
  lines.push_back("  " + search.startDir + "  (the current directory)");
  for (const HostSearch::Place& place : search.path)
    lines.push_back("  " + place.dir + "  (on the PATH" + (place.why.empty() ? "" : ": " + place.why) + ")");
  if (search.path.empty()) lines.push_back("  and no directory on the PATH");
  lines.push_back("Name the host's main directory (the one with RENEGADE.DAT) when starting it:");
  lines.push_back(std::string("  ") + words.withArgument);
  lines.push_back("or put that directory on the PATH first:");
  lines.push_back(std::string("  ") + words.onPath);
  lines.push_back("No file was written.");
  return lines;
}

std::string CheckMainDirArgument(const std::string& arg, std::string& refusal) {
  refusal.clear();
  std::string dir = DirectoryAsStored(WithoutSeparator(arg));
  if (dir.empty()) {
    refusal = arg + " is not a directory: name the host's main directory, the one with RENEGADE.DAT.";
    return "";
  }
  // DOS names are the same in any case; the BBS screen shows them in upper case.
  if (kPlatform == PlatformKind::Dos) dir = UpperCase(dir);
  if (dir.size() > kBbsMainDirRoom) {
    refusal = dir + " is longer than the 50 characters the setup holds.";
    return "";
  }
  if (!RecordFile::TryOpen(dir + "RENEGADE.DAT", kSmallestSystemSize, RecordFile::Access::ReadOnly)) {
    refusal = dir + " holds no RENEGADE.DAT: name the host's main directory.";
    return "";
  }
  return dir;
}

void LoadSetup(EditorContext& ctx) {
  ctx.videoSegment = VideoSegment();
  ctx.screen.video.Clear();
  // The host's directory is settled before any file is created: a run that cannot
  // find it leaves the directory as it found it.
  int error = 0;
  const bool setupExists =
      RecordFile::TryOpen("VEXTDATA.DAT", SetupRecord::kSize, RecordFile::Access::ReadOnly, &error) ||
      error != kDosFileNotFound;
  ctx.setup = setupExists ? LoadSetupFile("VEXTDATA.DAT") : DefaultSetupRecord();
  if (!ctx.givenMainDir.empty()) ctx.setup.Set(SetupRecord::BbsMainDir, ctx.givenMainDir);
  ReadHostRecord(ctx, !setupExists);

  std::vector<std::string> created;
  try {
    if (!setupExists) {
      created.push_back("VEXTDATA.DAT");
      LoadSetupFile("VEXTDATA.DAT");
    }
    RecordFile mci = OpenOrCreate("VEXTMCI.DAT", MciRecord::kSize, nullptr, created);
    ctx.SetMciCount(CountRecords(mci));
    mci.Close();

    LevelRecord level{};
    DefaultLevelRecord(level);
    RecordFile levels = OpenOrCreate("VEXTLEVS.DAT", LevelRecord::kSize, level.data(), created);
    ctx.SetLevelCount(CountRecords(levels));
    levels.Close();
    // The directory named on the command line is kept at once, however the run ends.
    if (!ctx.givenMainDir.empty()) SaveSetup(ctx);
  } catch (...) {
    for (const std::string& name : created) {
      try {
        DeleteFile(name);
      } catch (const DosError&) {
        // Not made after all, or not removable: the first error is the one to tell.
      }
    }
    throw;
  }
}

void SaveSetup(const EditorContext& ctx) { SaveSetupFile("VEXTDATA.DAT", ctx.setup); }

}  // namespace vext
