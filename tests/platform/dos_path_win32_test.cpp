// Windows takes DOS names as they stand; only a drive named in VEXT_DRIVE_X moves.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

namespace fs = std::filesystem;

// Without a mapping only the slashes change: forward ones become backslashes, in network names
// too. Case and drive letter stay as given, and nothing needs to exist on disk.
TEST(DosPathWin32Test, NamesStandAsTheyAreUnlessTheDriveIsMapped) {
  test::ScopedEnv unset("VEXT_DRIVE_Q", nullptr);
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\RG\\DATA\\USERS.DAT", "C:\\RG\\DATA\\USERS.DAT"},
      // "C:" is drive C's current directory, not the root of the current drive.
      {"C:", "C:"},
      {"C:RG", "C:RG"},
      {"C:/RG/DATA/", "C:\\RG\\DATA\\"},
      {"\\\\server\\bbs\\RG\\", "\\\\server\\bbs\\RG\\"},
      {"//server/bbs/RG/", "\\\\server\\bbs\\RG\\"},
      {"Q:\\RG\\", "Q:\\RG\\"},
      {"users.dat", "users.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
  // The length is given because the literal would otherwise end at its null byte. Such a name
  // yields an empty path, not the shortened "C:\A", which could be another file.
  EXPECT_EQ(HostPath(std::string("C:\\A\0B", 6)), "");
}

TEST(DosPathWin32Test, MappedDriveStillMaps) {
  test::ScopedEnv drive("VEXT_DRIVE_Q", "D:/boards/one");
  EXPECT_EQ(HostPath("Q:\\RG\\DATA\\"), "D:\\boards\\one\\RG\\DATA\\");
  // Unlike the unmapped "C:RG" above, a mapped drive has no current directory, so the name goes
  // straight below the mapped one. The drive letter matches in either case.
  EXPECT_EQ(HostPath("q:RG"), "D:\\boards\\one\\RG");
  EXPECT_EQ(HostPath("Q:"), "D:\\boards\\one");
  // This mapping already ends in a backslash, and the join must not double it: "D:\" and "\RG\"
  // give "D:\RG\".
  test::ScopedEnv root("VEXT_DRIVE_Q", "D:\\");
  EXPECT_EQ(HostPath("Q:\\RG\\"), "D:\\RG\\");
}

TEST(DosPathWin32Test, FilesOpenThroughEverySpelling) {
  test::PlatformTempDir dir;
  fs::create_directories(dir.path() + "/rg/Data");
  test::WriteFile(dir.path() + "/rg/Data/users.dat", "u");
  test::ScopedEnv drive("VEXT_DRIVE_Q", dir.path().c_str());
  // Drive letter, slashes and case vary at once; each spelling must reach the one file written
  // above.
  for (const char* name : {"Q:\\RG\\DATA\\USERS.DAT", "Q:/rg/data/Users.Dat", "q:\\Rg/DATA\\users.dat"}) {
    RecordFile file = RecordFile::Open(name, 1, RecordFile::Access::ReadOnly);
    char b = 0;
    file.Read(&b);
    EXPECT_EQ(b, 'u') << name;
  }
  // A file created under another case keeps the name it has.
  RecordFile::Create("Q:\\RG\\DATA\\USERS.DAT", 1).Close();
  EXPECT_TRUE(fs::exists(dir.path() + "/rg/Data/users.dat"));
  // Given a place for the code, a failed open returns empty and reports through it. A missing
  // directory and a missing file in an existing directory must give different codes.
  int error = 0;
  EXPECT_FALSE(RecordFile::TryOpen("Q:\\RG\\NOPE\\USERS.DAT", 1, RecordFile::Access::ReadOnly, &error));
  EXPECT_EQ(error, kDosPathNotFound);
  EXPECT_FALSE(TextReader::Open("Q:\\RG\\DATA\\NONE.TXT", &error));
  EXPECT_EQ(error, kDosFileNotFound);
}

}  // namespace
}  // namespace vext
