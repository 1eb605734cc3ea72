/*
 * Checks how the setup is loaded and saved against a real board in a temporary directory. A load
 * takes the main directory from the command line or the setup; if the setup's directory does not
 * lead to the host, it searches the current directory and then the PATH. The record counts come
 * from the file sizes, and missing add-on files are created only once the host is found. Tests
 * change the board's setup first, then call Write, then damage or remove single files, because
 * Write puts the files on disk. The environment decides what a search finds, so tests that search
 * set PATH themselves.
 */
#include "editor/setup_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/level_record.h"
#include "platform/directory.h"
#include "platform/dos_error.h"
#include "tests/support/board.h"
#include "tests/support/portable.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

namespace fs = std::filesystem;
using test::Board;
using test::Bytes;
using test::HeadlessScreen;

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable is changed, since the pointer from
  // getenv may not outlive that change.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    test::SetEnv(name, value.c_str());
  }
  // Null is passed when the variable was unset, which keeps that case apart from an old value that
  // was empty. It also runs when an ASSERT leaves the test early.
  ~ScopedEnv() { test::SetEnv(name_, old_ ? old_->c_str() : nullptr); }

 private:
  // Only the pointer is kept, so the name has to outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

// A row of blanks gives npos, and npos + 1 wraps to 0, so the whole row is erased and the result
// is empty.
std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The separator a found native directory gets: a Windows name is a DOS name.
#ifdef _WIN32
const std::string kNativeSeparator = "\\";
#else
const std::string kNativeSeparator = "/";
#endif

// The two ways on that a run which found no board names, in this platform's words.
#ifdef _WIN32
const std::string kWithArgument = "  vextcfg C:\\RENEGADE";
const std::string kOnPath = "  set PATH=%PATH%;C:\\RENEGADE";
#else
const std::string kWithArgument = "  vextcfg /srv/bbs/rg";
const std::string kOnPath = "  PATH=\"$PATH:/srv/bbs/rg\" vextcfg";
#endif

// The fixture does not write the board itself, so each test can alter the setup before calling
// Write. The context is declared before the screen, which is built on its screen member.
class LoadSetupTest : public ::testing::Test {
 protected:
  LoadSetupTest() : hs(ctx.screen) {}
  std::string Addon(const std::string& name) const { return board.AddonDir() + "/" + name; }

  Board board;
  EditorContext ctx;
  HeadlessScreen hs;
};

TEST_F(LoadSetupTest, ConfiguredDirectoryShowsNothingAndCountsAreTrue) {
  board.Setup().Set(SetupRecord::MciCount, 77);
  board.Write();
  // Stored counts are wrong; the files hold 2 MCI records and a half, 2 levels and a bit.
  test::WriteFileBytes(Addon("VEXTMCI.DAT"), Bytes(30, 0x41));
  // Only whole records count: 30 bytes at 14 each give 2 with 2 left over, and 1367 bytes at 681
  // each give 2 with 5 left over.
  test::WriteFileBytes(Addon("VEXTLEVS.DAT"), Bytes(2 * 681 + 5, 0));
  LoadSetup(ctx);
  EXPECT_EQ(ctx.MciCount(), 2);
  EXPECT_EQ(ctx.LevelCount(), 2);
  EXPECT_EQ(ctx.setup.Get(SetupRecord::BbsMainDir), "C:\\RG\\");
  // A blank screen dumps as 25 empty rows joined by 24 line ends, so this proves that no search
  // message was written.
  EXPECT_EQ(test::ScreenDump(hs.video()), std::string(24, '\n'));
  EXPECT_TRUE(hs.Beeps().empty());
}

TEST_F(LoadSetupTest, CountStopsAtTheLargest16BitNumber) {
  board.Write();
  // The file has room for 40000 records, more than a signed 16-bit count can hold. Plain narrowing
  // would give 40000 - 65536 = -25536, so the count has to be capped.
  fs::resize_file(Addon("VEXTMCI.DAT"), 14 * 40000);
  LoadSetup(ctx);
  EXPECT_EQ(ctx.MciCount(), 32767);
}

TEST_F(LoadSetupTest, MissingFilesAreCreated) {
  board.Write();
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"}) fs::remove(Addon(name));
  // The default C:\RG\ is the board's main directory.
  LoadSetup(ctx);
  // A new MCI file is empty, but a new levels file holds one default record, which is why the
  // counts below are 0 and 1.
  EXPECT_EQ(fs::file_size(Addon("VEXTDATA.DAT")), 349u);
  EXPECT_EQ(fs::file_size(Addon("VEXTMCI.DAT")), 0u);
  ASSERT_EQ(fs::file_size(Addon("VEXTLEVS.DAT")), 681u);
  LevelRecord expected{};
  DefaultLevelRecord(expected);
  Bytes levels = test::ReadFileBytes(Addon("VEXTLEVS.DAT"));
  EXPECT_EQ(Bytes(expected.bytes.begin(), expected.bytes.end()), levels);
  EXPECT_EQ(ctx.MciCount(), 0);
  EXPECT_EQ(ctx.LevelCount(), 1);
}

TEST_F(LoadSetupTest, ShortSetupFileIsRunTimeError100) {
  board.Write();
  // The file has 100 of the 349 bytes a setup needs. That the error code is also 100 is a
  // coincidence.
  test::WriteFileBytes(Addon("VEXTDATA.DAT"), Bytes(100, 0));
  try {
    LoadSetup(ctx);
    FAIL() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
  }
}

TEST_F(LoadSetupTest, ShortRenegadeDatIsRunTimeError100) {
  board.Write();
  // The host's file exists here but is shorter than the 9471 bytes used for a complete one, so the
  // load ends in a read error.
  test::WriteFileBytes(board.MainDir() + "/RENEGADE.DAT", Bytes(9000, 0));
  try {
    LoadSetup(ctx);
    FAIL() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
  }
}

TEST_F(LoadSetupTest, FoundInCurrentDirectory) {
  board.Setup().Set(SetupRecord::BbsMainDir, "C:\\NOWHERE\\");
  board.Write();
  // The lower-case name must be found as well, so the search cannot depend on the case the file
  // system shows.
  test::WriteFileBytes(Addon("renegade.dat"), Bytes(9471, 0));
  // This entry is invalid and would be reported on row 3 if the PATH were looked at. The found
  // line stands there instead, so the current directory is tried first and ends the search.
  ScopedEnv path("PATH", "/nonexistent-vext-dir");
  hs.keys.Extended(scan::F1);  // the key for "Hit a key": both bytes are read
  LoadSetup(ctx);
  EXPECT_TRUE(hs.keys.Empty());
  const std::string here = CurrentDirectory() + kNativeSeparator;
  EXPECT_EQ(ctx.setup.Get(SetupRecord::BbsMainDir), here);
  EXPECT_EQ(Trimmed(hs.Row(1)), "");
  EXPECT_EQ(Trimmed(hs.Row(2)), "");
  EXPECT_EQ(Trimmed(hs.Row(3)), "Found BBS main directory to be:  " + here);
  EXPECT_EQ(Trimmed(hs.Row(4)), "");
  EXPECT_EQ(Trimmed(hs.Row(5)), "Hit a key...");
  EXPECT_EQ(hs.Attr(1, 3), 0x07);
  // Column 31 is the colon, and after two blanks the directory starts in column 34. On row 5 the
  // key text ends in column 9 and the dots start in column 10.
  EXPECT_EQ(hs.Attr(31, 3), 0x08);
  EXPECT_EQ(hs.Attr(34, 3), 0x0F);
  EXPECT_EQ(hs.Attr(9, 5), 0x07);
  EXPECT_EQ(hs.Attr(10, 5), 0x08);
}

TEST_F(LoadSetupTest, PathSearchReportsInvalidEntriesAndSkipsEmptyAndRoot) {
  board.Setup().Set(SetupRecord::BbsMainDir, "C:\\NOWHERE\\");
  board.Write();
  const std::string start = CurrentDirectory();
  // An entry that exists but is a file, and one whose name is too long to store.
  const std::string file = board.Root() + "/plain-file";
  test::WriteFileBytes(file, Bytes(1, 0));
  const std::string longDir = board.Root() + "/" + std::string(50, 'x');
  fs::create_directories(longDir);
  // The directory holds a complete host file and comes before the board's on the PATH, so only its
  // length keeps it from being chosen.
  test::WriteFileBytes(longDir + "/RENEGADE.DAT", Bytes(9471, 0));
  const std::string sep(1, PathListSeparator());
  // Expected in order: a message on row 3, nothing for the empty entry and the root, a message on
  // row 4 for the file, one from row 5 for the long name, then the hit. The hit's trailing slash
  // must not be doubled when the separator is added.
  ScopedEnv path("PATH", "/nonexistent-vext-dir" + sep + sep + "/" + sep + file + sep + longDir +
                             sep + board.MainDir() + "/" + sep + board.DataDir());
  hs.keys.Type(" ");
  LoadSetup(ctx);
  EXPECT_EQ(ctx.setup.Get(SetupRecord::BbsMainDir), board.MainDir() + kNativeSeparator);
  EXPECT_EQ(CurrentDirectory(), start);
  EXPECT_EQ(Trimmed(hs.Row(3)), "/nonexistent-vext-dir is an invalid path.");
  EXPECT_EQ(Trimmed(hs.Row(4)), file + " is an invalid path.");
  EXPECT_EQ(test::TextAt(hs.video(), 1, 5, static_cast<int>(longDir.size()) + 1), longDir + kNativeSeparator);
  // The long name's line wraps; the found line follows it.
  int found = 0;
  // The length of the board's root decides how many rows the long message takes, so the found line
  // is looked for by its prefix.
  for (int y = 5; y <= 10; ++y)
    if (hs.Row(y).rfind("Found BBS main directory to be:  ", 0) == 0) found = y;
  ASSERT_GT(found, 0) << test::ScreenDump(hs.video());
  EXPECT_EQ(Trimmed(hs.Row(found)), "Found BBS main directory to be:  " + board.MainDir() + kNativeSeparator);
  EXPECT_EQ(Trimmed(hs.Row(found + 2)), "Hit a key...");
  for (int y = found + 3; y <= 25; ++y) EXPECT_EQ(Trimmed(hs.Row(y)), "");
}

// The add-on's files that exist in the directory.
std::vector<std::string> AddonFiles(const std::string& dir) {
  std::vector<std::string> names;
  // The names come back in this fixed order, so results can be compared with a literal list. A
  // directory of the same name counts as existing too.
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"})
    if (fs::exists(dir + "/" + name)) names.push_back(name);
  return names;
}

// Found nowhere on a first run: the search's words, no key waited for, and not one of
// the add-on's files left, so the next run starts as a first one.
TEST_F(LoadSetupTest, NotFoundAnywhereCreatesNothingAndSaysWhereItLooked) {
  board.Write();
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"}) fs::remove(Addon(name));
  ScopedEnv drive("VEXT_DRIVE_C", board.Root() + "/elsewhere");
  const std::string sep(1, PathListSeparator());
  ScopedEnv path("PATH", board.DataDir() + sep + sep + "/nonexistent-vext-dir/");
  // This key must still be queued afterwards, which shows that a failed search does not wait for
  // one.
  hs.keys.Type("x");
  try {
    LoadSetup(ctx);
    FAIL() << "no error";
  } catch (const HostNotFound& e) {
    const std::vector<std::string> lines = HostNotFoundLines(e.search());
    const std::vector<std::string> expected = {
        "The host's RENEGADE.DAT was found nowhere. vextcfg looked in:",
        "  C:\\RG\\  (the main directory of a new setup)",
        "  " + CurrentDirectory() + "  (the current directory)",
        "  " + board.DataDir() + "  (on the PATH)",
        "  /nonexistent-vext-dir  (on the PATH: not a directory)",
        "Name the host's main directory (the one with RENEGADE.DAT) when starting it:",
        kWithArgument,
        "or put that directory on the PATH first:",
        kOnPath,
        "No file was written.",
    };
    EXPECT_EQ(lines, expected);
    // A line of 80 characters would fill an 80-column row completely, so each has to stay below
    // that.
    for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << line;
  }
  EXPECT_EQ(hs.keys.Remaining(), 1u);
  EXPECT_EQ(Trimmed(hs.Row(3)), "/nonexistent-vext-dir is an invalid path.");
  EXPECT_EQ(Trimmed(hs.Row(5)), "");
  EXPECT_EQ(AddonFiles(board.AddonDir()), std::vector<std::string>{});
}

TEST_F(LoadSetupTest, NotFoundKeepsTheFilesThatWereThere) {
  board.Setup().Set(SetupRecord::BbsMainDir, "C:\\NOWHERE\\");
  board.Write();
  const Bytes setup = test::ReadFileBytes(Addon("VEXTDATA.DAT"));
  // A file that was already missing must still be missing after the failed search, while the other
  // two stay.
  fs::remove(Addon("VEXTMCI.DAT"));
  ScopedEnv path("PATH", "");
  try {
    LoadSetup(ctx);
    FAIL() << "no error";
  } catch (const HostNotFound& e) {
    const std::vector<std::string> lines = HostNotFoundLines(e.search());
    // Entries 1 and 3 are read below, so a shorter list has to stop the test here.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  C:\\NOWHERE\\  (the main directory in VEXTDATA.DAT)");
    EXPECT_EQ(lines[3], "  and no directory on the PATH");
  }
  EXPECT_EQ(test::ReadFileBytes(Addon("VEXTDATA.DAT")), setup);
  EXPECT_EQ(AddonFiles(board.AddonDir()), (std::vector<std::string>{"VEXTDATA.DAT", "VEXTLEVS.DAT"}));
}

// A file that cannot be made once the host is found takes back those made before it.
TEST_F(LoadSetupTest, AFailedCreationRemovesTheFilesMadeBeforeIt) {
  board.Write();
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"}) fs::remove(Addon(name));
  // A directory with the file's name makes creating the levels file fail, after the other two have
  // been made.
  fs::create_directories(Addon("VEXTLEVS.DAT"));
  EXPECT_THROW(LoadSetup(ctx), DosError);
  EXPECT_EQ(AddonFiles(board.AddonDir()), std::vector<std::string>{"VEXTLEVS.DAT"});
  // The clean-up may remove only what this load created, not what already held the name.
  EXPECT_TRUE(fs::is_directory(Addon("VEXTLEVS.DAT")));
}

// The directory named on the command line: used without a search, and kept.
TEST_F(LoadSetupTest, GivenDirectoryIsUsedWithoutASearch) {
  board.Setup().Set(SetupRecord::BbsMainDir, "C:\\NOWHERE\\");
  board.Write();
  std::string refusal;
  // The check returns the directory with its separator, or an empty string and the reason in the
  // second argument.
  ctx.givenMainDir = CheckMainDirArgument(board.MainDir(), refusal);
  ASSERT_EQ(ctx.givenMainDir, board.MainDir() + kNativeSeparator) << refusal;
  LoadSetup(ctx);
  EXPECT_EQ(test::ScreenDump(hs.video()), std::string(24, '\n'));
  // Kept before the menu, so a run ended any way at all keeps it.
  EXPECT_EQ(LoadSetupFile("VEXTDATA.DAT").Get(SetupRecord::BbsMainDir), board.MainDir() + kNativeSeparator);
}

TEST(MainDirArgumentTest, TakesTheBoardsDirectoryAndRefusesOthersInOneLine) {
  Board board;
  board.Write();
  const std::string main = board.MainDir() + kNativeSeparator;
  const std::string longDir = board.Root() + "/" + std::string(50, 'x');
  fs::create_directories(longDir);
  test::WriteFileBytes(longDir + "/RENEGADE.DAT", Bytes(9471, 0));
  // An empty directory means the argument is refused, and an empty refusal means it is accepted.
  struct Case {
    std::string arg, dir, refusal;
  } cases[] = {
      {board.MainDir(), main, ""},
      {main, main, ""},
#ifndef _WIN32
      {"../RG", main, ""},                   // a relative name, as the directory it leads to
      {"C:\\RG", "C:\\RG\\", ""},            // a DOS name through VEXT_DRIVE_C, as typed
      {"C:\\RG\\", "C:\\RG\\", ""},
#endif
      {board.DataDir(), "", board.DataDir() + kNativeSeparator +
                                " holds no RENEGADE.DAT: name the host's main directory."},
      {"nowhere", "", "nowhere is not a directory: name the host's main directory, the one with RENEGADE.DAT."},
      {longDir, "", longDir + kNativeSeparator + " is longer than the 50 characters the setup holds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const std::string start = CurrentDirectory();
    std::string refusal;
    EXPECT_EQ(CheckMainDirArgument(c.arg, refusal), c.dir);
    EXPECT_EQ(refusal, c.refusal);
    // The check must return to the starting directory, since the next case may be a relative name.
    EXPECT_EQ(CurrentDirectory(), start);
  }
  EXPECT_EQ(AddonFiles(board.AddonDir()).size(), 3u);
}

TEST_F(LoadSetupTest, SaveWritesTheRecordKeepingEveryOtherByte) {
  // The two loops fill everything except bytes 0 to 50 and 82 to 85, giving each filled byte a
  // value that depends on its position, so a shifted or cleared byte shows up.
  for (int i = 51; i < 82; ++i) board.Setup().bytes[i] = static_cast<std::uint8_t>(i);
  for (int i = 86; i < 349; ++i) board.Setup().bytes[i] = static_cast<std::uint8_t>(255 - i % 256);
  board.Write();
  test::WriteFileBytes(Addon("VEXTMCI.DAT"), Bytes(14 * 3, 0x41));
  LoadSetup(ctx);
  ctx.setup.Set(SetupRecord::BbsMainDir, "D:\\BBS\\");
  SaveSetup(ctx);
  Bytes saved = test::ReadFileBytes(Addon("VEXTDATA.DAT"));
  ASSERT_EQ(saved.size(), 349u);
  // Starting from the board's own record and changing three fields makes the whole-file comparison
  // catch a change to any other byte.
  SetupRecord expected = board.Setup();
  expected.Set(SetupRecord::BbsMainDir, "D:\\BBS\\");
  expected.Set(SetupRecord::MciCount, 3);
  // No level was added, so the board's levels file is empty and counts as 0; the default record is
  // made only when the file is missing.
  expected.Set(SetupRecord::LevelCount, 0);
  EXPECT_EQ(saved, Bytes(expected.bytes.begin(), expected.bytes.end()));
}

TEST(ConsoleLineTest, WrapsAndScrolls) {
  HeadlessScreen hs;
  hs.video().Clear();
  hs.video().SetCursor(1, 24);
  WriteConsoleLine(hs.screen(), "top");
  // The cursor is on row 25 by now. Eighty characters fill that row, the 81st causes the first
  // scroll and the end of the line the second.
  WriteConsoleLine(hs.screen(), std::string(81, 'a'));
  // "top" was on row 24; two scrolls put it on row 22, the long line on 23 and 24.
  EXPECT_EQ(Trimmed(hs.Row(22)), "top");
  EXPECT_EQ(hs.Row(23), std::string(80, 'a'));
  EXPECT_EQ(Trimmed(hs.Row(24)), "a");
  EXPECT_EQ(hs.video().CursorY(), 25);
  EXPECT_EQ(hs.video().CursorX(), 1);
}

}  // namespace
}  // namespace vext
