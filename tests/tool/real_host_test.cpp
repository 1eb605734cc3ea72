// The files that Renegade 1.25 itself wrote: the board it ships, and the state after
// each step of a session in which the host and vextril took turns on that board
// (../shared/host-rg125/README.md tells the steps). The expected values come from
// those files as the host's published layouts read them, and from the host's own
// source texts of its language files, never from the program's tables. The folder
// is read beside the source tree at run time; where it is missing the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/host_detect.h"
#include "tests/support/board.h"
#include "tool/loading.h"
#include "tool/resolve.h"

namespace vext {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Tree = std::map<std::string, Bytes>;  // path below C:\RENEGADE\ -> bytes

const std::string kHostFiles = VEXT_SOURCE_DIR "/../shared/host-rg125";
constexpr std::size_t kUserSize = 562;
constexpr std::size_t kNightOwl = 2;  // the user the host signed up, record 2

// The host's tree as a step left it: the shipped board with the step's files over
// it (RENEGADE.DAT in the main directory, the rest in DATA). "" is the shipped board.
Tree HostTree(const std::string& step) {
  Tree tree;
  const fs::path shipped = kHostFiles + "/shipped";
  for (const auto& entry : fs::recursive_directory_iterator(shipped))
    if (entry.is_regular_file())
      tree[entry.path().lexically_relative(shipped).generic_string()] =
          test::ReadFileBytes(entry.path().string());
  if (!step.empty())
    for (const auto& entry : fs::directory_iterator(kHostFiles + "/steps/" + step)) {
      const std::string name = entry.path().filename().string();
      tree[name == "RENEGADE.DAT" ? name : "DATA/" + name] =
          test::ReadFileBytes(entry.path().string());
    }
  return tree;
}

// A board in a temporary directory with a step's state under C:\RENEGADE\, the host's
// own paths, and the add-on's directory naming it.
class HostState {
 public:
  explicit HostState(const std::string& step) {
    board.Setup().Set(SetupRecord::BbsMainDir, "C:\\RENEGADE\\");
    board.Write();
    for (const auto& [path, bytes] : HostTree(step)) {
      const fs::path to = Dir() + "/" + path;
      fs::create_directories(to.parent_path());
      test::WriteFileBytes(to.string(), bytes);
    }
  }
  std::string Dir() const { return board.Root() + "/RENEGADE"; }
  Tree Files() const {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(Dir()))
      if (entry.is_regular_file())
        tree[entry.path().lexically_relative(Dir()).generic_string()] =
            test::ReadFileBytes(entry.path().string());
    return tree;
  }
  int Run(const std::vector<std::string>& words) { return board.Run(words); }

  test::Board board;
};

// Names of the paths whose bytes differ, or that only one tree has.
std::vector<std::string> Differences(const Tree& got, const Tree& want) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : want)
    if (!got.count(path) || got.at(path) != bytes) out.push_back(path);
  for (const auto& [path, bytes] : got)
    if (!want.count(path)) out.push_back(path + " (not the host's)");
  return out;
}

class RealHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kHostFiles + "/shipped") || !fs::is_directory(kHostFiles + "/steps"))
      GTEST_SKIP() << kHostFiles << " is missing: there are no files of the host itself to test on";
  }
};

TEST_F(RealHostTest, ShippedBoardAndEveryStepAreDetectedAsG2) {
  std::vector<std::string> states = {""};
  for (const auto& entry : fs::directory_iterator(kHostFiles + "/steps"))
    states.push_back(entry.path().filename().string());
  for (const std::string& step : states) {
    HostState state(step);
    const HostDetection found = DetectHost("C:\\RENEGADE\\");
    ASSERT_EQ(found.result, HostDetection::Result::Known) << step;
    EXPECT_STREQ(found.format->name, "G2") << step;
    EXPECT_EQ(found.systemSize, 11392) << step;
  }
}

// ---- The host's values, read by the host's published layouts ----

std::uint32_t Le(const Bytes& r, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | r.at(at + i);
  return v;
}
std::string Pascal(const Bytes& r, std::size_t at, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(r.at(at), capacity);
  return std::string(r.begin() + at + 1, r.begin() + at + 1 + n);
}
// The host's seconds as MM/DD/YY of the civil calendar; 0 is no date.
std::string Date(std::int32_t seconds) {
  if (seconds == 0) return "";
  std::int64_t s = seconds;
  std::int64_t days = (s - ((s % 86400) + 86400) % 86400) / 86400;  // rounded down
  int year = 1970;
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  while (days < 0) days += leap(--year) ? 366 : 365;
  while (days >= (leap(year) ? 366 : 365)) days -= leap(year++) ? 366 : 365;
  const int lengths[12] = {31, leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (days >= lengths[month]) days -= lengths[month++];
  auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) +
                                static_cast<char>('0' + n % 10); };
  return two(month + 1) + "/" + two(static_cast<int>(days) + 1) + "/" + two(year % 100);
}
std::string Capitalised(std::string s) {
  bool start = true;
  for (char& c : s) {
    c = static_cast<char>(start ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  return s;
}

enum class T { Str, Chr, U8, I16, U16, I32, Secs, Menu, None };
struct Field {
  int item;
  T type;
  std::size_t at = 0;
  std::size_t capacity = 0;  // of a string
};

struct Value {
  std::string text;
  std::int32_t number = 0;
};

Value Decode(const Bytes& r, const Field& f) {
  switch (f.type) {
    case T::Str: return {Pascal(r, f.at, f.capacity)};
    case T::Chr: return {std::string(1, static_cast<char>(r.at(f.at)))};
    case T::Menu: return {std::to_string(r.at(f.at))};
    case T::Secs: return {Date(static_cast<std::int32_t>(Le(r, f.at, 4)))};
    case T::U8: return {"", r.at(f.at)};
    case T::I16: return {"", static_cast<std::int16_t>(Le(r, f.at, 2))};
    case T::U16: return {"", static_cast<std::int32_t>(Le(r, f.at, 2))};
    case T::I32: return {"", static_cast<std::int32_t>(Le(r, f.at, 4))};
    case T::None: return {};
  }
  return {};
}

// The user record of 1.19 to 1.40, 562 bytes.
const Field kUserFields[] = {
    {1, T::Str, 0, 36},    {2, T::Str, 37, 36},   {3, T::Str, 74, 30},   {4, T::Str, 105, 30},
    {5, T::Str, 136, 20},  {6, T::Str, 157, 10},  {7, T::Str, 168, 12},  {8, T::Str, 168, 12},
    {9, T::Str, 222, 35},  {10, T::Str, 258, 35}, {11, T::Str, 294, 35}, {12, T::Str, 330, 35},
    {13, T::Menu, 415},    {14, T::Chr, 400},     {15, T::Chr, 401},     {16, T::Chr, 402},
    {17, T::Chr, 403},     {18, T::Secs, 418},    {19, T::Secs, 422},    {20, T::Secs, 426},
    {21, T::I32, 430},     {22, T::I32, 490},     {23, T::I32, 494},     {24, T::I32, 470},
    {25, T::I32, 474},     {26, T::I16, 452},     {27, T::I16, 454},     {28, T::I32, 482},
    {29, T::I32, 486},     {30, T::I32, 498},     {31, T::I32, 502},     {32, T::I32, 506},
    {33, T::I32, 510},     {34, T::I32, 514},     {35, T::I32, 518},     {36, T::I32, 522},
    {37, T::I32, 526},     {38, T::I32, 534},     {39, T::I16, 456},     {40, T::I16, 458},
    {41, T::U8, 408},      {42, T::U8, 411},      {43, T::U8, 412},      {44, T::U8, 406},
    {45, T::U8, 407},
};

// The system record of 1.19 to 1.40, 11392 bytes in 1.25.
const Field kSystemFields[] = {
    {500, T::Str, 275, 40},  {501, T::Str, 316, 40},  {502, T::None, 0},          {503, T::Str, 357, 40},
    {504, T::Str, 398, 40},  {505, T::Str, 439, 40},  {506, T::Str, 480, 40},  {507, T::Str, 521, 40},
    {508, T::Str, 562, 40},  {509, T::None, 0},          {510, T::None, 0},          {511, T::Str, 644, 40},
    {512, T::None, 0},          {513, T::Str, 808, 40},  {514, T::Str, 901, 12},  {515, T::Str, 849, 30},
    {516, T::Str, 1489, 20}, {517, T::Str, 1510, 20}, {518, T::Str, 1531, 20}, {519, T::Str, 1468, 20},
    {520, T::Str, 964, 20},  {521, T::Str, 985, 20},  {522, T::Str, 1006, 20}, {523, T::Str, 1048, 20},
    {524, T::Str, 1069, 20}, {525, T::Str, 1090, 20}, {526, T::Str, 1111, 20}, {527, T::Str, 1132, 20},
    {528, T::Str, 1153, 20}, {529, T::Str, 1174, 20}, {530, T::Str, 1195, 20}, {531, T::Str, 1216, 20},
    {532, T::Str, 1237, 20}, {533, T::Str, 1258, 20}, {534, T::Str, 1279, 20}, {535, T::Str, 1300, 20},
    {536, T::Str, 1321, 20}, {537, T::Str, 1342, 20}, {538, T::Str, 1363, 20}, {539, T::Str, 1384, 20},
    {540, T::Str, 1405, 20}, {541, T::Str, 1426, 20}, {542, T::Str, 1447, 20}, {543, T::Menu, 1619},
    {544, T::Str, 934, 8},   {545, T::Str, 914, 10},
    {556, T::I16, 1628},     {557, T::I16, 1630},     {558, T::I16, 1632},     {559, T::I16, 1634},
    {560, T::I16, 1636},     {561, T::I16, 1638},     {562, T::I16, 1640},     {563, T::I16, 1642},
    {564, T::I32, 1684},     {565, T::I32, 1688},     {566, T::U8, 1594},      {567, T::U8, 1595},
    {568, T::U8, 1596},      {569, T::U8, 1597},      {570, T::U8, 1598},      {571, T::U8, 1599},
    {572, T::U8, 1601},      {573, T::U8, 1602},      {574, T::U8, 1603},      {575, T::I32, 1740},
    {576, T::I32, 1744},     {577, T::U8, 1611},      {578, T::U8, 1612},      {579, T::U8, 1613},
    {580, T::U8, 1615},      {581, T::U8, 1616},      {582, T::U8, 1617},      {583, T::I16, 1650},
    {584, T::I32, 1736},     {585, T::I32, 1732},     {586, T::I16, 1652},     {587, T::I16, 1654},
    {588, T::I16, 1656},     {589, T::I16, 1658},     {590, T::I32, 1704},     {591, T::I16, 1660},
    {592, T::I16, 1662},     {593, T::I16, 1664},     {594, T::I16, 1668},     {595, T::U16, 1678},
    {596, T::I32, 1712},     {597, T::I32, 1716},     {598, T::I32, 1720},     {599, T::I32, 1724},
    {600, T::I32, 1728},
};

void ExpectItems(const RunContext& ctx, const std::vector<std::pair<int, Value>>& expected,
                 const std::string& who) {
  for (const auto& [item, want] : expected) {
    EXPECT_EQ(TextItemValue(ctx, item), want.text) << who << ", item " << item;
    EXPECT_EQ(NumberItemValue(ctx, item), want.number) << who << ", item " << item;
  }
}

TEST_F(RealHostTest, UserItemsAreTheHostsFields) {
  HostState state("1-host-newuser");
  const Bytes users = test::ReadFileBytes(state.Dir() + "/DATA/USERS.DAT");
  ASSERT_EQ(users.size(), 3 * kUserSize);
  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  for (std::int16_t n = 0; n < 3; ++n) {
    const Bytes record(users.begin() + n * kUserSize, users.begin() + (n + 1) * kUserSize);
    std::vector<std::pair<int, Value>> expected;
    for (const Field& f : kUserFields) {
      Value v = Decode(record, f);
      if (f.item <= 2) v.text = Capitalised(v.text);
      if (f.item == 8) v.text = v.text.substr(0, 3);
      expected.emplace_back(f.item, v);
    }
    ctx.cmd.UserNum = n;
    ReadCurrentUser(ctx);
    ExpectItems(ctx, expected, "user " + std::to_string(n));
  }
  // What the host showed of them.
  const std::pair<int, const char*> shown[] = {
      {1, "Night Owl"}, {2, "Olive Hart"}};
  for (auto [item, text] : shown) EXPECT_EQ(TextItemValue(ctx, item), text) << item;
  EXPECT_EQ(TextItemValue(ctx, 4).rfind("Salem", 0), 0u) << TextItemValue(ctx, 4);
  ctx.cmd.UserNum = 1;
  ReadCurrentUser(ctx);
  EXPECT_EQ(TextItemValue(ctx, 1), "Renegade Sysop");
  EXPECT_EQ(TextItemValue(ctx, 2), "First Last");
  EXPECT_EQ(NumberItemValue(ctx, 44), 255);
}

TEST_F(RealHostTest, SystemItemsAreTheHostsSettings) {
  HostState state("");
  const Bytes system = test::ReadFileBytes(state.Dir() + "/RENEGADE.DAT");
  std::vector<std::pair<int, Value>> expected;
  for (const Field& f : kSystemFields) expected.emplace_back(f.item, Decode(system, f));
  for (int k = 0; k < 10; ++k)
    expected.emplace_back(546 + k, Value{Pascal(system, 3212 + 101 * k, 100)});
  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  ExpectItems(ctx, expected, "system");
  // As the host's configuration shows them.
  EXPECT_EQ(TextItemValue(ctx, 500), "C:\\RENEGADE\\DATA\\");
  EXPECT_EQ(TextItemValue(ctx, 513), "A Renegade BBS");
  EXPECT_EQ(TextItemValue(ctx, 515), "Renegade SysOp");
  EXPECT_EQ(TextItemValue(ctx, 514), "000-000-0000");
}

// A validation profile of VALIDATE.DAT, 134 bytes, by item - 200 (texts) or item - 278
// (numbers) of the profile's letter. The letter is the key at 0; the host keeps the
// records in any order.
constexpr std::size_t kProfileSize = 134;
const Field kProfileTexts[] = {{0, T::Str, 2, 30}, {1, T::Chr, 1}, {2, T::Menu, 114}};
const Field kProfileNumbers[] = {{0, T::U8, 112}, {1, T::U8, 113}, {2, T::I32, 121},
                                 {3, T::U16, 115}};

TEST_F(RealHostTest, ValidationItemsAreTheHostsProfiles) {
  HostState state("");
  const Bytes profiles = test::ReadFileBytes(state.Dir() + "/DATA/VALIDATE.DAT");
  ASSERT_EQ(profiles.size() % kProfileSize, 0u);
  std::vector<std::pair<int, Value>> expected;
  int found = 0;
  for (int k = 0; k < 26; ++k) {
    std::optional<Bytes> profile;
    for (std::size_t at = 0; at < profiles.size() && !profile; at += kProfileSize)
      if (profiles[at] == 'A' + k)
        profile = Bytes(profiles.begin() + at, profiles.begin() + at + kProfileSize);
    found += profile.has_value();
    // A letter the board has no profile for reads as empty and 0.
    for (const Field& f : kProfileTexts)
      expected.emplace_back(200 + 3 * k + f.item, profile ? Decode(*profile, f) : Value{});
    for (const Field& f : kProfileNumbers)
      expected.emplace_back(278 + 4 * k + f.item, profile ? Decode(*profile, f) : Value{});
  }
  ASSERT_GT(found, 0) << "the host's VALIDATE.DAT has no profile A..Z";
  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  ExpectItems(ctx, expected, "profiles");

  // The shipped board's one lettered profile ("!" is the new users'), B.
  EXPECT_EQ(TextItemValue(ctx, 203), "Validated User");
  EXPECT_EQ(TextItemValue(ctx, 200), "");
  EXPECT_EQ(NumberItemValue(ctx, 278), 0);
  // The host's own validation at B (step 4) gave the user B's SL, DSL and start menu.
  const Bytes users = HostTree("4-host-val-B").at("DATA/USERS.DAT");
  const std::size_t u = kNightOwl * kUserSize;
  EXPECT_EQ(NumberItemValue(ctx, 282), users.at(u + 406));
  EXPECT_EQ(NumberItemValue(ctx, 283), users.at(u + 407));
  EXPECT_EQ(TextItemValue(ctx, 205), std::to_string(users.at(u + 415)));
  EXPECT_EQ(NumberItemValue(ctx, 282), 50);
}

// ---- The language files, against the host's own source texts ----

// A source text: a line "$NAME" starts a string and the lines up to the next line
// that begins with '$' are its lines. Names are not case-sensitive; a name given
// twice keeps its last lines, as the host's compiler writes them.
std::map<std::string, std::vector<std::string>> SourceStrings(const std::string& path) {
  std::map<std::string, std::vector<std::string>> strings;
  const std::string text = test::ReadFileText(path);
  std::vector<std::string>* current = nullptr;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (!line.empty() && line[0] == '$') {
      std::string name = line.substr(1);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      current = name.empty() ? nullptr : &strings[name];
      if (current) current->clear();
    } else if (current) {
      current->push_back(line);
    }
  }
  return strings;
}

std::string WithoutAt(std::string s) {
  if (!s.empty() && s.back() == '@') s.pop_back();
  return s;
}

// Where the host's 1.25 board keeps the string of each prompt item (the first part
// of the name's file: RGLNG, RGMAIN or RGNOTE). The logon notes are the lines of
// the logon string before its last; a character item is a value's first character.
struct PromptPlace {
  int item;
  const char* file;
  const char* name;
  enum { Value, Char, Note1, Note2 } part = Value;
};
const PromptPlace kPrompts[] = {
    {74, "RGLNG", "ANONYMOUS_STRING"},
    {75, "RGMAIN", "CALLER_LOGON", PromptPlace::Note1},
    {76, "RGMAIN", "CALLER_LOGON", PromptPlace::Note2},
    {77, "RGMAIN", "CALLER_LOGON"},
    {78, "RGLNG", "ECHO_CHAR_FOR_PASSWORDS", PromptPlace::Char},
    {79, "RGMAIN", "USER_LOGON_PASSWORD"},
    {80, "RGMAIN", "USER_LOGON_PHONE_NUMBER"},
    {81, "RGLNG", "ENGAGE_CHAT"},
    {82, "RGLNG", "END_CHAT"},
    {83, "RGLNG", "SYSOP_WORKING"},
    {84, "RGLNG", "PAUSE"},
    {85, "RGLNG", "ENTER_MESSAGE_LINE_ONE"},
    {86, "RGLNG", "ENTER_MESSAGE_LINE_TWO"},
    {87, "RGLNG", "NEWSCAN_BEGIN"},
    // Given twice in the text; the host's compiler wrote the second for both.
    {88, "RGLNG", "NEWSCAN_DONE"},
    {89, "RGMAIN", "NEW_USER_PASSWORD"},
    {90, "RGLNG", "AUTO_MESSAGE_TITLE"},
    {91, "RGLNG", "AUTO_MESSAGE_BORDER_CHARACTERS", PromptPlace::Char},
    {92, "RGLNG", "SYSOP_SHELLING_TO_DOS"},
    {93, "RGLNG", "READ_MAIL"},
    {94, "RGLNG", "PAGING_SYSOP"},
    {95, "RGLNG", "CHAT_CALL"},
    {96, "RGMAIN", "SHUTTLE_LOGON"},
    {97, "RGNOTE", "NAME_NOT_FOUND"},
    {98, "RGLNG", "BULLETIN_PROMPT"},
    {99, "RGLNG", "PROTOCOL_PROMPT"},
    {100, "RGLNG", "LIST_FILES"},
    {101, "RGLNG", "SEARCH_FOR_NEW_FILES"},
    {102, "RGLNG", "SEARCH_ALL_DIRS_FOR_FILE_MASK"},
    {103, "RGLNG", "SEARCH_FOR_DESCRIPTIONS"},
    {104, "RGLNG", "ENTER_THE_STRING_TO_SEARCH_FOR"},
    {105, "RGLNG", "DOWNLOAD"},
    {106, "RGLNG", "UPLOAD"},
    {107, "RGLNG", "VIEW_INTERIOR_FILES"},
    {108, "RGLNG", "INSUFFICIENT_FILE_CREDITS"},
    {109, "RGLNG", "RATIO_IS_UNBALANCED"},
    {110, "RGNOTE", "ILLEGAL_LOGON"},
    {111, "RGLNG", "ALL_FILES"},
    {112, "RGLNG", "FILE_MASK"},
    {113, "RGLNG", "FILE_ADDED_TO_BATCH_QUEUE"},
    {114, "RGLNG", "BATCH_DOWNLOAD_FLAGGING"},
    {115, "RGLNG", "READ_QUESTION_PROMPT"},
    {116, "RGMAIN", "SYSOP_LOGON_PASSWORD"},
    {117, "RGLNG", "DEFAULT_MESSAGE_TO"},
    {118, "RGLNG", "NEWSCAN_ALL"},
    // The global "done" string has no name of its own in this text: none compiled.
    {119, "RGLNG", "NEWSCAN_GLOBAL_COMPLETE"},
    {120, "RGLNG", "CHAT_REASON"},
    {121, "", ""},
    {122, "", ""},
    {123, "RGLNG", "USER_DEFINED_QUESTION_ONE"},
    {124, "RGLNG", "USER_DEFINED_QUESTION_TWO"},
    {125, "RGLNG", "USER_DEFINED_QUESTION_THREE"},
    {126, "RGLNG", "USER_DEFINED_QUESTION_EDITOR_ONE"},
    {127, "RGLNG", "USER_DEFINED_QUESTION_EDITOR_TWO"},
    {128, "RGLNG", "USER_DEFINED_QUESTION_EDITOR_THREE"},
    {129, "RGLNG", "CONTINUE_PROMPT"},
};

TEST_F(RealHostTest, PromptItemsAreTheHostsLanguageTexts) {
  HostState state("");
  std::map<std::string, std::map<std::string, std::vector<std::string>>> texts;
  for (const char* file : {"RGLNG", "RGMAIN", "RGNOTE"})
    texts[file] = SourceStrings(state.Dir() + "/DATA/" + file + ".TXT");
  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  int nonEmpty = 0;
  for (const PromptPlace& p : kPrompts) {
    std::string want;
    const auto& strings = texts[p.file];
    const auto found = strings.find(p.name);
    if (found != strings.end() && !found->second.empty()) {
      const std::vector<std::string>& lines = found->second;
      switch (p.part) {
        case PromptPlace::Value: want = WithoutAt(lines.back()); break;
        case PromptPlace::Char: want = WithoutAt(lines.back()).substr(0, 1); break;
        case PromptPlace::Note1: want = lines.size() > 1 ? WithoutAt(lines[0]) : ""; break;
        case PromptPlace::Note2: want = lines.size() > 2 ? WithoutAt(lines[1]) : ""; break;
      }
    }
    nonEmpty += !want.empty();
    EXPECT_EQ(TextItemValue(ctx, p.item), want) << "item " << p.item << " (" << p.name << ")";
  }
  EXPECT_GT(nonEmpty, 40) << "the texts were not found";
}

// ---- Commands replayed on the state before a step ----

struct Replay {
  const char* before;
  std::vector<std::vector<std::string>> runs;
  const char* after;  // the state the host then accepted
};

TEST_F(RealHostTest, CommandsGiveTheStatesTheHostAccepted) {
  const Replay replays[] = {
      // Step 2 without its W, which wrote nothing then (no SHORTMSG.DAT yet).
      {"1-host-newuser",
       {{"[Night Owl]", "R", "5"},
        {"[Night Owl]", "B", "5"},
        {"[Night Owl]", "V", "B"},
        {"[Night Owl]", "N", "Pays on time"},
        {"[Night Owl]", "S", "Bergen, NO"},
        {"[Night Owl]", "F", "2", "Amiga 1200"}},
       "2-after-vextril"},
      {"4-host-val-B", {{"[Night Owl]", "W", "hello from vextril"}}, "5-after-W"},
      {"8-after-logoff", {{"[Night Owl]", "D"}}, "9-after-D"},
  };
  for (const Replay& r : replays) {
    HostState state(r.before);
    for (const auto& words : r.runs) {
      std::vector<std::string> quiet = words;
      quiet.push_back("NONVERBOSE");
      ASSERT_EQ(state.Run(quiet), 0) << r.after << ": " << state.board.Output();
    }
    EXPECT_EQ(Differences(state.Files(), HostTree(r.after)), std::vector<std::string>{})
        << r.after;
  }
}

// Runs while the user is on line: with the host's multinode switch on, the node that
// has him gets the re-read bit, as the host's MULTNODE.DAT then showed; with it off
// (trial D) the node file is left and the verbose output says the change is undone.
TEST_F(RealHostTest, RunsForAUserOnLineFollowTheMultinodeSwitch) {
  const std::string undo =
      " - The BBS undoes this if he is on line; multinode (one node is enough) stops it";
  struct Case {
    const char* before;
    std::vector<std::vector<std::string>> runs;
    const char* after;
    bool warned;
  };
  const Case cases[] = {
      {"6-online-before",
       {{"[Night Owl]", "R", "7"}, {"[Night Owl]", "W", "second note while on line"}},
       "7-online-after-vextril", false},
      {"trial-A1-before", {{"[Night Owl]", "R", "7"}, {"[Night Owl]", "S", "New City"}},
       "trial-A2-after-vextril", false},
      {"trial-B1-before", {{"[Night Owl]", "R", "7"}, {"[Night Owl]", "S", "Direct Town"}},
       "trial-B2-after-vextril", false},
      // In a door of the host's: active, not available.
      {"trial-C2-in-door", {{"[Night Owl]", "R", "7"}, {"[Night Owl]", "S", "Door Town"}},
       "trial-C3-after-vextril", false},
      {"trial-D1-before", {{"[Night Owl]", "R", "7"}, {"[Night Owl]", "S", "Off City"}},
       "trial-D2-after-vextril", true},
  };
  for (const Case& c : cases) {
    HostState state(c.before);
    for (const auto& words : c.runs) {
      ASSERT_EQ(state.Run(words), 0) << c.after << ": " << state.board.Output();
      const std::vector<std::string> lines = state.board.OutputLines();
      EXPECT_EQ(std::count(lines.begin(), lines.end(), undo), c.warned ? 1 : 0) << c.after;
    }
    EXPECT_EQ(Differences(state.Files(), HostTree(c.after)), std::vector<std::string>{})
        << c.after;
  }
}

// W on the board of step 2 now creates the SHORTMSG.DAT the host had not made yet, in
// the host's record format (it created the same file in step 3).
TEST_F(RealHostTest, FirstShortMessageCreatesTheHostsFile) {
  HostState state("2-after-vextril");
  ASSERT_EQ(state.Run({"[Night Owl]", "W", "Welcome", "NONVERBOSE"}), 0) << state.board.Output();
  Tree want = HostTree("2-after-vextril");
  Bytes message(163, 0);
  message[0] = 7;
  std::copy_n("Welcome", 7, message.begin() + 1);
  message[161] = kNightOwl;
  want["DATA/SHORTMSG.DAT"] = message;
  want["DATA/USERS.DAT"][kNightOwl * kUserSize + 559] |= 0x04;  // AC flag 18
  EXPECT_EQ(Differences(state.Files(), want), std::vector<std::string>{});
  const Bytes hosts = HostTree("3-host-val-bang").at("DATA/SHORTMSG.DAT");
  ASSERT_EQ(hosts.size(), 163u);
  EXPECT_EQ(Le(hosts, 161, 2), Le(message, 161, 2));
}

// V is not the host's validation: on the state of step 3, V B and the host's own
// validation at B (step 4) agree in every byte but the subscription, the minutes
// left today, AC flag 18 and the validation message the host appends.
TEST_F(RealHostTest, ValidationDiffersFromTheHostsInTheThreeNamedPoints) {
  HostState state("3-host-val-bang");
  ASSERT_EQ(state.Run({"[Night Owl]", "V", "B", "NONVERBOSE"}), 0) << state.board.Output();
  const Tree ours = state.Files();
  const Tree hosts = HostTree("4-host-val-B");
  const Tree before = HostTree("3-host-val-bang");

  EXPECT_EQ(Differences(ours, hosts),
            (std::vector<std::string>{"DATA/SHORTMSG.DAT", "DATA/USERS.DAT"}));
  // The host appended one message for the user; V none.
  const Bytes& oldMessages = before.at("DATA/SHORTMSG.DAT");
  EXPECT_EQ(ours.at("DATA/SHORTMSG.DAT"), oldMessages);
  const Bytes& hostMessages = hosts.at("DATA/SHORTMSG.DAT");
  ASSERT_EQ(hostMessages.size(), oldMessages.size() + 163);
  EXPECT_TRUE(std::equal(oldMessages.begin(), oldMessages.end(), hostMessages.begin()));
  EXPECT_EQ(Le(hostMessages, oldMessages.size() + 161, 2), kNightOwl);

  const Bytes& a = ours.at("DATA/USERS.DAT");
  const Bytes& b = hosts.at("DATA/USERS.DAT");
  ASSERT_EQ(a.size(), b.size());
  const std::size_t u = kNightOwl * kUserSize;
  const std::set<std::size_t> named = {u + 401, u + 452, u + 453, u + 559};
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    EXPECT_TRUE(named.count(i)) << "byte " << i - u << " of the user's record";
    if (i == u + 559) {
      EXPECT_EQ(a[i] ^ b[i], 0x04);  // AC flag 18 alone
    }
  }
  // The host sets the subscription and recomputes the minutes; V leaves both.
  const Bytes& old = before.at("DATA/USERS.DAT");
  EXPECT_EQ(b[u + 401], 'B');
  EXPECT_NE(a[u + 401], 'B');
  EXPECT_EQ(a[u + 401], old[u + 401]);
  EXPECT_NE(Le(a, u + 452, 2), Le(b, u + 452, 2));
  EXPECT_EQ(Le(a, u + 452, 2), Le(old, u + 452, 2));
  // The host's message comes with AC flag 18 (here set already by the validation of
  // step 3, whose message the user has not read).
  EXPECT_EQ(b[u + 559] & 0x04, 0x04);
}

}  // namespace
}  // namespace vext
