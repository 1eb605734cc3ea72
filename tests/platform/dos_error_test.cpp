#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/record_file.h"
#include "platform/text_file.h"

namespace vext {
namespace {

TEST(DosErrorTest, ErrnoTable) {
  const struct {
    int err;
    int dos;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},  {EACCES, 5},
      {EPERM, 5},   {EROFS, 5},   {EISDIR, 5},  {EBUSY, 5},   {ENOSPC, 101},
      {EIO, 101},   {EFBIG, 101}, {EDQUOT, 101}, {EBADF, 103}, {EINVAL, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosCodeFromErrno(c.err), c.dos) << "errno " << c.err;
    // A read that fails on the device is the read error; the rest read as written.
    EXPECT_EQ(DosCodeForReadErrno(c.err), c.dos == 101 ? 100 : c.dos) << "errno " << c.err;
  }
}

// Reading the unmapped first page of the process's own memory fails with EIO: a real
// device error on the read paths of both file kinds.
TEST(DosErrorTest, DeviceErrorOnReadIsDiskReadError) {
  const std::string mem = "/proc/self/mem";
  auto records = RecordFile::TryOpen(mem, 16, RecordFile::Access::ReadOnly);
  if (!records) GTEST_SKIP() << "no " << mem;
  char block[16];
  try {
    records->Read(block);
    ADD_FAILURE() << "record read succeeded";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(e.operation(), "read");
  }
  auto text = TextReader::Open(mem);
  ASSERT_TRUE(text.has_value());
  std::string line;
  try {
    text->ReadLine(line);
    ADD_FAILURE() << "text read succeeded";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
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
