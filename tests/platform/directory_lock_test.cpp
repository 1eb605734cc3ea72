/*
 * Checks that a directory can be held once at a time, under whatever spelling it is named, and
 * that the hold ends with the object that owns it.
 */
#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

TEST(DirectoryLockTest, OneHolderPerDirectoryUntilItEnds) {
  test::PlatformTempDir dir;
  std::filesystem::create_directories(dir.path() + "/Other");
  {
    std::optional<DirectoryLock> first = DirectoryLock::TryHold(dir.path());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(DirectoryLock::TryHold(dir.path()).has_value());
    EXPECT_FALSE(DirectoryLock::TryHold(dir.path() + "/Other/..").has_value());
    // The temporary ends with this statement, and so does its hold on the subdirectory.
    EXPECT_TRUE(DirectoryLock::TryHold(dir.path() + "/Other").has_value());
    DirectoryLock moved = std::move(*first);
    // Destroys the object moved from; the hold now belongs to moved and must survive this.
    first.reset();
    EXPECT_FALSE(DirectoryLock::TryHold(dir.path()).has_value()) << "lost by the move";
  }
  EXPECT_TRUE(DirectoryLock::TryHold(dir.path()).has_value());
  // The hold taken on this directory above must leave no file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/Other"));
  // A directory that cannot be opened excludes nobody.
  EXPECT_TRUE(DirectoryLock::TryHold(dir.path() + "/None").has_value());
}

}  // namespace
}  // namespace vext
