// The pictures of the MCI editor: the list screen, painted once into an image, and
// the entry form box, written straight to the screen from colour runs.
#include <initializer_list>
#include <string>

#include "editor/mci_editor.h"
#include "editor/image_paint.h"

namespace vext {

namespace {

// One column of the list: title bar, top edge, and the three frame lines.
void PaintListColumn(ScreenImage& image, int left) {
  const std::uint8_t bar = Attr(15, 1);
  const std::uint8_t frame = Attr(1, 0);
  // The blank bar goes down first because PaintText overwrites cells, so the headings must follow
  // it.
  PaintText(image, left, 1, std::string(38, ' '), bar);
  PaintText(image, left + 2, 1, "MCI", bar);
  PaintText(image, left + 8, 1, "Caption", bar);
  // The edge is 1+4+1+30+1 = 37 cells from left + 1, which puts its corners and tee at left + 1,
  // left + 6 and left + 37, the columns of the vertical lines below. Change a width here and those
  // offsets must move too.
  PaintText(image, left + 1, 2,
        "\xDA" + std::string(4, '\xC4') + "\xC2" + std::string(30, '\xC4') + "\xBF", frame);
  for (int y = 3; y <= 24; ++y) {
    PaintText(image, left + 1, y, "\xB3", frame);
    PaintText(image, left + 6, y, "\xB3", frame);
    PaintText(image, left + 37, y, "\xB3", frame);
  }
}

ScreenImage BuildMciListScreen() {
  ScreenImage image{};
  for (int y = 1; y <= kScreenRows; ++y) PaintText(image, 1, y, std::string(80, ' '), Attr(7, 0));
  PaintListColumn(image, 1);
  // Each column's bar is 38 cells wide, so the two cover columns 1 to 38 and 41 to 78, leaving
  // column 40 free for the shaded divider.
  PaintListColumn(image, 41);
  for (int y = 1; y <= 24; ++y) PaintText(image, 40, y, "\xB1", Attr(8, 0));
  PaintText(image, 1, 25, std::string(80, ' '), Attr(7, 1));
  return image;
}

// The text is only a view, so the string behind it must outlive the WriteRuns call.
struct Run {
  std::string_view text;
  std::uint8_t fg;
  std::uint8_t bg;
};

// The cursor is set once and the runs follow one another from column 20, so the widths in a row
// must add up to the box's 44 cells.
void WriteRuns(EditorContext& ctx, int y, std::initializer_list<Run> runs) {
  ctx.screen.video.SetCursor(20, y);
  for (const Run& r : runs) WriteColour(ctx.screen, r.bg, r.fg, false, r.text);
}

}  // namespace

const ScreenImage& MciListScreen() {
  static const ScreenImage image = BuildMciListScreen();
  return image;
}

void DrawMciForm(EditorContext& ctx) {
  const std::string top = "\xDB" + std::string(42, '\xDF') + "\xB0";
  const std::string bottom = "\xB0" + std::string(42, '\xDC') + "\xDB";
  // Each filler brings its row to 44 cells: row 11 has 3+11+2+1+2+1 = 20 cells before its 24
  // blanks.
  const std::string blanks24(24, ' '), blanks28(28, ' '), blanks30(30, ' '), blanks42(42, ' ');
  WriteRuns(ctx, 10, {{top, 15, 7}});
  WriteRuns(ctx, 11, {{"\xB2  ", 15, 7},
                      {"MCI Letters", 1, 7},
                      {": ", 0, 7},
                      {"[", 1, 0},
                      {"  ", 15, 0},
                      {"]", 1, 0},
                      {blanks24, 15, 7}});
  WriteRuns(ctx, 12, {{"\xB1", 15, 7}, {blanks42, 15, 7}, {"\xB0", 8, 7}});
  WriteRuns(ctx, 13, {{"\xB0  ", 15, 7},
                      {"MCI Pointer", 1, 7},
                      {":", 0, 7},
                      {blanks28, 0, 7},
                      {"\xB1", 8, 7}});
  WriteRuns(ctx, 14, {{"   ", 15, 7},
                      {"[", 1, 0},
                      {"   ", 15, 0},
                      {"]", 1, 0},
                      {" ", 15, 7},
                      {"[", 1, 0},
                      {blanks30, 15, 0},
                      {"]", 1, 0},
                      {"  \xB2", 8, 7}});
  WriteRuns(ctx, 15, {{bottom, 8, 7}});
}

}  // namespace vext
