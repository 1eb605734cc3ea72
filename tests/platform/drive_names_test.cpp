#include "platform/drive_names.h"

#include <gtest/gtest.h>

namespace vext {
namespace {

TEST(DriveNamesTest, RelativeNamesLeadFromTheDirectory) {
  const struct {
    const char* name;
    const char* directory;
    const char* joined;
  } cases[] = {
      {"VEXTDATA.DAT", "C:\\VEXT", "C:\\VEXT\\VEXTDATA.DAT"},
      {"SUB\\A.TXT", "C:\\VEXT", "C:\\VEXT\\SUB\\A.TXT"},
      {"..\\RG\\X", "C:\\VEXT", "C:\\VEXT\\..\\RG\\X"},
      {"A.TXT", "D:\\", "D:\\A.TXT"},
      // The directory's own drive, as DOS would take it with that drive current.
      {"c:A.TXT", "C:\\VEXT", "C:\\VEXT\\A.TXT"},
      {"C:", "C:\\VEXT", "C:\\VEXT"},
      {"\\RG\\USERS.DAT", "C:\\VEXT", "C:\\RG\\USERS.DAT"},
      // Full names, other drives, network names and no name stay.
      {"C:\\RG\\USERS.DAT", "C:\\VEXT", "C:\\RG\\USERS.DAT"},
      {"D:A.TXT", "C:\\VEXT", "D:A.TXT"},
      {"\\\\server\\bbs\\A", "C:\\VEXT", "\\\\server\\bbs\\A"},
      {"", "C:\\VEXT", ""},
      {"A.TXT", "", "A.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(InDirectory(c.name, c.directory), c.joined) << c.name;
}

}  // namespace
}  // namespace vext
