// Every record reader over damaged files, on a board of every host generation: one
// of the board's files (host, language and add-on files alike) is cut short, made
// longer or left at an odd size and some of its bytes overwritten, then one of the
// commands that reads it runs. The run must end with an exit code the tool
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
#include "tests/support/host_board.h"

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

// A board of generation g with a little of everything: two users, codes, two
// levels, a profile, language strings where the generation keeps them.
void Build(test::HostBoard& b) {
  b.AddUser("Sysop", "John Smith", [&](test::Rec& u) {
     test::PutInt(u, b.user.credit, 4, 250);
     test::PutStr(u, b.user.uds1, "Calls &TO");
   }).AddUser("Zed", "Ann Lee");
  b.AddProfile('A', [&](test::Rec& p) { test::PutInt(p, b.profile.newSL, 1, 50); });
  if (b.sys.textPath >= 0) b.WriteLanguage("ENGLISH", {{1, {"Prompt &NM"}}, {5, {"Five"}}});
  b.board.AddMci("CR", 24).AddMci("NM", 1).AddMci("PR", 75).AddMci("SN", 513).AddMci("TO", 30);
  b.board.AddMci("U1", 9).AddMci("VA", 200);
  b.board.AddLevel(Level()).AddLevel(Level());
  test::PutStr(b.system, b.sys.bbsName, "Fuzz &NM BBS");
}

// The host generations the programs know; a generation they learn is one more line.
constexpr test::Gen kGenerations[] = {
    test::Gen::G0, test::Gen::G1, test::Gen::G2, test::Gen::G2h, test::Gen::G4,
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
  test::HostBoard host;
  std::map<std::string, test::Bytes> files;  // every file of the board, by path under its root
  std::vector<std::string> names;
  explicit Fixture(test::Gen g) : host(g) {
    Build(host);
    host.Write();
    test::WriteFileText(host.board.AddonDir() + "/IN.TXT", "&nm has &CR credits; &U1 on &SN &PR\r\n");
    test::WriteFileText(host.board.AddonDir() + "/MET.ANS", "&CR &TO &VA\r\n");
    files = host.board.Snapshot();
    for (const auto& [path, bytes] : files) names.push_back(path);
  }
  void Restore() {
    for (const auto& [path, bytes] : files) test::WriteFileBytes(host.board.Root() + "/" + path, bytes);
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
  const std::string file = f.names[in.ConsumeIntegralInRange<std::size_t>(0, f.names.size() - 1)];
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
  test::WriteFileBytes(f.host.board.Root() + "/" + file, bytes);

  std::vector<std::string> run = words;
  run.push_back("NONVERBOSE");
  const int code = f.host.Run(run);
  fuzz::Check(fuzz::KnownExitCode(code), "exit code " + std::to_string(code));
  return 0;
}
