// Boards of every host generation for tests, built from the host's published record
// layouts written out here offset by offset (never from the program's own tables, so
// a wrong offset in the program cannot agree with itself).
//
//   HostBoard board(Gen::G4);
//   board.AddUser("Sysop", "John Smith", [&](Rec& u) { board.PutI32(u, board.user.credit, 25); });
//   board.Write();
//   board.Run({"[Sysop]", "R", "10"});
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/board.h"

namespace vext::test {

enum class Gen { G0, G1, G2, G2h, G4 };
const char* GenName(Gen g);
inline void PrintTo(Gen g, std::ostream* os) { *os << GenName(g); }

// Offsets of the fields tests use, per generation. A menu or date "as number" is a u8
// menu number / i32 seconds; otherwise string[8].
struct UserOffsets {
  std::size_t size;
  int handle, realName, street, city, callerId, zip, phone, uds1, uds2, uds3, note, startMenu;
  bool menuIsNumber;
  int birthdate, firstOn, lastOn;
  bool datesAreSeconds;
  int gender, subscription, levelToExpire, lastConference;
  int userFlags, statusFlags, arFlags;
  int timeOn, credit, debit, timesOn, timesOnWidth, sl, dsl, mailWaiting, extra16, extra16Width,
      extra32;
};
struct SystemOffsets {
  std::size_t size;
  int dataDir, miscDir, menuDir, textPath, bbsName, phone, startMenuAcs;
  bool startMenuIsNumber;
  int lastDate, chatBegin, minBaudToLogon, callerNumber, numberOfUsers, totalUploads, macros;
  int profiles;  // 0: VALIDATE.DAT
  int multiNode;  // the host's "multinode on" Boolean; -1: none
};
struct ProfileOffsets {
  std::size_t size;
  int key;  // -1: by position
  int description, newSL, newDSL, arFlags, userFlags, creditBonus, creditBonusWidth, newCredits,
      expiration, levelToExpire, addAr, addUser, menu;
  bool menuIsNumber;
};

using Rec = std::vector<std::uint8_t>;

// String[n] / integers at an offset of a byte record.
void PutStr(Rec& r, int at, const std::string& text);
std::string GetStr(const Rec& r, int at);
void PutInt(Rec& r, int at, int width, std::int64_t value);
std::int64_t GetInt(const Rec& r, int at, int width);  // little-endian, signed
// Seconds of 00:00:01 on a date as the host stores it (local time taken as UTC).
std::int32_t HostSeconds(int year, int month, int day);

class HostBoard {
 public:
  explicit HostBoard(Gen g);

  Gen gen;
  UserOffsets user;
  SystemOffsets sys;
  ProfileOffsets profile;
  Rec system;  // RENEGADE.DAT as it will be written
  Board board;  // the add-on side, running and reading back

  HostBoard& AddUser(const std::string& handle, const std::string& realName,
                     const std::function<void(Rec&)>& change = {});
  Rec& User(int n) { return users_.at(n); }
  // A profile: by position on boards that keep them in RENEGADE.DAT, else appended to
  // VALIDATE.DAT with this key.
  HostBoard& AddProfile(char letter, const std::function<void(Rec&)>& change);
  // Language files (for boards that have them): string number -> lines, written as
  // stem + "PR.DAT" / stem + "TX.DAT" in the text directory.
  void WriteLanguage(const std::string& stem, const std::map<int, std::vector<std::string>>& strings);
  std::string TextDir() const;  // native path of the language files' directory
  // STRING.DAT for generations that have one (a record of zeros by default).
  Rec prompts = Rec(4166, 0);

  // Writes every host file of the generation (and the add-on's, through board).
  void Write();
  int Run(const std::vector<std::string>& words);
  Rec ReadUser(int n) const;
  Bytes UsersFile() const { return board.UsersFile(); }

 private:
  std::vector<Rec> users_;
  std::vector<Rec> validate_;
};

}  // namespace vext::test
