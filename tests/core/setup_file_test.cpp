/*
 * Checks how the setup file is loaded, created and saved, each test in its own temporary
 * directory. Loading creates the file only when it is missing; one that is too short or cannot be
 * opened raises DosError and stays as it is. Saving never creates it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/setup_record.h"
#include "platform/dos_error.h"
#include "tests/support/board.h"

namespace vext {
namespace {

using test::Bytes;

class SetupFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Must stay below dir: it is built from dir.path() and destroyed before it.
  test::ScopedChdir here{dir.path()};
  std::string Native() const { return dir.path() + "/VEXTDATA.DAT"; }
};

TEST_F(SetupFile, AMissingFileIsCreatedWithTheDefaults) {
  SetupRecord setup = LoadSetupFile("VEXTDATA.DAT");
  EXPECT_EQ(setup.Get(SetupRecord::BbsMainDir), "C:\\RG\\");
  EXPECT_EQ(setup.Get(SetupRecord::MciCount), 0);
  EXPECT_EQ(setup.Get(SetupRecord::LevelCount), 0);

  Bytes expected(349, 0);
  // The literal is split because C is a hex digit and would otherwise join the \x06 escape, the
  // length byte.
  const std::string dirText = "\x06" "C:\\RG\\";
  std::copy(dirText.begin(), dirText.end(), expected.begin());
  EXPECT_EQ(test::ReadFileBytes(Native()), expected);
  EXPECT_EQ(Bytes(setup.bytes.begin(), setup.bytes.end()), expected);
}

TEST_F(SetupFile, LoadAndSaveChangeOnlyTheFieldsSetAndFindTheFileInAnyCase) {
  Bytes pattern(349);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
  pattern[0] = 10;
  test::WriteFileBytes(Native(), pattern);

  SetupRecord setup = LoadSetupFile("VextData.DAT");
  EXPECT_EQ(Bytes(setup.bytes.begin(), setup.bytes.end()), pattern);
  setup.Set(SetupRecord::MciCount, 3);
  // -2 is 0xFFFE, stored as FE FF at 84.
  setup.Set(SetupRecord::LevelCount, -2);
  SaveSetupFile("VEXTDATA.DAT", setup);

  Bytes expected = pattern;
  expected[82] = 3;
  expected[83] = 0;
  expected[84] = 0xFE;
  expected[85] = 0xFF;
  EXPECT_EQ(test::ReadFileBytes(Native()), expected);  // spans at 51, 86..347 and 348 kept
  // Exactly one entry, so saving left no second file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SetupFile, AFileShorterThanOneRecordIsError100AndStaysAsItWas) {
  // An empty file and one a single byte short.
  for (std::size_t size : {0u, 348u}) {
    SCOPED_TRACE(size);
    const Bytes shortFile(size, 0x41);
    test::WriteFileBytes(Native(), shortFile);
    try {
      LoadSetupFile("VEXTDATA.DAT");
      ADD_FAILURE() << "no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.code(), 100);
    }
    EXPECT_EQ(test::ReadFileBytes(Native()), shortFile);
  }
}

TEST_F(SetupFile, AFileThatExistsButCannotBeOpenedIsReportedNotReplaced) {
  // A directory of that name exists but cannot be opened as a file.
  std::filesystem::create_directory(Native());
  EXPECT_THROW(LoadSetupFile("VEXTDATA.DAT"), DosError);
  EXPECT_TRUE(std::filesystem::is_directory(Native()));
}

TEST_F(SetupFile, SavingNeedsTheFileToExist) {
  try {
    SaveSetupFile("VEXTDATA.DAT", DefaultSetupRecord());
    ADD_FAILURE() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  EXPECT_FALSE(test::PathExists(Native()));
}

}  // namespace
}  // namespace vext
