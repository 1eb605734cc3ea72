/*
 * Checks splitting of a search path and DOS-style directory changes on a host where names are
 * case-sensitive. Drive Q is mapped to a temporary directory, so upper-case DOS names have to find
 * the mixed-case entries made there.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

TEST(DirectoryTest, SplitPathList) {
  using V = std::vector<std::string>;
  EXPECT_EQ(PathListSeparator(), ':');
  EXPECT_EQ(SplitPathList("/usr/bin:/bin"), (V{"/usr/bin", "/bin"}));
  // Empty entries are kept, also after a last separator, so "a::b:" has four parts.
  EXPECT_EQ(SplitPathList("a::b:"), (V{"a", "", "b", ""}));
  EXPECT_EQ(SplitPathList(""), (V{""}));
}

TEST(DirectoryTest, ChangeDirectoryAndSearch) {
  test::PlatformTempDir dir;
  std::filesystem::create_directories(dir.path() + "/Rg");
  test::WriteFile(dir.path() + "/Rg/renegade.dat", "");
  test::ScopedEnv drive("VEXT_DRIVE_Q", dir.path().c_str());
  test::ScopedCurrentDir restore(dir.path());

  EXPECT_TRUE(DirectoryHasFile("Q:\\RG\\", "RENEGADE.DAT"));
  EXPECT_FALSE(DirectoryHasFile("Q:\\RG\\", "USERS.DAT"));
  EXPECT_FALSE(DirectoryHasFile("Q:\\NOPE\\", "RENEGADE.DAT"));

  ASSERT_TRUE(ChangeDirectory("Q:\\RG"));
  // The result is the name on disk, "Rg", not the "RG" asked for. canonical also resolves any
  // links in the temporary path, as the current directory does.
  EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(dir.path() + "/Rg").string());
  // An empty directory name means the current one, which the change above set.
  EXPECT_TRUE(DirectoryHasFile("", "Renegade.Dat"));
  EXPECT_FALSE(ChangeDirectory("Q:\\NOPE"));
  EXPECT_FALSE(ChangeDirectory("Q:\\RG\\RENEGADE.DAT"));  // a file, not a directory
  ASSERT_TRUE(ChangeDirectory("/"));
  EXPECT_EQ(CurrentDirectory(), "/");
}

}  // namespace
}  // namespace vext
