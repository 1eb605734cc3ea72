// Expansion and command P against a slow model of the code syntax written here from
// its rules, not from the program's code: an MCI table (sorted or not, any count),
// user and system texts, command-line options, answer files and the text to expand
// all come from the input. The first 255 bytes go through ExpandString (one level),
// the whole text through ProcessTextFile (two levels); any difference from the model
// in the result, or in which answer files were read and deleted, is a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "platform/console.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
#include "tool/expand.h"
#include "tool/process_text.h"
#include "tool/run_context.h"

using namespace vext;

namespace {

// Rules that came later than the code syntax. A switch turned off keeps the inputs
// that tell a rule apart out of the model, for a program that does not follow it.
// Values a caller typed (user-record text items 1 to 20, answer-file lines) are
// never expanded again.
constexpr bool kCallerTextsTakenAsTheyStand = true;
// The halving runs over every record of VEXTMCI.DAT, whatever MciCount says.
constexpr bool kSearchIgnoresMciCount = true;
// An answer-file code past the 255-character cut of an expansion is neither read nor
// deleted.
constexpr bool kAnswerFilesPastTheCutUntouched = true;

constexpr std::size_t kMax = 255;

// The items the model knows: a few of every kind of value.
constexpr std::int16_t kItems[] = {0, 9, 10, 11, 12, 24, 30, 50, 51, 150, 150, 401, 402, 513, 546, 547, 700};
constexpr std::int16_t kAnswerItem = 150;
// Answer-file base names: plain ones, and ones that name no file.
const char* const kBaseNames[] = {"VOTE", "POLL", "Q1", "A.B", "", "X Y", "..\\X", "C:Q"};
const char* const kAnswerFiles[] = {"VOTE.ASW", "POLL.ASW", "Q1.ASW"};

// The last line of a text file: lines end at CR LF, LF or a lone CR, a Ctrl-Z ends
// the text, a last line without its end counts when it holds something, and only
// the first 255 characters of a line are kept.
std::string LastLine(const std::string& file) {
  const std::string text = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines.empty() ? std::string() : lines.back().substr(0, 255);
}

struct Model {
  std::vector<MciRecord> table;  // as VEXTMCI.DAT holds it
  std::int32_t searchEnd = 0;    // the halving's first hi
  UserRecord user;
  SystemRecord system;
  std::string options[2];
  std::int32_t numbers[2] = {0, 0};
  std::map<std::string, std::string> answers;  // answer files still there, by base name
  bool outside = false;  // the input met a case the program does not follow yet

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

  static bool PlainBaseName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    return name.find_first_of(". /\\:") == std::string::npos;
  }

  // Reads and deletes the answer file.
  std::string Answer(const std::string& baseName) {
    if (!PlainBaseName(baseName)) return {};
    auto it = answers.find(baseName);
    if (it == answers.end()) return {};
    std::string line = LastLine(it->second);
    answers.erase(it);
    return line;
  }

  std::string Value(const MciRecord& r) {
    const std::int16_t item = r.Get(MciRecord::ItemNumber);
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
      case 50: case 51: return options[item - 50];
      case 401: case 402: {
        const int k = item - 401;
        if (!options[k].empty()) return options[k];
        return numbers[k] != 0 ? std::to_string(numbers[k]) : std::string();
      }
      case kAnswerItem: return Answer(r.Get(MciRecord::FileBaseName));
      default: return {};
    }
  }

  static bool TypedByCaller(std::int16_t item) {
    return (item >= 1 && item <= 20) || item == kAnswerItem;
  }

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
  std::string ExpandOnce(const std::string& text) {
    std::string out;
    Scan(
        text,
        [&](const std::string& letters) {
          const MciRecord* r = Find(letters);
          if (!r) return "&" + letters;
          if (out.size() >= kMax && r->Get(MciRecord::ItemNumber) == kAnswerItem) {
            if (kAnswerFilesPastTheCutUntouched) return std::string();
            outside = true;
          }
          return Value(*r);
        },
        [&](const std::string& piece) { out += piece.substr(0, kMax - std::min(kMax, out.size())); });
    return out;
  }

  // Command P: every found code's value is expanded once more, unless a caller typed it.
  std::string ProcessText(const std::string& text) {
    std::string out;
    Scan(
        text,
        [&](const std::string& letters) {
          const MciRecord* r = Find(letters);
          if (!r) return "&" + letters;
          const std::int16_t item = r->Get(MciRecord::ItemNumber);
          std::string value = Value(*r);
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
  static const bool misc = std::filesystem::create_directory("MISC");
  (void)misc;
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
    if (r.Get(MciRecord::ItemNumber) == kAnswerItem)
      r.Set(MciRecord::FileBaseName, in.PickValueInArray(kBaseNames));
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
  for (int k = 0; k < 2; ++k) {
    m.options[k] = Text(in, 30, false);
    m.numbers[k] = in.ConsumeIntegral<std::int32_t>();
  }
  std::map<std::string, std::string> answers;
  for (const char* file : kAnswerFiles) {
    // Mostly there, so that codes meet them.
    if (in.ConsumeIntegral<std::uint8_t>() < 224)
      answers[std::string(file, std::strlen(file) - 4)] = Text(in, 80, true);
  }
  const std::string text = in.ConsumeRemainingBytesAsString();

  test::WriteFileBytes("VEXTMCI.DAT", test::RecordBytes(m.table));
  test::WriteFileText("IN.TXT", text);
  // The answer files as the input gives them, and the model's account of which are left.
  auto placeAnswers = [&] {
    for (const char* file : kAnswerFiles) std::remove(("MISC/" + std::string(file)).c_str());
    for (const auto& [base, content] : answers) test::WriteFileText("MISC/" + base + ".ASW", content);
    m.answers = answers;
  };
  auto answersLeft = [&] {
    std::map<std::string, std::string> left;
    for (const auto& [base, content] : answers)
      if (test::PathExists("MISC/" + base + ".ASW")) left[base] = content;
    return left;
  };

  Console console = Console::Capturing();
  auto context = [&] {
    auto ctx = std::make_unique<RunContext>(console);
    ctx->Verbose = false;
    test::ChangeLoadedBoard(*ctx, [&](LoadedBoard& b) {
      b.setup.Set(SetupRecord::MciCount, storedCount);
      std::copy(m.system.bytes.begin(), m.system.bytes.end(), b.system.bytes.begin());
      b.MiscDirectory = WorkDir() + "/MISC/";
    });
    ctx->user = m.user;
    for (int k = 0; k < 2; ++k) {
      ctx->cmd.MsgStr[k] = m.options[k];
      ctx->cmd.MsgNum[k] = m.numbers[k];
    }
    return ctx;
  };

  placeAnswers();
  const std::string head = text.substr(0, kMax);
  const std::string expanded = ExpandString(*context(), head);
  const std::string wantExpanded = m.ExpandOnce(head);
  if (m.outside) return 0;
  fuzz::Check(expanded == wantExpanded,
              "ExpandString gave \"" + expanded + "\", the model \"" + wantExpanded + "\"");
  fuzz::Check(answersLeft() == m.answers, "ExpandString read other answer files than the model");

  placeAnswers();
  const ProcessResult result = ProcessTextFile(*context(), "IN.TXT", "OUT.TXT");
  fuzz::Check(result == ProcessResult::Written, "P did not write");
  const test::Bytes out = test::ReadFileBytes("OUT.TXT");
  const std::string wantOut = m.ProcessText(text);
  if (m.outside) return 0;
  fuzz::Check(std::string(out.begin(), out.end()) == wantOut,
              "P's output differs from the model (" + std::to_string(out.size()) + " bytes against " +
                  std::to_string(wantOut.size()) + ")");
  fuzz::Check(answersLeft() == m.answers, "P read other answer files than the model");
  return 0;
}
