// The MCI list's preview keys on the headless back end over a real board: F4's values
// and title, the tool's words for an unknown name, F5's cells against P's own output
// rendered, scrolling, the help box, and that the list comes back exactly as it was.
#include "editor/mci_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ansi_screen.h"
#include "core/setup_record.h"
#include "core/user_record.h"
#include "editor/mci_editor.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Board;
using test::HeadlessScreen;
using test::ReadFileText;
using test::WriteFileText;

std::string Cells(const VideoMemory& video) {
  return std::string(reinterpret_cast<const char*>(video.Bytes()), kScreenBytes);
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "\x1B[1;3" + std::to_string(i % 8) + "mLine " + std::to_string(i) + " of &NM\r\n";
  return text;
}

class MciPreviewTest : public ::testing::Test {
 protected:
  Board board;
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};

  void SetUp() override {
    board.AddUser("Sysop", "John Smith", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 25); });
    board.AddMci("AN", 150, "VOTE").AddMci("CR", 24).AddMci("NM", 1);
    board.Write();
    WriteFileText(board.MiscDir() + "/VOTE.ASW", "No\r\nYes please\r\n");
    WriteFileText("SCREEN.ANS", "\x1B[2J\x1B[1;44mHi &NM\x1B[0m, \x1B[5;10H&CR credits\r\nVote: &AN\x1A&NM");
    ctx.setup = LoadSetupFile("VEXTDATA.DAT");
  }

  // Keys: ! $ % = F1 F4 F5, ^ _ = Up Down, { } = Home End, ( ) = PgUp PgDn, @ = F2,
  // ~ = Del. The screen is taken when the keys run out.
  std::string ScreenAfter(const std::string& script) {
    hs.keys = ScriptedKeyboard();
    test::PressKeys(hs.keys, script,
                    {{'!', scan::F1}, {'$', scan::F4}, {'%', scan::F5}, {'^', scan::Up},
                     {'_', scan::Down}, {'{', scan::Home}, {'}', scan::End}, {'(', scan::PgUp},
                     {')', scan::PgDn}, {'@', scan::F2}, {'~', scan::Del}});
    EXPECT_THROW(MciListEditor(ctx), KeyScriptExhausted);
    return Cells(hs.video());
  }

  // P's output for the user, through the renderer: what F5 must show from row top.
  std::string RenderedByP(const std::string& file, int top = 1) {
    EXPECT_EQ(board.Run({"[Sysop]", "P", file, "OUT.TXT", "NONVERBOSE"}), 0);
    AnsiScreen canvas;
    canvas.Feed(ReadFileText("OUT.TXT"));
    VideoMemory video;
    canvas.Show(video, top);
    WriteFileText(board.MiscDir() + "/VOTE.ASW", "No\r\nYes please\r\n");
    return Cells(video);
  }
};

TEST_F(MciPreviewTest, F4ShowsTheCallersValuesAndAnEditShowsItsValueAtOnce) {
  const std::string captions = ScreenAfter("");
  ScreenAfter("$Sysop\r");
  const int x = MciSlotColumn(1) + 8;
  EXPECT_EQ(hs.Text(x, 3, 28), "Yes please" + std::string(18, ' ')) << test::ScreenDump(hs.video());
  EXPECT_EQ(hs.Text(x, 4, 4), "25  ");
  EXPECT_EQ(hs.Text(x, 5, 6), "Sysop ");
  EXPECT_EQ(hs.Text(9, 1, 18), "Values for Sysop  ");
  EXPECT_EQ(hs.Text(49, 1, 18), "Values for Sysop  ");
  // The hint row is the list's own.
  EXPECT_EQ(Cells(hs.video()).substr(24 * 160), captions.substr(24 * 160));

  // A new code, item 2: its slot shows the real name as soon as it is written.
  ScreenAfter("$john smith\r@RN\r~~~2\r");
  EXPECT_EQ(hs.Text(x, 5, 6), "Sysop ");
  EXPECT_EQ(hs.Text(x, 6, 12), "John Smith  ") << test::ScreenDump(hs.video());

  // An empty name: the captions again, every cell as before.
  const std::string withRn = ScreenAfter("");
  EXPECT_EQ(ScreenAfter("$Sysop\r$\r"), withRn);
}

TEST_F(MciPreviewTest, AnEmptyListShowsNoValue) {
  test::WriteFileBytes("VEXTMCI.DAT", {});
  ctx.SetMciCount(0);
  ScreenAfter("$Sysop\r");
  EXPECT_EQ(hs.Text(MciSlotColumn(1) + 8, 3, 28), std::string(28, ' '));
  EXPECT_EQ(hs.Text(9, 1, 16), "Values for Sysop");
}

TEST_F(MciPreviewTest, AnUnknownNameLeavesTheListAsItWas) {
  const std::string before = ScreenAfter("");
  const std::string message = ScreenAfter("$Nobody\r");
  EXPECT_EQ(message.substr(0, 24 * 160), before.substr(0, 24 * 160));
  EXPECT_NE(hs.Row(25).find("User does not exist..."), std::string::npos) << hs.Row(25);
  // The next key puts the hint back.
  const std::string after = ScreenAfter("$Nobody\r(");
  EXPECT_EQ(after, before);

  // With a caller chosen, an unknown name keeps him.
  const std::string values = ScreenAfter("$Sysop\r");
  const std::string kept = ScreenAfter("$Sysop\r$Nobody\r(");
  EXPECT_EQ(kept, values);
}

TEST_F(MciPreviewTest, F5ShowsTheScreenAsPWritesItAndEscReturns) {
  const auto files = board.Snapshot();
  // Without a caller, F5 asks for one first.
  const std::string shown = ScreenAfter("%Sysop\rSCREEN.ANS\r");
  EXPECT_EQ(hs.Text(1, 1, 10), "Hi Sysop, ");
  EXPECT_EQ(hs.Attr(1, 1), 0x1F);
  EXPECT_EQ(hs.Text(10, 5, 10), "25 credits");
  EXPECT_EQ(hs.Text(1, 6, 16), "Vote: Yes please");
  EXPECT_EQ(board.Snapshot(), files) << "the preview wrote or deleted a file";
  EXPECT_EQ(shown, RenderedByP("SCREEN.ANS"));

  // Esc: the list with the caller's values, as F4 draws it; the file name is offered
  // again.
  const std::string list = ScreenAfter("%Sysop\rSCREEN.ANS\r\x1B");
  EXPECT_EQ(list, ScreenAfter("$Sysop\r"));
  const std::string again = ScreenAfter("%Sysop\rSCREEN.ANS\r\x1B" "%\r");
  EXPECT_EQ(again, RenderedByP("SCREEN.ANS"));
}

TEST_F(MciPreviewTest, ALongScreenScrolls) {
  WriteFileText("LONG.ANS", Lines(60));
  const std::string keys = "$Sysop\r%LONG.ANS\r";
  struct Move {
    std::string keys;
    int top;
  };
  // 60 lines and the row after them: 61 rows, the last screen from row 37.
  for (const Move& m : {Move{"", 1}, Move{"^", 1}, Move{"_", 2}, Move{")", 26}, Move{"))", 37},
                        Move{")))_", 37}, Move{"}", 37}, Move{"}(", 12}, Move{"}{", 1},
                        Move{")___((^", 1}}) {
    const std::string shown = ScreenAfter(keys + m.keys);
    EXPECT_EQ(shown, RenderedByP("LONG.ANS", m.top)) << m.keys;
  }
}

TEST_F(MciPreviewTest, BadFilesGiveALineOnTheHintRow) {
  const std::string values = ScreenAfter("$Sysop\r");
  for (const std::string& name : {std::string("NOPE.ANS"), std::string("VEXTMCI.DAT")}) {
    const std::string shown = ScreenAfter("$Sysop\r%" + name + "\r");
    EXPECT_EQ(shown.substr(0, 24 * 160), values.substr(0, 24 * 160)) << name;
    EXPECT_NE(hs.Row(25).find(name), std::string::npos) << hs.Row(25);
  }
  // Longer than the screen keeps: the first screens, and a line that says so.
  WriteFileText("HUGE.ANS", Lines(1500));
  ScreenAfter("$Sysop\r%HUGE.ANS\r");
  EXPECT_EQ(hs.Text(1, 1, 6), "Line 1");
  EXPECT_NE(hs.Row(25).find("HUGE.ANS is cut"), std::string::npos) << hs.Row(25);
  ScreenAfter("$Sysop\r%HUGE.ANS\r}");
  EXPECT_EQ(hs.Text(1, 25, 9), "Line 1000");
  // Bytes that are no text, and sequences that draw nothing: shown, with a word.
  struct Odd {
    const char* name;
    std::string bytes;
    const char* note;
  };
  for (const Odd& odd : {Odd{"BIN.EXE", std::string("MZ\x90\0\x03\0\0\0\x04\0&NM", 12),
                             "BIN.EXE is not a text file"},
                         Odd{"DARK.ANS", "\x1B[2J\x1B[5;5H\x1B[1;5m\x1B[K\r\n", "DARK.ANS shows nothing"}}) {
    WriteFileText(odd.name, odd.bytes);
    ScreenAfter("$Sysop\r%" + std::string(odd.name) + "\r");
    EXPECT_NE(hs.Row(25).find(odd.note), std::string::npos) << hs.Row(25);
  }
  EXPECT_EQ(hs.Text(1, 1, 10), std::string(10, ' '));
  // Nothing but sequences, beyond what the preview holds: no hang.
  std::string sequences;
  while (sequences.size() < 2 * kPreviewBytes) sequences += "\x1B[2J\x1B[99;99H\x1B[1;5;7m\x1B[s\x1B[u";
  WriteFileText("ESC.ANS", sequences);
  ScreenAfter("$Sysop\r%ESC.ANS\r");
  EXPECT_EQ(hs.Text(1, 1, 10), std::string(10, ' '));
  EXPECT_NE(hs.Row(25).find("ESC.ANS is cut"), std::string::npos) << hs.Row(25);
}

TEST_F(MciPreviewTest, F1ListsTheKeysUntilAnyKey) {
  const std::string before = ScreenAfter("");
  const std::string box = ScreenAfter("!");
  std::string all;
  for (int y = 1; y <= 25; ++y) all += hs.Row(y) + "\n";
  for (const char* text : {"Keys of the MCI list", "F4", "F5", "Enter", "Any key closes"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  EXPECT_NE(box, before);
  EXPECT_EQ(ScreenAfter("!x"), before);
  EXPECT_EQ(ScreenAfter("!!"), before);  // an extended key closes it too
}

}  // namespace
}  // namespace vext
