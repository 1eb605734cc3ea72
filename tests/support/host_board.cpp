/*
 * Builds host files as raw bytes from per-generation offset tables and lays them over the files of
 * an ordinary Board. The constructor picks the tables and fills the system record, the Add
 * functions and the caller's callbacks edit byte records through PutStr() and PutInt(), and
 * Write() puts the result on disk. Running and reading back go through the inner board, which has
 * its own idea of the host files, so HostBoard::Write() has to come before Run().
 */
#include "tests/support/host_board.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "core/index_record.h"
#include "core/strings.h"

namespace vext::test {

namespace {

// Field offsets of the host's records, generation by generation.
constexpr UserOffsets kUserG0{1567, 0,   37,  135, 166, -1,  197, 95,  208,  244, 280, 316, 352,
                              false, 108, 117, 126, false, 404, -1, 1563, 1543, 370, 373, 375,
                              405, 1551, 1555, 427, 2, 451, 452, 443, 1540, 2, 1559};
// The values are positional, in the order UserOffsets declares its fields: here the record has 512
// bytes, handle is at 0 and realName at 37. A field added in the middle of the struct shifts the
// values after it in each table.
constexpr UserOffsets kUserG1{512,  0,   37,  74,  105, 136, 157, 168, 185, 221, 257, 305, 341,
                              false, 293, 297, 301, true, 394, 466, 467, 468, 359, 362, 364,
                              395, 411, 415, 435, 2, 464, 465, 457, 423, 4, 419};
constexpr UserOffsets kUserG2{562, 0,   37,  74,  105, 136, 157, 168, 222, 258, 294, 330, 415,
                              true, 418, 422, 426, true, 400, 401, 402, 403, 557, 560, 553,
                              430, 470, 474, 498, 4, 406, 407, 408, 464, 2, 438};

constexpr SystemOffsets kSysG0{9471, 0,   41,  82,   -1,   369,  410,  2289, false,
                               5891, 454, 470, 5902, 5906, 6381, 8461, 7031, -1};
// Matches kSysG0 up to chatBegin and minBaudToLogon; callerNumber and the later offsets that are
// in use lie two bytes further on, as 5902 becomes 5904, and the record grows by the same two
// bytes.
constexpr SystemOffsets kSysG1{9473, 0,   41,  82,   -1,   369,  410,  2289, false,
                               5891, 454, 470, 5904, 5908, 6383, 8463, 7033, -1};
constexpr SystemOffsets kSysG2{11392, 275, 316,  -1,   603,  808,  901,  1619, true,
                               914,   1628, 1684, 1704, 1660, 1728, 3212, 0,    1798};

// The key of -1 makes AddProfile() find a profile by its letter's position inside the system
// record.
constexpr ProfileOffsets kProfileG0{55, -1, 0, 26, 27, 28, 32, 35, 2, 37, 41, 43, 44, 45, 46, false};
constexpr ProfileOffsets kProfileG2{134, 0,   2,   112, 113, 127, 131, 117,
                                    4,   121, 115, 1,   125, 126, 114, true};

namespace fs = std::filesystem;

void WriteRecs(const std::string& path, const std::vector<Rec>& recs) {
  Bytes out;
  for (const Rec& r : recs) out.insert(out.end(), r.begin(), r.end());
  WriteFileBytes(path, out);
}

}  // namespace

const char* GenName(Gen g) {
  switch (g) {
    case Gen::G0: return "G0";
    case Gen::G1: return "G1";
    case Gen::G2: return "G2";
    case Gen::G2h: return "G2h";
    case Gen::G4: return "G4";
  }
  return "?";
}

// Stores a length byte, then the characters: "Ann" at 37 puts 3 in byte 37 and the letters in 38
// to 40. Bytes behind the text keep their old values. Only the end of the record is checked, so
// the text must fit its field.
void PutStr(Rec& r, int at, const std::string& text) {
  r.at(at) = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) r.at(at + 1 + i) = static_cast<std::uint8_t>(text[i]);
}

std::string GetStr(const Rec& r, int at) {
  return std::string(reinterpret_cast<const char*>(&r.at(at + 1)), r.at(at));
}

// The low byte goes first: 25 in four bytes is 25, 0, 0, 0. Negative values keep their two's
// complement bytes, so -2 in two bytes is FE FF.
void PutInt(Rec& r, int at, int width, std::int64_t value) {
  for (int i = 0; i < width; ++i) r.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int64_t GetInt(const Rec& r, int at, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | r.at(at + i);
  // Moving the value's top bit up to bit 63 and shifting back copies the sign down. Two bytes FF
  // FF give 65535, are shifted by 48 and come back as -1; a single byte of 200 reads as -56. width
  // must be 1 to 8.
  const int shift = 64 - 8 * width;
  return static_cast<std::int64_t>(v << shift) >> shift;
}

std::int32_t HostSeconds(int year, int month, int day) {
  // Days since 1970-01-01 by counting, independent of the program's calendar code.
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::int64_t days = 0;
  for (int y = 1970; y < year; ++y) days += leap(y) ? 366 : 365;
  // Earlier years count backwards and the month and day are then added: 1969-12-31 is -365 + 334 +
  // 30 = -1 day, which gives -86399 seconds.
  for (int y = year; y < 1970; ++y) days -= leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
  days += day - 1;
  return static_cast<std::int32_t>(days * 86400 + 1);
}

HostBoard::HostBoard(Gen g) : gen(g) {
  switch (g) {
    case Gen::G0: user = kUserG0, sys = kSysG0, profile = kProfileG0; break;
    case Gen::G1: user = kUserG1, sys = kSysG1, profile = kProfileG0; break;
    case Gen::G2: user = kUserG2, sys = kSysG2, profile = kProfileG2; break;
    case Gen::G2h:
      user = kUserG2, sys = kSysG2, profile = kProfileG2;
      // The G2h record is two bytes longer than G2's, and of the offsets only macros and multiNode
      // move with it. These changes must come before system.assign(), which takes its size from
      // sys.
      sys.size = 11394;
      sys.macros = 3214;
      sys.multiNode = 1800;
      break;
    case Gen::G4:
      user = kUserG2, sys = kSysG2, profile = kProfileG2;
      sys.size = 11473;
      break;
  }
  system.assign(sys.size, 0);
  PutStr(system, sys.dataDir, Board::DosDataDir());
  PutStr(system, sys.miscDir, Board::DosMiscDir());
  // An offset of -1 means the record has no such field; PutStr() would throw on it.
  if (sys.textPath >= 0) PutStr(system, sys.textPath, "C:\\RG\\TEXT\\");
  PutStr(system, sys.bbsName, std::string("Board ") + GenName(g));
  fs::create_directories(TextDir());
}

std::string HostBoard::TextDir() const { return board.MainDir() + "/TEXT"; }

HostBoard& HostBoard::AddUser(const std::string& handle, const std::string& realName,
                              const std::function<void(Rec&)>& change) {
  Rec u(user.size, 0);
  PutStr(u, user.handle, handle);
  PutStr(u, user.realName, realName);
  if (change) change(u);
  users_.push_back(u);
  return *this;
}

// Without a key the profile's bytes are copied out of the system record, changed and copied back,
// so a second call for the same letter builds on the first. On G0 the letter C lies at 7031 + 55 *
// 2 = 7141. With a key each call appends a new zeroed record instead, even for a letter used
// before.
HostBoard& HostBoard::AddProfile(char letter, const std::function<void(Rec&)>& change) {
  if (profile.key < 0) {
    const std::size_t at = sys.profiles + profile.size * static_cast<std::size_t>(letter - 'A');
    Rec p(system.begin() + at, system.begin() + at + profile.size);
    change(p);
    std::copy(p.begin(), p.end(), system.begin() + at);
  } else {
    Rec p(profile.size, 0);
    p[profile.key] = static_cast<std::uint8_t>(letter);
    change(p);
    validate_.push_back(p);
  }
  return *this;
}

void HostBoard::WriteLanguage(const std::string& stem,
                              const std::map<int, std::vector<std::string>>& strings) {
  // The map is sorted, so its last key is the highest string number. Numbers left out below it
  // still get an index entry, which stays zero.
  const int count = strings.empty() ? 0 : strings.rbegin()->first + 1;
  Rec index(static_cast<std::size_t>(count) * 8, 0);
  Rec text;
  for (const auto& [n, lines] : strings) {
    // Each entry holds the 1-based start of the string and its size with the length bytes. For 0
    // -> "Hi" and 2 -> "A", "Bc" the entries are 1 and 3, zeros, then 4 and 5.
    PutInt(index, n * 8, 4, static_cast<std::int64_t>(text.size()) + 1);
    std::int64_t total = 0;
    for (const std::string& line : lines) {
      text.push_back(static_cast<std::uint8_t>(line.size()));
      text.insert(text.end(), line.begin(), line.end());
      total += static_cast<std::int64_t>(line.size()) + 1;
    }
    PutInt(index, n * 8 + 4, 4, total);
  }
  WriteFileBytes(TextDir() + "/" + stem + "PR.DAT", index);
  WriteFileBytes(TextDir() + "/" + stem + "TX.DAT", text);
}

void HostBoard::Write() {
  // Must come first: it writes its own RENEGADE.DAT, USERS.DAT, USERS.IDX and STRING.DAT, which
  // the steps below replace or remove. It also enters the add-on directory.
  board.Write();
  WriteFileBytes(board.MainDir() + "/RENEGADE.DAT", system);
  WriteRecs(board.DataDir() + "/USERS.DAT", users_);
  std::vector<UserIndexRecord> index;
  for (std::size_t n = 0; n < users_.size(); ++n) {
    const auto number = static_cast<std::int16_t>(n);
    // Names are read back from the bytes, so a handle changed by a callback or through User() is
    // indexed as it now stands.
    InsertIndexName(index, UpperCase(GetStr(users_[n], user.handle)), number);
    const std::string real = GetStr(users_[n], user.realName);
    if (!real.empty()) InsertIndexName(index, UpperCase(real), number);
  }
  WriteFileBytes(board.DataDir() + "/USERS.IDX", RecordBytes(index));
  if (sys.textPath < 0) {
    WriteFileBytes(board.DataDir() + "/STRING.DAT", prompts);
  } else {
    // Boards with a text directory use language files in place of STRING.DAT, so the one
    // board.Write() has just made must go.
    std::remove((board.DataDir() + "/STRING.DAT").c_str());
    WriteRecs(board.DataDir() + "/VALIDATE.DAT", validate_);
  }
}

// Without an earlier Write() here, the inner board would write only its own files and the run
// would not see this generation's records.
int HostBoard::Run(const std::vector<std::string>& words) { return board.Run(words); }

Rec HostBoard::ReadUser(int n) const {
  const Bytes all = UsersFile();
  const std::size_t at = static_cast<std::size_t>(n) * user.size;
  if (at + user.size > all.size()) throw std::out_of_range("no user record " + std::to_string(n));
  return Rec(all.begin() + static_cast<std::ptrdiff_t>(at),
             all.begin() + static_cast<std::ptrdiff_t>(at + user.size));
}

}  // namespace vext::test
