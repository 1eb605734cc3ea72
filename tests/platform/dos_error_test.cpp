#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vext {
namespace {

TEST(DosErrorTest, ErrnoTable) {
  const struct {
    int err;
    int dos;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},  {EACCES, 5},
      {EPERM, 5},   {EROFS, 5},   {EISDIR, 5},  {EBUSY, 5},   {ENOSPC, 101},
      {EIO, 101},   {EFBIG, 101}, {EBADF, 103}, {EINVAL, 5},
  };
#ifdef EDQUOT
  EXPECT_EQ(DosCodeFromErrno(EDQUOT), 101);
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(DosCodeFromErrno(c.err), c.dos) << "errno " << c.err;
  }
}

TEST(DosErrorTest, ReportLine) {
  const DosError error(100, "read", "C:\\RG\\DATA\\USERS.DAT");
  EXPECT_EQ(error.ReportLine(), "Runtime error 100: read (C:\\RG\\DATA\\USERS.DAT)");
  EXPECT_EQ(error.code(), 100);
  EXPECT_EQ(error.operation(), "read");
  EXPECT_EQ(error.file(), "C:\\RG\\DATA\\USERS.DAT");
}

}  // namespace
}  // namespace vext
