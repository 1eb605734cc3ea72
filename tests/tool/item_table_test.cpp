// The catalogue's table against the resolver, item by item: what each item yields,
// and which values callers type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/catalogue.h"
#include "core/host_format.h"
#include "platform/console.h"
#include "tool/resolve.h"
#include "tool/run_context.h"
#include "tests/support/loaded_board.h"

namespace vext {
namespace {

// Bound by number only: a value, but no name.
bool IsOptionText(int item) { return item >= 50 && item <= 54; }

ItemKind Resolve(RunContext& ctx, int item, std::string& text) {
  MciRecord rec;
  rec.Set(MciRecord::ItemNumber, static_cast<std::int16_t>(item));
  std::int32_t number = 0;
  return ResolveItem(ctx, rec, text, number);
}

TEST(ItemTableTest, NamedItemsResolveWithTheirKindAndUnnamedOnesGiveNothing) {
  Console console = Console::Capturing();
  RunContext ctx{console};
  for (int item = 0; item <= kLastItem; ++item) {
    SCOPED_TRACE(item);
    std::string text;
    const ItemKind got = Resolve(ctx, item, text);
    const bool named = ItemName(item)[0] != '!';
    if (named || IsOptionText(item)) {
      const ItemKind kind = KindOfItem(item);
      // An option that is neither text nor number reads as the empty text.
      EXPECT_EQ(got, kind == KindParameter ? KindText : kind);
      EXPECT_NE(got, KindNone);
    } else {
      EXPECT_EQ(got, KindNone);
      EXPECT_EQ(KindOfItem(item), KindNone);
    }
  }
}

// A caller who types codes into his own fields must not see them expanded: every
// text that comes out of the user record is marked, in every layout.
TEST(ItemTableTest, EveryTextOfTheUserRecordIsMarkedCallerTyped) {
  for (const HostFormat* format : {&DefaultFormat(), FormatForSystemSize(11473)}) {
    ASSERT_NE(format, nullptr);
    SCOPED_TRACE(format->name);
    Console console = Console::Capturing();
    RunContext ctx{console};
    test::ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.format = format; });
    // Every byte 'U': each text field reads as a run of U's, and nothing else does.
    ctx.user.bytes.fill('U');
    for (int item = 0; item <= kLastItem; ++item) {
      SCOPED_TRACE(item);
      std::string text;
      if (Resolve(ctx, item, text) == KindText && text.find('U') != std::string::npos) {
        EXPECT_TRUE(IsCallerTyped(item));
      }
    }
  }
  std::set<int> marked;
  for (int item = -1; item <= kLastItem + 1; ++item)
    if (IsCallerTyped(item)) marked.insert(item);
  std::set<int> expected{150};
  for (int item = 1; item <= 20; ++item) expected.insert(item);
  EXPECT_EQ(marked, expected);
}

}  // namespace
}  // namespace vext
