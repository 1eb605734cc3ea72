/*
 * Checks inserting, deleting, reading and writing records in VEXTMCI.DAT, inside a temporary
 * directory. Records are kept in byte order of their letters, and the count the caller passes is
 * corrected from the file. Helpers write records numbered 1, 2, 3 and list them back as
 * "letters=item", so a result shows which records were moved, replaced or removed. Insertion and
 * deletion each go through a temporary file of their own, which must be gone afterwards and must
 * not harm the data file when it fails.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "platform/dos_error.h"
#include "tests/support/board.h"

namespace vext {
namespace {

using test::Bytes;
using test::MciEntry;
using test::PathExists;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The file as "LL=item" entries.
std::vector<std::string> Listing() {
  Bytes bytes = ReadFileBytes("VEXTMCI.DAT");
  std::vector<std::string> out;
  // Stops before a partial record, so stray bytes at the end are not listed.
  for (std::size_t at = 0; at + MciRecord::kSize <= bytes.size(); at += MciRecord::kSize) {
    MciRecord r;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), MciRecord::kSize, r.bytes.begin());
    out.push_back(r.Get(MciRecord::Letters) + "=" + std::to_string(r.Get(MciRecord::ItemNumber)));
  }
  return out;
}

// Writes letters as records with item numbers 1, 2, 3, ... in the given order.
void WriteMciFile(const std::vector<std::string>& letters, const Bytes& tail = {}) {
  Bytes bytes;
  std::int16_t item = 1;
  for (const auto& l : letters) {
    // The number follows the order in the list, so a record can still be recognised after others
    // have moved.
    MciRecord r = MciEntry(l, item++);
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  WriteFileBytes("VEXTMCI.DAT", bytes);
}

std::vector<std::string> DirectoryNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

class MciFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Declared after dir_ because it needs the path, and so destroyed before it.
  test::ScopedChdir chdir_{dir_.path()};
};

struct InsertCase {
  std::vector<std::string> before;
  std::int16_t countBefore;
  std::string letters;
  // Where the record ended up, as InsertMciRecord returns it.
  std::int16_t position;
  std::vector<std::string> after;
  std::int16_t countAfter;
};

TEST_F(MciFileTest, InsertKeepsOrderAndCount) {
  // The new record has item 9, which sets it apart from the old ones. "AB" into AC, AA goes to 0,
  // because AC is already greater and the search does not look for AA behind it. "AA" into AA, AA
  // replaces the first and keeps the second, so the count stays 2. "A!" comes before "AA" because
  // '!' is 0x21 and 'A' is 0x41.
  const InsertCase cases[] = {
      {{"AA", "AC"}, 2, "AB", 1, {"AA=1", "AB=9", "AC=2"}, 3},
      {{"AA", "AC"}, 2, "AC", 1, {"AA=1", "AC=9"}, 2},  // equal letters replace
      {{"AA", "AC"}, 2, "ZZ", 2, {"AA=1", "AC=2", "ZZ=9"}, 3},
      {{"AA", "AC"}, 2, "A!", 0, {"A!=9", "AA=1", "AC=2"}, 3},
      {{}, 0, "QQ", 0, {"QQ=9"}, 1},
      // Byte order, not alphabet order: 0x80 sorts after 'Z'.
      {{"AZ"}, 1, "A\x80", 1, {"AZ=1", "A\x80=9"}, 2},
      // A wrong count is set right from the file.
      {{"AA", "AC"}, 7, "AB", 1, {"AA=1", "AB=9", "AC=2"}, 3},
      {{"AA", "AC"}, -4, "AC", 1, {"AA=1", "AC=9"}, 2},
      // Unsorted and duplicated files get a defined result: placed before the first
      // greater record, or in place of the first equal one.
      {{"AC", "AA"}, 2, "AB", 0, {"AB=9", "AC=1", "AA=2"}, 3},
      {{"AA", "AA"}, 2, "AA", 0, {"AA=9", "AA=2"}, 2},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.letters + " into " + std::to_string(c.before.size()) + " records");
    WriteMciFile(c.before);
    std::int16_t count = c.countBefore;
    EXPECT_EQ(InsertMciRecord(MciEntry(c.letters, 9), count), c.position);
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(Listing(), c.after);
    // Also shows that no temporary file is left behind.
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"VEXTMCI.DAT"});
  }
}

TEST_F(MciFileTest, InsertCreatesAMissingFile) {
  // A wrong count on purpose: with no file there are no records, so the insertion must bring it to
  // 1.
  std::int16_t count = 5;
  EXPECT_EQ(InsertMciRecord(MciEntry("HI", 150, "VOTE"), count), 0);
  EXPECT_EQ(count, 1);
  // The spelling is compared exactly: a newly created file is named VextMCI.DAT, while the other
  // tests start from one named VEXTMCI.DAT.
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"VextMCI.DAT"});
  const MciRecord vote = MciEntry("HI", 150, "VOTE");
  EXPECT_EQ(ReadFileBytes("VextMCI.DAT"), Bytes(vote.bytes.begin(), vote.bytes.end()));

  // The next insertion goes through the existing file, whatever its spelling.
  EXPECT_EQ(InsertMciRecord(MciEntry("AB", 2), count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"VextMCI.DAT"});
}

TEST_F(MciFileTest, OnlyAnAnswerFileRecordKeepsItsBaseName) {
  WriteMciFile({});
  std::int16_t count = 0;
  // Item 7 is not the answer file, so the base name must be emptied on the way to the file; item
  // 150 keeps its name.
  InsertMciRecord(MciEntry("AA", 7, "STALE"), count);
  InsertMciRecord(MciEntry("BB", 150, "VOTE"), count);
  MciRecord r;
  ASSERT_TRUE(ReadMciRecord(0, r));
  // Looks at the length byte itself: 0 means an empty text.
  EXPECT_EQ(r.bytes[MciRecord::FileBaseName.offset], 0);
  ASSERT_TRUE(ReadMciRecord(1, r));
  EXPECT_EQ(r.Get(MciRecord::FileBaseName), "VOTE");

  // Changing the item from 150 to 3 must empty the name here too, as writing in place follows the
  // same rule as inserting.
  WriteMciRecord(1, MciEntry("BB", 3, "VOTE"));
  ASSERT_TRUE(ReadMciRecord(1, r));
  EXPECT_EQ(r.Get(MciRecord::FileBaseName), "");
}

struct DeleteCase {
  std::vector<std::string> before;
  std::int16_t countBefore;
  std::int16_t position;
  std::vector<std::string> after;
  std::int16_t countAfter;
};

TEST_F(MciFileTest, DeleteClosesTheGap) {
  // Deleting the sole record brings the count to 0, unlike the level file, where it stays 1. In
  // the last row the count 9 is ignored: two records less one leaves 1.
  const DeleteCase cases[] = {
      {{"AA", "AB", "AC"}, 3, 1, {"AA=1", "AC=3"}, 2},
      {{"AA", "AB", "AC"}, 3, 0, {"AB=2", "AC=3"}, 2},
      {{"AA", "AB", "AC"}, 3, 2, {"AA=1", "AB=2"}, 2},
      {{"AA"}, 1, 0, {}, 0},
      // A position outside the file removes nothing; the count follows the file.
      {{"AA", "AB"}, 2, 5, {"AA=1", "AB=2"}, 2},
      {{"AA", "AB"}, 2, -1, {"AA=1", "AB=2"}, 2},
      {{"AA", "AB"}, 9, 0, {"AB=2"}, 1},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.position);
    WriteMciFile(c.before);
    std::int16_t count = c.countBefore;
    DeleteMciRecord(c.position, count);
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(Listing(), c.after);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"VEXTMCI.DAT"});
  }
  EXPECT_TRUE(ReadFileBytes("VEXTMCI.DAT").size() % MciRecord::kSize == 0);
}

TEST_F(MciFileTest, DeleteFromAMissingFileFails) {
  std::int16_t count = 1;
  // Insertion creates a missing file, but deletion has nothing to work on and throws, leaving the
  // count as it was.
  EXPECT_THROW(DeleteMciRecord(0, count), DosError);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(PathExists("VEXTMCI.!!!"));
}

TEST_F(MciFileTest, APartialRecordAtTheEndIsNotARecord) {
  // Five stray bytes begin where record 2 would be, too few for a record.
  WriteMciFile({"AA", "AC"}, Bytes{2, 'Z', 'Z', 1, 0});
  MciRecord r = MciEntry("--", 0);
  EXPECT_FALSE(ReadMciRecord(2, r));
  // A failed read must leave the caller's record as it was.
  EXPECT_EQ(r.Get(MciRecord::Letters), "--");

  std::int16_t count = 2;
  EXPECT_EQ(InsertMciRecord(MciEntry("AB", 9), count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"AA=1", "AB=9", "AC=2"}));
  // Rewriting the file copies whole records, so the stray bytes disappear.
  EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT").size(), 3 * MciRecord::kSize);

  WriteMciFile({"AA"}, Bytes(13, 0x41));
  // The count still holds 3 from the insertion above; it must come out as 0, from the file.
  DeleteMciRecord(0, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(ReadFileBytes("VEXTMCI.DAT").empty());
}

TEST_F(MciFileTest, ReadAndWriteByPosition) {
  WriteMciFile({"AA", "AB"});
  MciRecord r = MciEntry("--", 0);
  // A position without a record gives false here, where ReadLevelRecord throws.
  EXPECT_FALSE(ReadMciRecord(-1, r));
  EXPECT_FALSE(ReadMciRecord(2, r));
  EXPECT_FALSE(ReadMciRecord(32767, r));
  EXPECT_EQ(r.Get(MciRecord::Letters), "--");
  ASSERT_TRUE(ReadMciRecord(1, r));
  EXPECT_EQ(r.Get(MciRecord::Letters), "AB");

  WriteMciRecord(1, MciEntry("AB", 44));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"AA=1", "AB=44"}));
  // Two records make 2 the next free position, so 3 would leave a gap.
  EXPECT_THROW(WriteMciRecord(3, MciEntry("ZZ", 1)), DosError);
  EXPECT_THROW(WriteMciRecord(-1, MciEntry("ZZ", 1)), DosError);
  // The refused writes must not have lengthened the file.
  EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT").size(), 2 * MciRecord::kSize);
}

TEST_F(MciFileTest, AFailingTemporaryFileLeavesTheOldFileIntact) {
  WriteMciFile({"AA", "AC"});
  const Bytes original = ReadFileBytes("VEXTMCI.DAT");
  std::int16_t count = 2;

  // The temporary file cannot be created.
  ASSERT_TRUE(std::filesystem::create_directory("MCITEMP.!!!"));
  ASSERT_TRUE(std::filesystem::create_directory("VEXTMCI.!!!"));
  EXPECT_THROW(InsertMciRecord(MciEntry("AB", 9), count), DosError);
  EXPECT_THROW(DeleteMciRecord(0, count), DosError);
  EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT"), original);
  EXPECT_EQ(count, 2);
  std::filesystem::remove("MCITEMP.!!!");
  std::filesystem::remove("VEXTMCI.!!!");

  // Writing the temporary file fails (a full disk); it is removed again.
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full";
#else
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* temp : {"MCITEMP.!!!", "VEXTMCI.!!!"}) {
    SCOPED_TRACE(temp);
    // The link lets the temporary file be opened, after which writing to /dev/full fails for lack
    // of space.
    ASSERT_EQ(symlink("/dev/full", temp), 0);
    // Pairs each temporary name with the operation that uses it; the other operation would not
    // meet the link.
    if (std::string(temp) == "MCITEMP.!!!")
      EXPECT_THROW(InsertMciRecord(MciEntry("AB", 9), count), DosError);
    else
      EXPECT_THROW(DeleteMciRecord(0, count), DosError);
    EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT"), original);
    EXPECT_EQ(count, 2);
    // The link itself must be gone, which also frees the directory for the next round.
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"VEXTMCI.DAT"});
  }
#endif
}

}  // namespace
}  // namespace vext
