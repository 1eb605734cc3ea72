#include "platform/directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/strings.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

TEST(DirectoryWin32Test, PathSplitsAtSemicolons) {
  using V = std::vector<std::string>;
  EXPECT_EQ(PathListSeparator(), ';');
  EXPECT_EQ(SplitPathList("C:\\RG;C:\\WINDOWS"), (V{"C:\\RG", "C:\\WINDOWS"}));
  EXPECT_EQ(SplitPathList("a;;b;"), (V{"a", "", "b", ""}));
  EXPECT_EQ(SplitPathList(""), (V{""}));
}

TEST(DirectoryWin32Test, ChangeDirectoryAndSearch) {
  test::PlatformTempDir dir;
  std::filesystem::create_directories(dir.path() + "/Rg");
  test::WriteFile(dir.path() + "/Rg/renegade.dat", "");
  test::ScopedCurrentDir restore(dir.path());
  // The names come from the system: a drive mapping for the host's names is not used.
  test::ScopedEnv drive("VEXT_DRIVE_C", "Q:\\NOWHERE");
  const std::string rg = dir.path() + "\\RG";

  EXPECT_TRUE(DirectoryHasFile(rg + "\\", "RENEGADE.DAT"));
  EXPECT_TRUE(DirectoryHasFile(rg, "renegade.dat"));
  EXPECT_FALSE(DirectoryHasFile(rg, "USERS.DAT"));
  EXPECT_FALSE(DirectoryHasFile(rg, "*.DAT"));
  EXPECT_FALSE(DirectoryHasFile(dir.path() + "/NOPE/", "RENEGADE.DAT"));

  ASSERT_TRUE(ChangeDirectory(rg));
  // Windows keeps the spelling it was given; names match without case.
  EXPECT_EQ(UpperCase(CurrentDirectory()),
            UpperCase(std::filesystem::canonical(dir.path() + "/Rg").string()));
  EXPECT_TRUE(DirectoryHasFile("", "Renegade.Dat"));
  EXPECT_FALSE(ChangeDirectory(dir.path() + "/NOPE"));
  EXPECT_FALSE(ChangeDirectory(rg + "\\RENEGADE.DAT"));  // a file, not a directory
  // A drive's root keeps its backslash; without it "C:" would be C's current directory.
  ASSERT_TRUE(ChangeDirectory("C:\\"));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

}  // namespace
}  // namespace vext
