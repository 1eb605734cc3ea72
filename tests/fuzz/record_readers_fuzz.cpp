// Every record reader over damaged files: one of the board's files is cut short,
// made longer or left at an odd size and some of its bytes overwritten, then one of
// the commands that reads it runs. The run must end with an exit code the tool
// knows, whatever the file holds; the sanitizers watch every byte read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"

using namespace vext;

namespace {

LevelRecord Level() {
  LevelRecord level;
  DefaultLevelRecord(level);
  level.Set(LevelRecord::AmountOfCredit, 100);
  level.Set(LevelRecord::MetInputFile, "MET.ANS");
  level.Set(LevelRecord::MetOutputFile, "MET.OUT");
  level.Set(LevelRecord::NotMetInputFile, "MET.ANS");
  level.Set(LevelRecord::NotMetOutputFile, "NOTMET.OUT");
  level.Set(LevelRecord::ActionTaken, 2);
  level.Set(LevelRecord::ActionStr, "Welcome");
  return level;
}

// A board of the host generation G0 with a little of everything.
void BuildG0(test::Board& b) {
  b.AddUser("Sysop", "John Smith", [](UserRecord& u) {
     u.Set(UserRecord::AmountOfCredit, 250);
     u.Set(UserRecord::UserDefinedString1, "Calls &TO");
   }).AddUser("Zed", "Ann Lee");
  b.AddMci("CR", 24).AddMci("NM", 1).AddMci("SN", 513).AddMci("TO", 30).AddMci("U1", 9);
  b.AddLevel(Level()).AddLevel(Level());
  b.System().Set(SystemRecord::BbsName, "Fuzz &NM BBS");
}

// The host generations the programs know, each with its board. A generation the
// programs learn is one more line here.
struct Generation {
  const char* name;
  void (*build)(test::Board&);
};
constexpr Generation kGenerations[] = {
    {"G0", BuildG0},
};

// The files that can be damaged, relative to the board's root.
const char* const kFiles[] = {
    "RG/RENEGADE.DAT",   "RG/DATA/STRING.DAT",  "RG/DATA/USERS.DAT", "RG/DATA/USERS.IDX",
    "RG/DATA/SHORTMSG.DAT", "ADDON/VEXTDATA.DAT", "ADDON/VEXTMCI.DAT", "ADDON/VEXTLEVS.DAT",
};

const std::vector<std::vector<std::string>> kCommands = {
    {"[Sysop]", "M"},
    {"[Sysop]", "P", "IN.TXT", "OUT.TXT"},
    {"[Sysop]", "C", "1", "&NM"},
    {"[Zed]", "C", "2"},
    {"[Sysop]", "R", "5"},
    {"[Ann Lee]", "B", "5"},
    {"[Sysop]", "F", "2", "Amiga"},
    {"[Sysop]", "V", "A"},
    {"[Zed]", "W", "Hi &NM"},
    {"[Zed]", "D"},
};

struct Fixture {
  test::Board board;
  std::map<std::string, test::Bytes> files;
  explicit Fixture(const Generation& g) {
    g.build(board);
    board.Write();
    test::WriteFileText(board.AddonDir() + "/IN.TXT", "&nm has &CR credits; &U1 on &SN\r\n");
    test::WriteFileText(board.AddonDir() + "/MET.ANS", "&CR &TO\r\n");
    files = board.Snapshot();
  }
  void Restore() {
    for (const auto& [path, bytes] : files) test::WriteFileBytes(board.Root() + "/" + path, bytes);
  }
};

Fixture& BoardOf(std::size_t generation) {
  static std::vector<std::unique_ptr<Fixture>> boards(std::size(kGenerations));
  if (!boards[generation]) boards[generation] = std::make_unique<Fixture>(kGenerations[generation]);
  return *boards[generation];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Fixture& f = BoardOf(in.ConsumeIntegralInRange<std::size_t>(0, std::size(kGenerations) - 1));
  const std::string file = in.PickValueInArray(kFiles);
  const std::vector<std::string>& words = kCommands[in.ConsumeIntegralInRange<std::size_t>(0, kCommands.size() - 1)];
  f.Restore();

  test::Bytes bytes = f.files.at(file);
  const std::size_t whole = bytes.size();
  const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, whole + 64);
  if (length > whole) {
    const std::string extra = in.ConsumeBytesAsString(length - whole);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
  } else {
    bytes.resize(length);
  }
  while (in.remaining_bytes() >= 3 && !bytes.empty()) {
    const auto at = in.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
    bytes[at] = in.ConsumeIntegral<std::uint8_t>();
  }
  test::WriteFileBytes(f.board.Root() + "/" + file, bytes);

  std::vector<std::string> run = words;
  run.push_back("NONVERBOSE");
  const int code = f.board.Run(run);
  fuzz::Check(fuzz::KnownExitCode(code), "exit code " + std::to_string(code));
  return 0;
}
