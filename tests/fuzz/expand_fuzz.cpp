// Expansion and command P against a slow model of the code syntax written here from
// its rules, not from the program's code: an MCI table (sorted or not, any count),
// user and system texts, and the text to expand all come from the input. The first
// 255 bytes go through ExpandString (one level), the whole text through
// ProcessTextFile (two levels); any difference from the model is a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "platform/console.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"
#include "tool/expand.h"
#include "tool/process_text.h"
#include "tool/run_context.h"

using namespace vext;

namespace {

// Rules the program does not follow yet: while a switch is off, the target keeps the
// inputs that would tell the two apart out of the model.
// Values a caller typed (user-record text items 1 to 20) are never expanded again.
constexpr bool kCallerTextsTakenAsTheyStand = false;
// The halving runs over every record of VEXTMCI.DAT, whatever MciCount says.
constexpr bool kSearchIgnoresMciCount = false;

constexpr std::size_t kMax = 255;

// The items the model knows: a few of every kind of value.
constexpr std::int16_t kItems[] = {0, 9, 10, 11, 12, 24, 30, 513, 546, 547, 700};

struct Model {
  std::vector<MciRecord> table;  // as VEXTMCI.DAT holds it
  std::int32_t searchEnd = 0;    // the halving's first hi
  UserRecord user;
  SystemRecord system;

  static std::string Upper(char c) {
    return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }

  // Byte by byte by value; a prefix is the smaller.
  static int Compare(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }

  const MciRecord* Find(const std::string& code) const {
    std::int64_t lo = 0, hi = searchEnd;
    while (lo <= hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (mid >= static_cast<std::int64_t>(table.size())) return nullptr;
      const int order = Compare(code, table[mid].Get(MciRecord::Letters));
      if (order > 0) lo = mid + 1;
      else if (order < 0) hi = mid - 1;
      else return &table[mid];
    }
    return nullptr;
  }

  std::string Value(std::int16_t item) const {
    switch (item) {
      case 9: return user.Get(UserRecord::UserDefinedString1);
      case 10: return user.Get(UserRecord::UserDefinedString2);
      case 11: return user.Get(UserRecord::UserDefinedString3);
      case 12: return user.Get(UserRecord::SysOpNote);
      case 24: return std::to_string(user.Get(UserRecord::AmountOfCredit));
      case 30: return std::to_string(user.Get(UserRecord::TimesOn));
      case 513: return system.Get(SystemRecord::BbsName);
      case 546: return system.Get(SystemRecord::SysopMacro(1));
      case 547: return system.Get(SystemRecord::SysopMacro(2));
      default: return {};
    }
  }

  static bool TypedByCaller(std::int16_t item) { return item >= 1 && item <= 20; }

  // Runs the three-state scan; found codes give what code(letters, record) returns,
  // and append(text) adds output.
  template <typename OnCode, typename Append>
  static void Scan(const std::string& text, OnCode code, Append append) {
    enum { Plain, Amp, First } state = Plain;
    std::string first;
    for (char c : text) {
      if (state == Plain) {
        if (c == '&') state = Amp;
        else append(std::string(1, c));
      } else if (c == '&') {
        state = Amp;
      } else if (state == Amp) {
        first = Upper(c);
        state = First;
      } else {
        append(code(first + Upper(c)));
        state = Plain;
      }
    }
  }

  // One level: found codes give their value unchanged; the result stops at 255.
  std::string ExpandOnce(const std::string& text) const {
    std::string out;
    Scan(
        text,
        [&](const std::string& letters) {
          const MciRecord* r = Find(letters);
          return r ? Value(r->Get(MciRecord::ItemNumber)) : "&" + letters;
        },
        [&](const std::string& piece) { out += piece.substr(0, kMax - std::min(kMax, out.size())); });
    return out;
  }

  // Command P: every found code's value is expanded once more, unless a caller typed it.
  std::string ProcessText(const std::string& text) const {
    std::string out;
    Scan(
        text,
        [&](const std::string& letters) {
          const MciRecord* r = Find(letters);
          if (!r) return "&" + letters;
          const std::int16_t item = r->Get(MciRecord::ItemNumber);
          std::string value = Value(item);
          if (kCallerTextsTakenAsTheyStand && TypedByCaller(item)) return value;
          return ExpandOnce(value);
        },
        [&](const std::string& piece) { out += piece; });
    return out;
  }
};

// Letters mostly from a few characters, so that codes in the text meet them.
char Letter(FuzzedDataProvider& in) {
  const auto b = in.ConsumeIntegral<std::uint8_t>();
  static constexpr char kCommon[] = {'A', 'B', 'C', 'a', '&', ' ', 'Z'};
  return b < 210 ? kCommon[b % sizeof kCommon] : static_cast<char>(b);
}

std::string Text(FuzzedDataProvider& in, std::size_t max, bool typedByCaller) {
  std::string s = in.ConsumeRandomLengthString(max);
  if (typedByCaller && !kCallerTextsTakenAsTheyStand) std::replace(s.begin(), s.end(), '&', '+');
  return s;
}

const std::string& WorkDir() {
  static test::TempDir dir;
  static test::ScopedChdir in(dir.path());
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WorkDir();
  FuzzedDataProvider in(data, size);
  Model m;
  const int records = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < records; ++i) {
    std::string letters;
    const int length = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegralInRange(0, 1) : 2;
    for (int k = 0; k < length; ++k) letters += Letter(in);
    MciRecord r;
    r.Set(MciRecord::Letters, letters);
    r.Set(MciRecord::ItemNumber, in.PickValueInArray(kItems));
    m.table.push_back(r);
  }
  if (in.ConsumeBool()) {
    std::stable_sort(m.table.begin(), m.table.end(), [](const MciRecord& a, const MciRecord& b) {
      return Model::Compare(a.Get(MciRecord::Letters), b.Get(MciRecord::Letters)) < 0;
    });
  }
  const auto mciCount = in.ConsumeIntegral<std::int16_t>();
  // The search covers every record; until the program does so, MciCount is right.
  m.searchEnd = records;
  const std::int16_t storedCount =
      kSearchIgnoresMciCount ? mciCount : static_cast<std::int16_t>(records);

  m.user.Set(UserRecord::UserDefinedString1, Text(in, 40, true));
  m.user.Set(UserRecord::UserDefinedString2, Text(in, 40, true));
  m.user.Set(UserRecord::UserDefinedString3, Text(in, 40, true));
  m.user.Set(UserRecord::SysOpNote, Text(in, 40, true));
  m.user.Set(UserRecord::AmountOfCredit, in.ConsumeIntegral<std::int32_t>());
  m.user.Set(UserRecord::TimesOn, in.ConsumeIntegral<std::uint16_t>());
  m.system.Set(SystemRecord::BbsName, Text(in, 60, false));
  m.system.Set(SystemRecord::SysopMacro(1), Text(in, 120, false));
  m.system.Set(SystemRecord::SysopMacro(2), Text(in, 120, false));
  const std::string text = in.ConsumeRemainingBytesAsString();

  test::WriteFileBytes("VEXTMCI.DAT", test::RecordBytes(m.table));
  test::WriteFileText("IN.TXT", text);

  Console console = Console::Capturing();
  auto context = [&] {
    auto ctx = std::make_unique<RunContext>(console);
    ctx->Verbose = false;
    ctx->setup.Set(SetupRecord::MciCount, storedCount);
    ctx->user = m.user;
    ctx->system = m.system;
    return ctx;
  };

  const std::string head = text.substr(0, kMax);
  const std::string expanded = ExpandString(*context(), head);
  const std::string wantExpanded = m.ExpandOnce(head);
  fuzz::Check(expanded == wantExpanded,
              "ExpandString gave \"" + expanded + "\", the model \"" + wantExpanded + "\"");

  const ProcessResult result = ProcessTextFile(*context(), "IN.TXT", "OUT.TXT");
  fuzz::Check(result == ProcessResult::Written, "P did not write");
  const test::Bytes out = test::ReadFileBytes("OUT.TXT");
  const std::string wantOut = m.ProcessText(text);
  fuzz::Check(std::string(out.begin(), out.end()) == wantOut,
              "P's output differs from the model (" + std::to_string(out.size()) + " bytes against " +
                  std::to_string(wantOut.size()) + ")");
  return 0;
}
