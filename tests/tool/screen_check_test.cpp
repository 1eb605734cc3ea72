// The screen check: a table of screens with one finding each (or none), the report's
// lines and exit codes from the command line, and boards whose levels and G4 menus
// name faulty screens, byte for byte unchanged afterwards.
#include "tool/screen_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/host_board.h"
#include "tool/check_command.h"

namespace vext::test {
namespace {

// AB: TimesOn. CT: the caller's city. M1 to M6: macros 1 to 6 (below). ZR: item 0. NC:
// item 382, which is not in the catalogue. VO, MI, EM, BN: answer files VOTE (there),
// MISSING (not), EMPTY (empty), "A.B" (no plain name).
void DefineCodes(Board& board) {
  board.AddMci("AB", 30).AddMci("CT", 4).AddMci("ZR", 0).AddMci("NC", 382);
  board.AddMci("VO", 150, "VOTE").AddMci("MI", 150, "MISSING").AddMci("EM", 150, "EMPTY");
  board.AddMci("BN", 150, "A.B");
  // Item numbers follow from n: M1 is bound to 546 and M6 to 551. The texts set below fill those
  // same six macros, so a case reaches its macro through this binding.
  for (int n = 1; n <= 6; ++n) board.AddMci("M" + std::to_string(n), 545 + n);
  SystemRecord& s = board.System();
  s.Set(SystemRecord::SysopMacro(1), "Calls &AB");           // fine: depth two
  s.Set(SystemRecord::SysopMacro(2), "see &M3");             // M3's code reaches the caller
  s.Set(SystemRecord::SysopMacro(3), "x &AB");
  // M6 holds 100 characters, so its three copies make 300, and the 255-character cut already falls
  // inside the third copy. The &M2 behind them is therefore beyond reach, which is why the Clean
  // case may use &M5 although M2 alone gives a finding.
  s.Set(SystemRecord::SysopMacro(4), "&QQ here");            // undefined one level down
  // M2's text falls past the 255-character cut of M5's: it never shows.
  s.Set(SystemRecord::SysopMacro(5), "&M6&M6&M6&M2");
  s.Set(SystemRecord::SysopMacro(6), std::string(100, 'x'));
}

// One row of the table: a screen's bytes and what the check must say about them. Notes count as
// findings here, just as faults do.
struct ScreenCase {
  // Also becomes the last part of the GoogleTest name, so it has to be unique in the table and
  // free of spaces and punctuation.
  const char* name;
  std::string text;
  int findings;            // all of them
  // Starts at the colon before the line number, because the test puts the file name in front. It
  // is left empty where findings is 0, since it is not compared then.
  std::string line;        // the first one's line, as the report prints it after FILE:
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase. Without it a failing case would be shown as a dump of the struct's bytes instead of
// its name.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenTableTest : public ::testing::TestWithParam<ScreenCase> {};

// Each case builds its board afresh and writes it out before the check runs, because the check
// works from files. MISSING.ASW is deliberately never written: the AnswerMissing case depends on
// its absence.
TEST_P(ScreenTableTest, FindsWhatTheCallerWouldSeeWrong) {
  Board board;
  DefineCodes(board);
  board.Write();
  WriteFileText(board.MiscDir() + "/VOTE.ASW", "Yes\r\nNo\r\n");
  WriteFileText(board.MiscDir() + "/EMPTY.ASW", "");
  WriteFileText("SCREEN.ANS", GetParam().text);
  const ScreenCheck check = CheckScreens(board.Setup(), {"SCREEN.ANS"});
  // Collected just for the failure message, so that a wrong count shows which findings were made.
  std::string all;
  for (const ScreenFinding& f : check.findings) all += ScreenCheck::Line(f) + "\n";
  // An ASSERT and not an EXPECT: it leaves the test when the count is wrong, so findings[0] below
  // is never read from an empty list.
  ASSERT_EQ(static_cast<int>(check.findings.size()), GetParam().findings) << all;
  EXPECT_EQ(check.screens, 1);
  // The text of the first finding alone is compared. AnswerUsedUp has two findings, and its second
  // is covered by the count.
  if (GetParam().findings > 0) {
    EXPECT_EQ(ScreenCheck::Line(check.findings[0]), "SCREEN.ANS" + GetParam().line);
  }
}

// Puts the ampersand at offset 65535, the last byte of the first 64 KiB, and QQ at the start of
// the next. The code is thus split at that boundary, and the expected column is 65536 because
// columns count from 1.
const std::string kPastChunk = std::string(65535, 'a') + "&QQ";

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTableTest,
    ::testing::Values(
        ScreenCase{"Clean", "Calls: &AB, &m1 &M5\r\nQ&A! AT&T &&&& .\r\n", 0, ""},
        ScreenCase{"Undefined", "Hi\r\n  &QQ\r\n", 1,
                   ":2:3: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as written"},
        ScreenCase{"UndefinedLowerCase", "&xy", 1,
                   ":1:1: code &xy: not defined in VEXTMCI.DAT: the caller sees \"&XY\""},
        ScreenCase{"LetterUpperCased", "Rock & roll\r\n", 1,
                   ":1:6: code & r: read as a code and not defined: the caller sees \"& R\" in "
                   "place of \"& r\""},
        ScreenCase{"NoItem", "&ZR", 1, ":1:1: code &ZR: is bound to no item (0): it writes nothing"},
        ScreenCase{"NotInCatalogue", "&NC", 1,
                   ":1:1: code &NC: is bound to item 382, which is not in the catalogue: it "
                   "writes nothing"},
        ScreenCase{"AnswerMissing", "&MI", 1,
                   ":1:1: code &MI: reads C:\\RG\\MISC\\MISSING.ASW, which is not there: it "
                   "writes nothing"},
        ScreenCase{"AnswerEmpty", "&EM", 1,
                   ":1:1: code &EM: reads C:\\RG\\MISC\\EMPTY.ASW, which is empty: it writes "
                   "nothing"},
        ScreenCase{"AnswerNoPlainName", "&BN", 1,
                   ":1:1: code &BN: names the answer file \"A.B\", which is no plain name of 1 "
                   "to 8 characters: it writes nothing"},
        ScreenCase{"AnswerUsedUp", "&VO\r\n&vo", 2,
                   ":1:1: code &VO: note: gives the last line of C:\\RG\\MISC\\VOTE.ASW, shown "
                   "as it stands: codes in it are not expanded"},
        ScreenCase{"CallerTypedOnce", "&CT &ct", 1,
                   ":1:1: code &CT: note: gives item 4 (User: City/State) from the caller's "
                   "record, shown as it stands: codes in it are not expanded"},
        ScreenCase{"ThirdLevel", "&M2", 1,
                   ":1:1: code &M2: its text still holds codes after the second level, which "
                   "the caller sees as written: &M2 -> &M3 -> &AB"},
        ScreenCase{"UndefinedOneLevelDown", "&M4", 1,
                   ":1:1: code &M4: its text holds &QQ, which is not defined in VEXTMCI.DAT: "
                   "the caller sees \"&QQ\" (&M4 -> &QQ)"},
        ScreenCase{"AmpersandBeforeCode", "A&&AB", 1,
                   ":1:2: code &AB: the \"&\" before it is dropped: an ampersand cannot be a "
                   "code's letter"},
        ScreenCase{"LetterBeforeCode", "&A&AB", 1,
                   ":1:1: code &AB: the \"&A\" before it is dropped: an ampersand cannot be a "
                   "code's letter"},
        ScreenCase{"CutAtTheEnd", "end &A", 1,
                   ":1:5: code &A: \"&A\" at the end of the file is dropped: a code has two "
                   "letters"},
        ScreenCase{"AnsiBytesCount", "\x1b[1;33m&QQ", 1,
                   ":1:8: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as written"},
        ScreenCase{"LineEndsOfBothKinds", "a\nb\r\n\r&QQ", 1,
                   ":3:2: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as written"},
        ScreenCase{"CodeAcrossReads", kPastChunk, 1,
                   ":1:65536: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as "
                   "written"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random screens of ampersands, letters and line ends: every finding's line and column
// name an '&' of the file.
TEST(ScreenCheckPositions, NameAnAmpersandOfTheFile) {
  Board board;
  DefineCodes(board);
  board.Write();
  // The seed is fixed, and the standard fixes this generator's sequence, so a failing round comes
  // back with the same text on the next run.
  std::mt19937 random(11);
  // Three of the 18 bytes are ampersands, so about one byte in six may start a code. The letters
  // can form defined codes such as &AB and &M1 as well as the undefined &QQ.
  const std::string bytes = "&&&aAbBqQmM1 .\r\n\x1b[";
  for (int round = 0; round < 40; ++round) {
    // Lengths run from 0 to 2999, so an empty screen is possible too.
    std::string text(random() % 3000, ' ');
    for (char& c : text) c = bytes[random() % bytes.size()];
    WriteFileText("R.ANS", text);
    // Offset at which each line begins; line n is entry n - 1. The first line starts at 0 even
    // when the text is empty.
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') lineStarts.push_back(i + 1);
    for (const ScreenFinding& f : CheckScreens(board.Setup(), {"R.ANS"}).findings) {
      ASSERT_GT(f.line, 0u) << ScreenCheck::Line(f);
      ASSERT_LE(f.line, lineStarts.size());
      // Turns the 1-based line and column back into an offset. For "a\n&QQ" the line starts are 0
      // and 2, so a finding at 2:1 gives 2 + 1 - 1 = 2, the ampersand.
      const std::size_t at = lineStarts[f.line - 1] + f.column - 1;
      ASSERT_LT(at, text.size()) << ScreenCheck::Line(f);
      ASSERT_EQ(text[at], '&') << ScreenCheck::Line(f);
    }
  }
}

// The report and exit code of vextril --check, read back from a file.
struct Report {
  int code;
  // Standard output's lines come first, then standard error's, whatever order they were written
  // in; line ends are removed.
  std::vector<std::string> lines;
};

// The words are those that follow --check on the command line. Both streams go to temporary files,
// which vanish when they are closed.
Report RunCheck(const std::vector<std::string>& words) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Report r{RunScreenCheck(words, out, err), {}};
  for (std::FILE* f : {out, err}) {
    // The stream was just written to, and C requires a reposition before it may be read; this also
    // takes it back to the start.
    std::rewind(f);
    // A report line longer than 4095 characters would be split into several entries.
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      r.lines.push_back(text);
    }
    std::fclose(f);
  }
  return r;
}

TEST(ScreenCheckCommand, LinesSummaryAndExitCodes) {
  Board board;
  DefineCodes(board);
  board.Write();
  WriteFileText("BAD.ANS", "&QQ\r\n");
  WriteFileText("NOTE.ANS", "&CT\r\n");
  WriteFileText("GOOD.ANS", "&AB\r\n");

  Report r = RunCheck({"BAD.ANS", "NOTE.ANS"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "BAD.ANS:1:1: code &QQ: not defined in VEXTMCI.DAT: the caller sees it "
                         "as written",
                         "NOTE.ANS:1:1: code &CT: note: gives item 4 (User: City/State) from the "
                         "caller's record, shown as it stands: codes in it are not expanded",
                         "2 screens checked: 1 fault, 1 note."}));

  // Quiet drops the findings from the report but keeps the summary, and the exit code is still 1.
  r = RunCheck({"--quiet", "BAD.ANS"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines, std::vector<std::string>{"1 screen checked: 1 fault, 0 notes."});

  EXPECT_EQ(RunCheck({"NOTE.ANS"}).code, 0);  // notes alone
  r = RunCheck({"GOOD.ANS"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.lines, std::vector<std::string>{"1 screen checked: nothing to report."});

  // A DOS wildcard, in any case; a name that matches nothing, a missing file.
  r = RunCheck({"--quiet", "*.ans"});
  // The pattern takes in the three screens written above. BAD.ANS gives the fault, NOTE.ANS the
  // note and GOOD.ANS nothing, so another .ANS file here would change the count.
  EXPECT_EQ(r.lines, std::vector<std::string>{"3 screens checked: 1 fault, 1 note."});
  // Neither name leads to a screen that could be read, so the screen count stays 0 while each adds
  // a fault, and the faults alone make the exit code 1.
  r = RunCheck({"*.TXT", "GONE.ANS"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"*.TXT: no file matches",
                                               "GONE.ANS: not found: P writes nothing for it",
                                               "0 screens checked: 2 faults, 0 notes."}));

  // An unknown option ends with the usage line and code 2, without a summary.
  r = RunCheck({"--loud"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.lines, std::vector<std::string>{"usage: vextril --check [--quiet] [FILE ...]"});
}

TEST(ScreenCheckCommand, BoardThatCannotBeReadIsSaidOnce) {
  Board board;
  DefineCodes(board);
  board.Write();
  // Removed after Write has created them, so the rest of the board is intact. The exit codes 4 and
  // 6 in the expected lines belong to the tool's own runs; the check itself still returns 1.
  std::remove((board.MainDir() + "/RENEGADE.DAT").c_str());
  std::remove("VEXTMCI.DAT");
  // This code would normally be a fault. With no code table to look it up in, the screen is
  // counted but adds none, so the 2 faults are the two missing files.
  WriteFileText("A.ANS", "&QQ\r\n");
  const Report r = RunCheck({"A.ANS"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{
                "vextril: RENEGADE.DAT not found... (exit code 4): every run of the tool ends "
                "there; the host's values were not checked",
                "vextril: VEXTMCI.DAT not found... (exit code 6): P ends at the first code of a "
                "screen; the codes were not checked",
                "1 screen checked: 2 faults, 0 notes."}));
}

// A G4 menu record: a menu, or a command with its keys, description and line.
Rec MenuRecord(bool menu, const std::string& keys = "", const std::string& description = "",
               const std::string& line = "") {
  // A record is 553 bytes, zero where nothing is put. The byte at 375 tells a menu from a command,
  // and the offsets have to agree with what the check reads from MENUS.DAT.
  Rec r(553, 0);
  PutStr(r, 0, menu ? "Main Menu" : "");
  r[375] = menu ? 1 : 0;
  if (!menu) {
    PutStr(r, 377, description);
    PutStr(r, 428, keys);
    PutStr(r, 431, line);
  }
  return r;
}

LevelRecord Level(const std::string& metIn, const std::string& metOut, const std::string& notIn,
                  const std::string& notOut) {
  // Defaults go in before the names, so that they cannot replace the four screen names given by
  // the caller.
  LevelRecord level{};
  DefaultLevelRecord(level);
  level.Set(LevelRecord::MetInputFile, metIn);
  level.Set(LevelRecord::MetOutputFile, metOut);
  level.Set(LevelRecord::NotMetInputFile, notIn);
  level.Set(LevelRecord::NotMetOutputFile, notOut);
  return level;
}

TEST(ScreenCheckBoard, LevelsAndMenusNameTheScreensAndNothingChanges) {
  HostBoard host(Gen::G4);
  host.AddUser("Sysop", "John Smith");
  Board& board = host.board;
  board.AddMci("AB", 30);
  // Four screens end up counted: MET, NOTMET, SAME and STATS. MET.ANS is named by two levels and
  // NOTMET.ANS by a level and a menu command, yet each is counted and reported once.
  board.AddLevel(Level("MET.ANS", "MET.OUT", "NOTMET.ANS", "C:\\RG\\DATA\\USERS.DAT"));
  // The input and output differ just in case, and must still be taken for the same file.
  board.AddLevel(Level("GONE.ANS", "GONE.OUT", "SAME.ANS", "same.ans"));
  board.AddLevel(Level("", "", "MET.ANS", ""));  // no screens: empty names
  host.Write();
  WriteFileText("MET.ANS", "&AB\r\n");
  WriteFileText("NOTMET.ANS", "&AB &QQ\r\n");
  WriteFileText("SAME.ANS", "&AB\r\n");
  WriteFileText("STATS.TXT", "\r\n&AB &QQ\r\n");
  // The command numbers in the report count the menu record as well: "Node" is the third record
  // and is called command 3. The first three commands call the tool in different ways, by bare
  // name, by a path to a batch file with a lower-case p, and as VEXTRIL.EXE. The last three add no
  // line to the report.
  const std::vector<Rec> menus = {
      MenuRecord(true),
      MenuRecord(false, "D-", "Stats", "VEXT [%U] P STATS.TXT C:\\RG\\TEMP\\STATS.ANS"),
      MenuRecord(false, "DD", "Node", "r;C:\\VEXT\\VEXT.BAT %N * p MISSING.TXT OUT.ANS"),
      MenuRecord(false, "D-", "Per node", "VEXTRIL.EXE [%U] P C:\\RG\\%N.TXT C:\\RG\\%N.ANS"),
      MenuRecord(false, "D-", "Other door", "GAME.EXE [%U] P STATS.TXT X.ANS"),
      MenuRecord(false, "D-", "Credit", "VEXT [%U] R 10"),
      MenuRecord(false, "OG", "Goodbye", "VEXT [%U] P NOTMET.ANS Y.ANS"),
  };
  // The file is the records laid end to end with no header, here 7 times 553, or 3871 bytes.
  Bytes menuFile;
  for (const Rec& rec : menus) menuFile.insert(menuFile.end(), rec.begin(), rec.end());
  WriteFileBytes(board.DataDir() + "/MENUS.DAT", menuFile);
  // Taken after the last file is written, so that a difference at the end can come only from the
  // check.
  const auto before = board.Snapshot();

  const Report r = RunCheck({});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{
                "NOTMET.ANS:1:5: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as "
                "written",
                "C:\\RG\\DATA\\USERS.DAT: is a data file of the BBS (level 1's not-met screen): P "
                "refuses to write it",
                "GONE.ANS: not found (level 2's met screen): P writes nothing for it",
                "SAME.ANS: is also its own output (level 2's not-met screen): P refuses it and "
                "writes nothing",
                "STATS.TXT:2:5: code &QQ: not defined in VEXTMCI.DAT: the caller sees it as "
                "written",
                "MISSING.TXT: not found (menu command 3 of MENUS.DAT, \"Node\"): P writes "
                "nothing for it",
                "C:\\RG\\%N.TXT: note: the host fills in its %-codes at each call (menu command 4 "
                "of MENUS.DAT, \"Per node\"): not checked",
                "4 screens checked: 6 faults, 1 note."}));
  EXPECT_EQ(board.Snapshot(), before);
}

// G3's RENEGADE.DAT is G4's, shorter: the same menus are read; G2's are not.
TEST(ScreenCheckBoard, MenusAreReadOnG3AndNotOnG2) {
  for (const Gen gen : {Gen::G4, Gen::G2}) {
    HostBoard host(gen);
    host.AddUser("Sysop", "John Smith");
    host.Write();
    // Has to follow Write, which creates the file. The shorter length is what makes the G4 board
    // stand for G3.
    if (gen == Gen::G4) std::filesystem::resize_file(host.board.MainDir() + "/RENEGADE.DAT", 11471);
    WriteFileText("STATS.TXT", "&QQ\r\n");
    // This single command, with no menu record before it, is the whole of MENUS.DAT. No level
    // names a screen, so the count shows whether the menus were read: 1 screen if they were, 0 if
    // not.
    const Rec command = MenuRecord(false, "D-", "Stats", "VEXT [%U] P STATS.TXT STATS.ANS");
    WriteFileBytes(host.board.DataDir() + "/MENUS.DAT", Bytes(command.begin(), command.end()));
    const Report r = RunCheck({"--quiet"});
    EXPECT_EQ(r.lines, std::vector<std::string>{gen == Gen::G4
                                                    ? "1 screen checked: 1 fault, 0 notes."
                                                    : "0 screens checked: nothing to report."});
  }
}

// An empty quoted word inside the brackets ("" in a menu line) is a word like any other.
TEST(ScreenCheckBoard, AnEmptyWordInTheBracketsOfAMenuLine) {
  HostBoard host(Gen::G4);
  host.AddUser("Sysop", "John Smith");
  host.Write();
  WriteFileText("STATS.TXT", "&QQ\r\n");
  // The P and its file come after the closing bracket, so STATS.TXT is found only if the empty
  // word does not upset the splitting of the line.
  const Rec command = MenuRecord(false, "D-", "Odd", "VEXT [Odd \"\" Name] P STATS.TXT S.ANS");
  WriteFileBytes(host.board.DataDir() + "/MENUS.DAT", Bytes(command.begin(), command.end()));
  EXPECT_EQ(RunCheck({"--quiet"}).lines,
            std::vector<std::string>{"1 screen checked: 1 fault, 0 notes."});
}

TEST(ScreenCheckBoard, MenusOfOtherGenerationsAreSaidToBeUnread) {
  HostBoard host(Gen::G1);
  host.AddUser("Sysop", "John Smith");
  // The level's screen is still checked although the menus are not, hence the 1 screen in the
  // summary.
  host.board.AddLevel(Level("MET.ANS", "MET.OUT", "", ""));
  host.Write();
  WriteFileText("MET.ANS", "plain\r\n");
  const Report r = RunCheck({});
  // The sentence about the menus is neither a fault nor a note: the exit code stays 0 and the
  // summary still has nothing to report.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "The menus of host generation G1 cannot be read: their door commands "
                         "were not checked.",
                         "1 screen checked: nothing to report."}));
}

}  // namespace
}  // namespace vext::test
