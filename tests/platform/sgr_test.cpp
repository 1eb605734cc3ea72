/*
 * Checks the attribute ApplySgr makes from a start attribute, a plain one and a parameter string,
 * malformed numbers included.
 */
#include "platform/sgr.h"

#include <gtest/gtest.h>

namespace vext {
namespace {

TEST(SgrTest, ParametersAsAtoiReadsThem) {
  constexpr std::uint16_t kPlain = 0x07, kStart = 0x1E;  // yellow on blue
  // In "37;;44" the empty parameter counts as 0 and resets to kPlain, 0x07; 44 then sets the blue
  // background, 0x17.
  const struct {
    const char* params;
    std::uint16_t attr;
  } cases[] = {
      {"", kPlain},          {"0", kPlain},          {"31", 0x14},     {"91", 0x1C},
      {"42", 0x2E},          {"0;97;40", 0x0F},      {"1;31", 0x14},   {" 31", 0x14},
      {"+31", 0x14},         {"031", 0x14},          {"31x", 0x14},    {"-31", kStart},
      {"x31", kPlain},       {"99999999931", kStart}, {"37;;44", 0x17},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplySgr(kStart, kPlain, c.params), c.attr) << c.params;
}

}  // namespace
}  // namespace vext
