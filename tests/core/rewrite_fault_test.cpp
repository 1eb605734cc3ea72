// The editor's writers of VEXTMCI.DAT, VEXTLEVS.DAT and VEXTDATA.DAT with a failure
// injected at every open, read, write, sync and rename they make, every write cut
// short, and the process killed at each of those calls: the file is afterwards its old or its new self, a failure
// is reported and leaves no temporary file, and a temporary file a kill left behind
// is never read as the real one by the next change.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/setup_record.h"
#include "platform/dos_error.h"
#include "platform/fault_injection.h"
#include "tests/support/board.h"
#include "tests/support/fault_cases.h"

namespace vext {
namespace {

using test::Bytes;
using test::MciEntry;
using test::PathExists;
using test::ReadFileBytes;
using test::RecordBytes;
using test::ScopedChdir;
using test::TempDir;
using test::WriteFileBytes;

const char* const kFiles[] = {"VEXTMCI.DAT", "VEXTLEVS.DAT", "VEXTDATA.DAT"};
const char* const kTemporaries[] = {"MCITEMP.!!!", "VEXTMCI.!!!", "VEXTLEVS.!!!", "VEXTDATA.!!!"};

LevelRecord Level(std::int16_t security) {
  LevelRecord level;
  DefaultLevelRecord(level);
  level.Set(LevelRecord::SecurityLevel, security);
  return level;
}

// Three codes, three levels and a setup whose counts match them.
void WriteFiles() {
  WriteFileBytes("VEXTMCI.DAT", RecordBytes(std::vector<MciRecord>{
                                    MciEntry("BB", 1), MciEntry("DD", 2), MciEntry("FF", 3)}));
  WriteFileBytes("VEXTLEVS.DAT", RecordBytes(std::vector<LevelRecord>{Level(10), Level(20), Level(30)}));
  SetupRecord setup = DefaultSetupRecord();
  setup.Set(SetupRecord::MciCount, 3);
  setup.Set(SetupRecord::LevelCount, 3);
  WriteFileBytes("VEXTDATA.DAT", Bytes(setup.bytes.begin(), setup.bytes.end()));
}

// The files that exist, with their bytes.
std::map<std::string, Bytes> Files() {
  std::map<std::string, Bytes> files;
  for (const char* name : kFiles)
    if (PathExists(name)) files[name] = ReadFileBytes(name);
  return files;
}

bool AnyTemporary() {
  for (const char* temp : kTemporaries)
    if (PathExists(temp)) return true;
  return false;
}

struct RewriteCase {
  const char* name;
  std::function<void()> change;
  bool setupMissing = false;  // the change starts without VEXTDATA.DAT
};

// Each file as it was or as the change makes it, a missing one included.
void ExpectOldOrNew(const std::map<std::string, Bytes>& now, const std::map<std::string, Bytes>& old,
                    const std::map<std::string, Bytes>& want) {
  auto state = [](const std::map<std::string, Bytes>& files, const char* name) {
    auto it = files.find(name);
    return it == files.end() ? std::optional<Bytes>() : std::optional<Bytes>(it->second);
  };
  for (const char* name : kFiles) {
    EXPECT_TRUE(state(now, name) == state(old, name) || state(now, name) == state(want, name))
        << name << " is neither old nor new";
  }
}

void Prepare(const RewriteCase& c) {
  WriteFiles();
  if (c.setupMissing) std::remove("VEXTDATA.DAT");
  for (const char* temp : kTemporaries) std::remove(temp);
}

class RewriteFaultTest : public ::testing::TestWithParam<RewriteCase> {
 protected:
  // Runs the change in a fresh directory after arm(); whether it threw DosError.
  bool Change(const std::function<void()>& arm) {
    Prepare(GetParam());
    arm();
    bool failed = false;
    try {
      GetParam().change();
    } catch (const DosError&) {
      failed = true;
    }
    for (FaultOp op : test::kFaultOpKinds) calls[op] = FaultCalls(op);
    DisarmFaults();
    return failed;
  }

  TempDir dir;
  ScopedChdir chdir{dir.path()};
  std::map<FaultOp, int> calls;
};

TEST_P(RewriteFaultTest, FailureLeavesOldOrNewAndIsReported) {
  Prepare(GetParam());
  const auto old = Files();
  ASSERT_FALSE(Change([] { CountFaultCalls(); }));
  const auto want = Files();
  ASSERT_NE(want, old);
  const std::map<FaultOp, int> steps = calls;

  for (const auto& [op, effect] : test::kFaultCases) {
    for (int k = 1; k <= steps.at(op); ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + " of kind " + test::FaultOpName(op) +
                   (effect == FaultEffect::Short ? ", cut short" : ""));
      const bool failed = Change([&, op = op, effect = effect] { ArmFault(op, k, ENOSPC, effect); });
      const auto now = Files();
      if (!failed) {
        EXPECT_EQ(now, want) << "a failure passed unreported";
      }
      ExpectOldOrNew(now, old, want);
      EXPECT_FALSE(AnyTemporary());
    }
  }
}

#ifndef _WIN32  // the kill is a child process ending; Windows has no fork
TEST_P(RewriteFaultTest, KillLeavesOldOrNewAndNoTemporaryIsTakenForTheFile) {
  Prepare(GetParam());
  const auto old = Files();
  ASSERT_FALSE(Change([] { CountFaultCalls(); }));
  const auto want = Files();
  const std::map<FaultOp, int> steps = calls;

  for (FaultOp op : test::kFaultOpKinds) {
    for (int k = 1; k <= steps.at(op); ++k) {
      SCOPED_TRACE("kill at call " + std::to_string(k) + " of kind " + test::FaultOpName(op));
      Prepare(GetParam());
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ArmFault(op, k, 0, FaultEffect::Kill);
        try {
          GetParam().change();
        } catch (...) {
          std::_Exit(1);
        }
        std::_Exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), kFaultKillStatus);
      const auto now = Files();
      ExpectOldOrNew(now, old, want);

      // The next changes go through the same temporary names: they must read the real
      // files, whatever a temporary file left behind holds.
      for (const char* temp : kTemporaries) {
        if (PathExists(temp)) WriteFileBytes(temp, Bytes(14 * 681, 0x5A));
      }
      std::int16_t count = 0;
      InsertMciRecord(MciEntry("ZZ", 9), count);
      Bytes mci = now.at("VEXTMCI.DAT");
      mci.resize(mci.size() / MciRecord::kSize * MciRecord::kSize);
      const MciRecord zz = MciEntry("ZZ", 9);
      mci.insert(mci.end(), zz.bytes.begin(), zz.bytes.end());
      EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT"), mci);
      std::int16_t levels = 0;
      DeleteLevelRecord(0, levels);
      const Bytes before = now.at("VEXTLEVS.DAT");
      EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT"), Bytes(before.begin() + LevelRecord::kSize, before.end()));
      EXPECT_FALSE(PathExists("MCITEMP.!!!"));
      EXPECT_FALSE(PathExists("VEXTLEVS.!!!"));
      // A setup file a kill kept from its place is made anew, whole.
      SetupRecord expected = DefaultSetupRecord();
      if (now.count("VEXTDATA.DAT"))
        std::copy_n(now.at("VEXTDATA.DAT").begin(), SetupRecord::kSize, expected.bytes.begin());
      EXPECT_EQ(LoadSetupFile("VEXTDATA.DAT").bytes, expected.bytes);
      EXPECT_FALSE(PathExists("VEXTDATA.!!!"));
    }
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Writers, RewriteFaultTest,
    ::testing::Values(
        RewriteCase{"InsertCode", [] { std::int16_t n = 3; InsertMciRecord(MciEntry("CC", 7), n); }},
        RewriteCase{"ReplaceCode", [] { std::int16_t n = 3; InsertMciRecord(MciEntry("DD", 8), n); }},
        RewriteCase{"DeleteCode", [] { std::int16_t n = 3; DeleteMciRecord(1, n); }},
        RewriteCase{"EditCode", [] { WriteMciRecord(2, MciEntry("FF", 150, "VOTE")); }},
        RewriteCase{"EditLevel", [] { WriteLevelRecord(1, Level(25)); }},
        RewriteCase{"AddLevel", [] { WriteLevelRecord(3, Level(40)); }},
        RewriteCase{"DeleteLevel", [] { std::int16_t n = 3; DeleteLevelRecord(1, n); }},
        RewriteCase{"SaveSetup",
                    [] {
                      SetupRecord setup = LoadSetupFile("VEXTDATA.DAT");
                      setup.Set(SetupRecord::BbsMainDir, "D:\\BBS\\");
                      SaveSetupFile("VEXTDATA.DAT", setup);
                    }},
        RewriteCase{"CreateSetup", [] { LoadSetupFile("VEXTDATA.DAT"); }, true}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vext
