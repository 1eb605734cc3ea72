#include "editor/bbs_info.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/host_detect.h"
#include "core/screen.h"
#include "core/strings.h"
#include "editor/field_editor.h"
#include "editor/screen_images.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {
namespace {

constexpr int kPathX = 33, kPathY = 6;
constexpr int kPathCells = 41;
constexpr int kPathMaxTyped = 40;

void WriteAt(Screen& screen, int x, int y, std::uint8_t fg, std::string_view text) {
  screen.video.SetCursor(x, y);
  WriteColour(screen, 0, fg, false, text);
}

// Cut at the end of the field's cells: a found directory of up to 50 characters
// must not run over the frame.
void WritePath(Screen& screen, const std::string& path) {
  WriteAt(screen, kPathX, kPathY, HasRenegadeDat(path) ? 15 : 12,
          std::string_view(path).substr(0, kPathCells));
}

constexpr int kBoardX = 7, kBoardY = 8;
constexpr std::size_t kBoardCells = 70;

// The board's name, generation and multinode switch under the path, or why its
// format is refused.
void WriteBoard(EditorContext& ctx) {
  Screen& screen = ctx.screen;
  const std::string mainDir = ctx.setup.Get(SetupRecord::BbsMainDir);
  for (int y = kBoardY; y <= kBoardY + 2; ++y)
    WriteAt(screen, kBoardX, y, 7, std::string(kBoardCells, ' '));
  if (!ctx.boardKnown || ctx.boardDir != mainDir) {
    ctx.board = DetectHost(mainDir);
    ctx.boardDir = mainDir;
    ctx.boardKnown = true;
  }
  const HostDetection& found = ctx.board;
  if (found.result == HostDetection::Result::Unknown) {
    // A long main directory carries the line over to the second row.
    const std::string line = UnknownFormatLine(mainDir, found.systemSize);
    WriteAt(screen, kBoardX, kBoardY, 12, line.substr(0, kBoardCells));
    if (line.size() > kBoardCells)
      WriteAt(screen, kBoardX, kBoardY + 1, 12, line.substr(kBoardCells, kBoardCells));
    return;
  }
  if (found.result != HostDetection::Result::Known) return;
  std::vector<std::uint8_t> record(found.format->systemSize);
  try {
    RecordFile file = RecordFile::Open(mainDir + "RENEGADE.DAT", record.size(),
                                       RecordFile::Access::ReadOnly);
    file.Read(record.data());
    file.Close();
  } catch (const DosError&) {
    return;
  }
  const RecordView system(record.data(), record.size());
  WriteAt(screen, kBoardX, kBoardY, 7, "BBS name:");
  WriteAt(screen, kBoardX + 10, kBoardY, 15, system.Text(found.format->system->BbsName));
  WriteAt(screen, kBoardX, kBoardY + 1, 7, "Host generation:");
  WriteAt(screen, kBoardX + 17, kBoardY + 1, 15,
          std::string(found.format->name) + " (" + found.format->versions + ")");
  // Only hosts that keep their own copy of the caller's record have the switch; with
  // it off they undo at logoff what the tool changed in a caller on line.
  const HostField& multiNode = found.format->system->MultiNode;
  if (!multiNode.present()) return;
  WriteAt(screen, kBoardX, kBoardY + 2, 7, "Multinode:");
  if (system.Number(multiNode) != 0)
    WriteAt(screen, kBoardX + 11, kBoardY + 2, 15, "on");
  else
    WriteAt(screen, kBoardX + 11, kBoardY + 2, 12,
            "off (the BBS undoes changes to a caller on line)");
}

// On POSIX a native directory ends with '/', which serves as well as '\'.
bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

}  // namespace

bool HasRenegadeDat(const std::string& dir) {
  auto file = RecordFile::TryOpen(dir + "RENEGADE.DAT", kSmallestSystemSize,
                                  RecordFile::Access::ReadOnly);
  if (!file) return false;
  std::string record(kSmallestSystemSize, '\0');
  file->Read(record.data());
  file->Close();
  return true;
}

void EditBbsPath(EditorContext& ctx) {
  Screen& screen = ctx.screen;
  // The separator is not typed: the field holds the directory without it, at most 40
  // characters, and gets it back on leaving, so the path never grows by reopening.
  std::string buffer = UpperCase(ctx.setup.Get(SetupRecord::BbsMainDir));
  if (EndsWithSeparator(buffer)) buffer.pop_back();
  WriteAt(screen, kPathX, kPathY, 7, std::string(kPathCells, ' '));
  ShowCursor(screen);
  // Left without an edit, the stored path stays whole (a found directory may be
  // longer than the field).
  const bool edited = EditField(ctx, buffer, kPathCells, kPathMaxTyped, kPathX, kPathY, 'T', FieldPad);
  HideCursor(screen);
  if (edited) {
    // A native path gets the native separator; anything else the DOS one.
    if (!EndsWithSeparator(buffer))
      buffer += (!buffer.empty() && buffer[0] == '/' && buffer.find('\\') == std::string::npos)
                    ? '/'
                    : '\\';
    ctx.setup.Set(SetupRecord::BbsMainDir, UpperCase(buffer));
  }
  WriteAt(screen, kPathX, kPathY, 15, std::string(kPathCells, ' '));
  WritePath(screen, ctx.setup.Get(SetupRecord::BbsMainDir));
  WriteBoard(ctx);
}

void BbsInformation(EditorContext& ctx) {
  Screen& screen = ctx.screen;
  screen.video.Clear();
  ScreenImage image = BbsInfoScreen();
  ShowImage(screen, image.data(), kBbsInfoScreenBytes);
  WriteAt(screen, 47, 3, 15, kVersionText);
  WritePath(screen, ctx.setup.Get(SetupRecord::BbsMainDir));
  WriteBoard(ctx);
  WriteAt(screen, 23, 12, 15, IntToStr(ctx.MciCount()));
  WriteAt(screen, 25, 13, 15, IntToStr(ctx.LevelCount()));
  for (;;) {
    screen.video.SetCursor(43, 21);
    WriteColour(screen, 0, 0, false, " ");
    std::uint8_t key = screen.ReadKeyByte();
    if (key == 0) {
      screen.ReadKeyByte();
      continue;
    }
    if (key == '1') EditBbsPath(ctx);
    if (key == 'Q' || key == 'q' || key == 0x1B) return;
  }
}

}  // namespace vext
