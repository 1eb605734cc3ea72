/*
 * Compares pairs of names in both argument orders, so that the comparison is checked for its
 * result and for being antisymmetric.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/index_record.h"

namespace vext {
namespace {

// Reduces a result to -1, 0 or 1, since the tests rely on its sign and not on its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(IndexNameOrder, BytesUnsignedThenTheShorterIsLower) {
  struct Case {
    std::string a;
    std::string b;
    int expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"JONES", "JONES", 0},
           {"ADAMS", "JONES", -1},
           {"BAKER", "ADAMS", 1},
           {"ABC", "ABCD", -1},
           {"ABD", "ABCD", 1},
           {"", "", 0},
           {"", "A", -1},
           {"\x84", "Z", 1},  // above 127 compares high
           {"a", "A", 1},     // case counts
           {"JONES ", "JONES", 1},
       }) {
    EXPECT_EQ(Sign(CompareIndexNames(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(CompareIndexNames(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace vext
