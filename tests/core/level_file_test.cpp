/*
 * Checks the default level record byte by byte, then reading, writing and deleting records in
 * VEXTLEVS.DAT. The file tests run inside a temporary directory, because the functions under test
 * are given no path. Helpers build a file from city names and read the names back, so a list of
 * cities shows which records are left and in what order. Deletion goes through a temporary file,
 * and the last test makes that file fail.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "platform/dos_error.h"
#include "tests/support/board.h"

namespace vext {
namespace {

using test::Bytes;
using test::PathExists;
using test::ReadFileBytes;
using test::WriteFileBytes;

TEST(DefaultLevel, Bytes) {
  LevelRecord rec;
  // A filler that the default does not use, so bytes left untouched can be told from bytes that
  // were set.
  rec.bytes.fill(0xAB);
  DefaultLevelRecord(rec);
  const auto& b = rec.bytes;

  for (int at = 210; at < 278; ++at) EXPECT_EQ(b[at], 0xFF) << at;
  for (int at = 290; at < 300; ++at) EXPECT_EQ(b[at], 0xFF) << at;
  EXPECT_EQ(b[498], 0);
  // Each of these texts is a single space: length byte 1, then ' '.
  for (int at : {0, 31, 67, 103, 166, 334, 375, 416, 457, 499, 650}) {
    EXPECT_EQ(b[at], 1) << at;
    EXPECT_EQ(b[at + 1], ' ') << at;
  }
  for (int at : {139, 148, 157})
    EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 9), std::string("\x08" "01/01/01")) << at;
  EXPECT_EQ(b[209], ' ');
  for (int at = 202; at < 209; ++at) EXPECT_EQ(b[at], 0) << at;
  // Reserved spans and the bytes after each text keep what the buffer held.
  for (int at : {2, 30, 278, 289, 300, 333, 336, 680}) EXPECT_EQ(b[at], 0xAB) << at;

  // Fields filled with 0xFF bytes read back as -1.
  EXPECT_EQ(rec.Get(LevelRecord::SecurityLevel), -1);
  EXPECT_EQ(rec.Get(LevelRecord::ExtraCount16), -1);
  EXPECT_TRUE(rec.IsEmpty(LevelRecord::ArFlags));
}

LevelRecord Level(const std::string& city) {
  LevelRecord rec;
  DefaultLevelRecord(rec);
  rec.Set(LevelRecord::CityState, city);
  return rec;
}

// The tail is written raw after the records, to stand for a partial record at the end.
void WriteLevels(const std::vector<std::string>& cities, const Bytes& tail = {}) {
  Bytes bytes;
  for (const auto& c : cities) {
    LevelRecord r = Level(c);
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  WriteFileBytes("VEXTLEVS.DAT", bytes);
}

std::vector<std::string> Cities() {
  Bytes bytes = ReadFileBytes("VEXTLEVS.DAT");
  std::vector<std::string> out;
  // The bound takes whole records, so a shorter tail does not appear in the list.
  for (std::size_t at = 0; at + LevelRecord::kSize <= bytes.size(); at += LevelRecord::kSize) {
    LevelRecord r;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), LevelRecord::kSize, r.bytes.begin());
    out.push_back(r.Get(LevelRecord::CityState));
  }
  return out;
}

class LevelFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Must stay below dir_: members are built in order of declaration, so the directory exists
  // before it is entered, and chdir_ is destroyed first.
  test::ScopedChdir chdir_{dir_.path()};
};

TEST_F(LevelFileTest, ReadAndWriteByPosition) {
  WriteLevels({});
  WriteLevelRecord(0, Level("L1"));
  WriteLevelRecord(1, Level("L2"));  // one past the last appends
  WriteLevelRecord(0, Level("L0"));
  EXPECT_EQ(Cities(), (std::vector<std::string>{"L0", "L2"}));
  // With two records, position 2 would append; 3 would leave a gap and is refused.
  EXPECT_THROW(WriteLevelRecord(3, Level("far")), DosError);
  EXPECT_THROW(WriteLevelRecord(-1, Level("neg")), DosError);
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT").size(), 2 * LevelRecord::kSize);

  LevelRecord r;
  ReadLevelRecord(1, r);
  EXPECT_EQ(r, Level("L2"));
}

TEST_F(LevelFileTest, ReadingPastTheEndIsAShortRead) {
  // One whole record and 100 stray bytes: position 1 meets the partial record, 2 lies beyond it
  // and -1 before the file. The three must give the same error code.
  WriteLevels({"L1"}, Bytes(100, 0));
  LevelRecord r;
  for (std::int16_t position : {1, 2, -1}) {
    SCOPED_TRACE(position);
    try {
      ReadLevelRecord(position, r);
      ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.code(), kDosReadPastEnd);
    }
  }
  std::remove("VEXTLEVS.DAT");
  EXPECT_THROW(ReadLevelRecord(0, r), DosError);
}

struct DeleteCase {
  std::vector<std::string> before;
  std::int16_t countBefore;
  std::int16_t position;
  std::vector<std::string> after;
  std::int16_t countAfter;
};

TEST_F(LevelFileTest, DeleteClosesTheGap) {
  // The count passed in is not relied on: in the last row it is 0, yet the first of three records
  // goes and the count becomes 2.
  const DeleteCase cases[] = {
      {{"L1", "L2", "L3"}, 3, 1, {"L1", "L3"}, 2},
      {{"L1", "L2", "L3"}, 3, 2, {"L1", "L2"}, 2},
      {{"L1", "L2"}, 2, 0, {"L2"}, 1},
      // The only level: the file is empty and the count stays 1 for the caller's
      // default record.
      {{"L1"}, 1, 0, {}, 1},
      // A position outside the file removes nothing; the count follows the file.
      {{"L1", "L2"}, 2, 7, {"L1", "L2"}, 2},
      {{"L1", "L2", "L3"}, 0, 0, {"L2", "L3"}, 2},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.position);
    WriteLevels(c.before);
    std::int16_t count = c.countBefore;
    DeleteLevelRecord(c.position, count);
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(Cities(), c.after);
    EXPECT_FALSE(PathExists("VEXTLEVS.!!!"));
  }
}

TEST_F(LevelFileTest, DeleteDropsAPartialRecordAndKeepsTheRestWhole) {
  WriteLevels({"L1", "L2"}, Bytes(50, 0x41));
  LevelRecord second = Level("L2");
  std::int16_t count = 2;
  DeleteLevelRecord(0, count);
  EXPECT_EQ(count, 1);
  // The file is now exactly the second record; the 50 stray bytes are gone.
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT"), Bytes(second.bytes.begin(), second.bytes.end()));
}

TEST_F(LevelFileTest, AFailingTemporaryFileLeavesTheOldFileIntact) {
  WriteLevels({"L1", "L2"});
  const Bytes original = ReadFileBytes("VEXTLEVS.DAT");
  std::int16_t count = 2;

  // A directory under the temporary file's name makes creating that file fail.
  ASSERT_TRUE(std::filesystem::create_directory("VEXTLEVS.!!!"));
  EXPECT_THROW(DeleteLevelRecord(0, count), DosError);
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT"), original);
  // The count must change only when the deletion succeeds, or the caller's number would no longer
  // match the file.
  EXPECT_EQ(count, 2);
  // Frees the name for the link made below.
  std::filesystem::remove("VEXTLEVS.!!!");

#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full";
#else
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // /dev/full can be opened, but writes to it fail as on a full disk. The link therefore gets past
  // the creation step and makes the write fail instead.
  ASSERT_EQ(symlink("/dev/full", "VEXTLEVS.!!!"), 0);
  EXPECT_THROW(DeleteLevelRecord(0, count), DosError);
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT"), original);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(PathExists("VEXTLEVS.!!!"));
#endif
}

}  // namespace
}  // namespace vext
