// Every command that writes, with a failure injected at every open, read, write,
// sync and rename it makes, and every write cut short: each file is afterwards its old or its new self, nothing
// else appears, and the exit code and last line tell what happened. Two allowances:
// a screen that P or C writes may stop after a prefix of the new one (the blocks
// written before the failure; the old screen would show the last caller's data),
// and D, which marks two index entries one after the other, leaves each entry old
// or new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/index_record.h"
#include "core/level_record.h"
#include "core/system_record.h"
#include "platform/fault_injection.h"
#include "tests/support/board.h"
#include "tests/support/fault_cases.h"

namespace vext {
namespace {

using test::Board;
using test::Bytes;
using Files = std::map<std::string, Bytes>;

LevelRecord Level() {
  LevelRecord level;
  DefaultLevelRecord(level);
  level.Set(LevelRecord::AmountOfCredit, 100);
  level.Set(LevelRecord::MetInputFile, "MET.ANS");
  level.Set(LevelRecord::MetOutputFile, "MET.OUT");
  level.Set(LevelRecord::NotMetInputFile, "MET.ANS");
  level.Set(LevelRecord::NotMetOutputFile, "NOTMET.OUT");
  level.Set(LevelRecord::ActionTaken, 2);
  level.Set(LevelRecord::ActionStr, "Welcome aboard");
  return level;
}

void BuildBoard(Board& b, bool shortMessages) {
  b.WithShortMessages(shortMessages);
  b.AddUser("Sysop", "John Smith", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 250); })
      .AddUser("Zed", "Ann Lee");
  b.AddMci("CR", 24).AddMci("NM", 1).AddMci("TO", 30);
  b.AddLevel(Level());
  ValidationProfile profile = b.System().Profile(1);
  profile.Set(ValidationProfile::NewSL, 50);
  profile.Set(ValidationProfile::NewCredits, 300);
  b.System().SetProfile(1, profile);
  b.Write();
  // A long screen, so that its output takes several writes.
  std::string screen;
  for (int i = 0; i < 3000; ++i) screen += "&NM has &CR credits\r\n";
  test::WriteFileText(b.AddonDir() + "/MET.ANS", screen);
  test::WriteFileText(b.AddonDir() + "/MET.OUT", "last caller's screen\r\n");
  test::WriteFileText(b.AddonDir() + "/OUT.TXT", "last caller's screen\r\n");
}

struct Outcome {
  int code = 0;
  std::string lastLine;
  Files files;
  std::map<FaultOp, int> calls;  // the calls of each kind the run made
};

Outcome RunCommand(const std::vector<std::string>& words, bool shortMessages,
                   const std::function<void()>& arm, Files* before = nullptr) {
  Board board;
  BuildBoard(board, shortMessages);
  if (before) *before = board.Snapshot();
  arm();
  Outcome o;
  o.code = board.Run(words);
  for (FaultOp op : test::kFaultOpKinds) o.calls[op] = FaultCalls(op);
  DisarmFaults();
  const std::vector<std::string> lines = board.OutputLines();
  if (!lines.empty()) o.lastLine = lines.back();
  o.files = board.Snapshot();
  return o;
}

bool StartsWith(const Bytes& whole, const Bytes& part) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Whether after holds, record by record, either before's or want's record.
bool RecordWise(const Bytes& after, const Bytes& before, const Bytes& want, std::size_t size) {
  if (after.size() != want.size() || before.size() != want.size()) return false;
  for (std::size_t at = 0; at < after.size(); at += size) {
    const std::size_t n = std::min(size, after.size() - at);
    const bool old = std::equal(after.begin() + at, after.begin() + at + n, before.begin() + at);
    const bool now = std::equal(after.begin() + at, after.begin() + at + n, want.begin() + at);
    if (!old && !now) return false;
  }
  return true;
}

struct WriterCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> screens;  // files that may stop after a prefix of the new one
  // A file the command changes in several records, each opened and written on its
  // own: a failure between them leaves each record old or new.
  std::string recordFile = {};
  std::size_t recordSize = 0;
  bool shortMessages = true;  // the board has a SHORTMSG.DAT
};

class CommandFaultTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(CommandFaultTest, EveryFileIsOldOrNewAndTheExitTellsTheTruth) {
  const WriterCase& c = GetParam();
  Files old;
  const Outcome done = RunCommand(c.words, c.shortMessages, [] { CountFaultCalls(); }, &old);
  ASSERT_EQ(done.code, 0) << done.lastLine;
  ASSERT_NE(done.files, old) << "the command wrote nothing";

  for (const auto& [op, effect] : test::kFaultCases) {
    for (int k = 1; k <= done.calls.at(op); ++k) {
      SCOPED_TRACE(std::string(test::FaultOpName(op)) +
                   (effect == FaultEffect::Short ? " short #" : " #") + std::to_string(k));
      const Outcome o = RunCommand(c.words, c.shortMessages,
                                   [&, op = op, effect = effect] { ArmFault(op, k, ENOSPC, effect); });
      // Success is claimed only for the whole result, or for a screen that could not be
      // opened and is reported missing.
      const bool missing = o.lastLine.size() >= 13 &&
                           o.lastLine.compare(o.lastLine.size() - 13, 13, " not found...") == 0;
      if (o.code == 0 && !missing) {
        EXPECT_EQ(o.files, done.files) << o.lastLine;
        continue;
      }
      const std::string runtime = "Runtime error " + std::to_string(o.code) + ":";
      if (o.code != 0) {
        EXPECT_TRUE(o.lastLine.rfind(runtime, 0) == 0 || (o.code <= 10 && !o.lastLine.empty()))
            << "exit " << o.code << " with the line: " << o.lastLine;
      }
      for (const auto& [path, bytes] : o.files) {
        const bool wasOld = old.count(path) && old.at(path) == bytes;
        const bool isNew = done.files.count(path) && done.files.at(path) == bytes;
        // A screen whose input could not be opened is the sysop's to mend, not ours.
        const bool screen = std::count(c.screens.begin(), c.screens.end(), path) &&
                            (missing || (done.files.count(path) &&
                                         StartsWith(done.files.at(path), bytes)));
        const bool records = path == c.recordFile && old.count(path) && done.files.count(path) &&
                             RecordWise(bytes, old.at(path), done.files.at(path), c.recordSize);
        EXPECT_TRUE(wasOld || isNew || screen || records)
            << path << " is neither old nor new (exit " << o.code << ", " << o.lastLine << ")";
      }
      for (const auto& [path, bytes] : old) {
        if (done.files.count(path)) {
          EXPECT_TRUE(o.files.count(path)) << path << " vanished";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CommandFaultTest,
    ::testing::Values(
        WriterCase{"Credit", {"[Sysop]", "R", "100"}, {}},
        WriterCase{"Debit", {"[Zed]", "B", "25"}, {}},
        WriterCase{"UserString", {"[Sysop]", "F", "2", "Amiga 1200"}, {}},
        WriterCase{"SysopNote", {"[Ann Lee]", "N", "Pays on time"}, {}},
        WriterCase{"CityState", {"[Sysop]", "S", "Salem, OR"}, {}},
        WriterCase{"Validate", {"[Zed]", "V", "B"}, {}},
        WriterCase{"ShortMessage", {"[Zed]", "W", "Welcome back!"}, {}},
        WriterCase{"FirstShortMessage", {"[Zed]", "W", "Welcome back!"}, {}, {}, 0, false},
        WriterCase{"Delete", {"[Zed]", "D"}, {}, "RG/DATA/USERS.IDX", UserIndexRecord::kSize},
        WriterCase{"LevelCheck", {"[Sysop]", "C", "1", "Portland, OR"}, {"ADDON/MET.OUT"}},
        WriterCase{"ProcessText", {"[Sysop]", "P", "MET.ANS", "OUT.TXT"}, {"ADDON/OUT.TXT"}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vext
