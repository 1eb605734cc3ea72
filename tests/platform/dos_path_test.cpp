/*
 * Checks how HostPath turns DOS names into host paths where file names are case-sensitive. The
 * drive letter is replaced from the environment, backslashes become slashes, and each component
 * takes the spelling found on disk, until one is missing; from there on the name stays as given.
 * RecordFile::Create is tested on top of this, and DosCodeForPath for the error number a failed
 * open gives.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/record_file.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ + "/rg/Data");
    test::WriteFile(root_ + "/rg/Data/users.dat", "u");
  }
  test::PlatformTempDir dir_;
  // The order of these members matters: root_ is read from dir_, and drive_ is set from root_.
  std::string root_ = dir_.path();
  test::ScopedEnv drive_{"VEXT_DRIVE_Q", root_.c_str()};
};

TEST_F(DosPathTest, DriveMapsThroughEnvironment) {
  EXPECT_EQ(HostPath("Q:\\NEW\\FILE.DAT"), root_ + "/NEW/FILE.DAT");
  EXPECT_EQ(HostPath("q:\\NEW\\"), root_ + "/NEW/");
  EXPECT_EQ(HostPath("Q:"), root_);
  // There is no current directory per drive: a name without a backslash also starts at the mapped
  // directory.
  EXPECT_EQ(HostPath("Q:NEW"), root_ + "/NEW");
}

TEST_F(DosPathTest, UnmappedDriveIsTheRoot) {
  test::ScopedEnv unset("VEXT_DRIVE_Y", nullptr);
  EXPECT_EQ(HostPath("Y:\\VEXT_NO_SUCH_DIR\\X.DAT"), "/VEXT_NO_SUCH_DIR/X.DAT");
  // An empty value counts as no mapping, the same as an unset variable.
  test::ScopedEnv empty("VEXT_DRIVE_Y", "");
  EXPECT_EQ(HostPath("Y:\\VEXT_NO_SUCH_DIR\\"), "/VEXT_NO_SUCH_DIR/");
}

TEST_F(DosPathTest, ComponentsMatchInAnyCase) {
  EXPECT_EQ(HostPath("Q:\\RG\\DATA\\USERS.DAT"), root_ + "/rg/Data/users.dat");
  EXPECT_EQ(HostPath("Q:\\RG\\DATA\\"), root_ + "/rg/Data/");
  // The missing file keeps its spelling below the matched directories.
  EXPECT_EQ(HostPath("Q:\\RG\\DATA\\SHORTMSG.DAT"), root_ + "/rg/Data/SHORTMSG.DAT");
  // Below a missing directory nothing is matched.
  EXPECT_EQ(HostPath("Q:\\NOPE\\DATA\\USERS.DAT"), root_ + "/NOPE/DATA/USERS.DAT");
}

TEST_F(DosPathTest, ExactSpellingPreferred) {
  // Now two files differ only in case, so each name must find its own exact match and not
  // whichever entry is listed first.
  test::WriteFile(root_ + "/rg/Data/USERS.DAT", "U");
  EXPECT_EQ(HostPath("Q:\\rg\\Data\\USERS.DAT"), root_ + "/rg/Data/USERS.DAT");
  EXPECT_EQ(HostPath("Q:\\RG\\DATA\\users.dat"), root_ + "/rg/Data/users.dat");
}

TEST_F(DosPathTest, CreateReusesExistingCaseVariant) {
  // Without the match, a host with case-sensitive names would get a second file next to users.dat.
  RecordFile file = RecordFile::Create("Q:\\RG\\DATA\\USERS.DAT", 1);
  file.Write("x");
  file.Close();
  EXPECT_EQ(test::ReadFile(root_ + "/rg/Data/users.dat"), "x");
  EXPECT_FALSE(fs::exists(root_ + "/rg/Data/USERS.DAT"));
  RecordFile::Create("Q:\\RG\\DATA\\NEW.DAT", 1).Close();
  EXPECT_TRUE(fs::exists(root_ + "/rg/Data/NEW.DAT"));
}

TEST_F(DosPathTest, DirectoryStringIsAPrefix) {
  // A directory without its trailing backslash is not mended.
  EXPECT_EQ(HostPath(std::string("Q:\\RG\\DATA") + "USERS.DAT"), root_ + "/rg/DATAUSERS.DAT");
}

TEST_F(DosPathTest, RelativeAndNativeNames) {
  test::ScopedCurrentDir here(root_);
  EXPECT_EQ(HostPath("RG\\DATA\\USERS.DAT"), "rg/Data/users.dat");
  // Dot components are kept, not folded away, and the names around them are still matched.
  EXPECT_EQ(HostPath(".\\rg\\..\\RG\\data"), "./rg/../rg/Data");
  EXPECT_EQ(HostPath("VextMCI.DAT"), "VextMCI.DAT");
  EXPECT_EQ(HostPath(root_ + "/rg/Data/users.dat"), root_ + "/rg/Data/users.dat");
  EXPECT_EQ(HostPath(""), "");
}

TEST_F(DosPathTest, OpenErrorNumbers) {
  // ENOENT covers two DOS errors: 2 when the directory exists and only the file is missing, 3 when
  // the directory is missing too. A bare name counts as in the current directory, so it gives 2.
  // Other errors do not depend on the directory, as EACCES shows.
  EXPECT_EQ(DosCodeForPath(ENOENT, root_ + "/rg/MISSING.DAT"), 2);
  EXPECT_EQ(DosCodeForPath(ENOENT, root_ + "/nodir/MISSING.DAT"), 3);
  EXPECT_EQ(DosCodeForPath(ENOENT, "MISSING.DAT"), 2);
  EXPECT_EQ(DosCodeForPath(EACCES, root_ + "/nodir/X"), 5);
}

}  // namespace
}  // namespace vext
