// Telling a board's generation from its files: every RENEGADE.DAT size, and the
// user-record sizes a 9471-byte system record may go with.
#include "core/host_detect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/host_field.h"
#include "tests/support/board.h"

namespace vext {
namespace {

using test::Bytes;
using Result = HostDetection::Result;

struct SizeCase {
  std::int64_t size;
  Result result;
  const char* name;  // generation when known
};

TEST(HostDetect, RenegadeDatSizeDecides) {
  // A size must match exactly: one byte more or less than a known size gives Unknown, and anything
  // below 9471 gives TooShort.
  const SizeCase cases[] = {
      {0, Result::TooShort, ""},      {9470, Result::TooShort, ""},  {9471, Result::Known, "G0"},
      {9472, Result::Unknown, ""},    {9473, Result::Known, "G1"},   {9474, Result::Unknown, ""},
      {11391, Result::Unknown, ""},   {11392, Result::Known, "G2"},  {11393, Result::Unknown, ""},
      {11394, Result::Known, "G2h"},  {11395, Result::Unknown, ""},  {11421, Result::Unknown, ""},
      {11422, Result::Known, "G3"},   {11423, Result::Unknown, ""},  {11470, Result::Unknown, ""},
      {11471, Result::Known, "G3"},   {11472, Result::Unknown, ""},  {11473, Result::Known, "G4"},
      {11474, Result::Unknown, ""},   {11475, Result::Unknown, ""},  {11539, Result::Unknown, ""},
      {100000, Result::Unknown, ""},
  };
  test::TempDir dir;
  const std::string main = dir.path() + "/";
  for (const SizeCase& c : cases) {
    // The contents are all zero, so just the size can tell the cases apart.
    test::WriteFileBytes(main + "RENEGADE.DAT", Bytes(static_cast<std::size_t>(c.size), 0));
    const HostDetection d = DetectHost(main);
    EXPECT_EQ(d.result, c.result) << c.size;
    EXPECT_EQ(d.systemSize, c.size);
    if (c.result == Result::Known) {
      // Stops the test here on null, before the format is dereferenced below.
      ASSERT_NE(d.format, nullptr);
      EXPECT_STREQ(d.format->name, c.name) << c.size;
      // 11422 and 11471 share the name G3, yet the format must still carry the size that was
      // found.
      EXPECT_EQ(d.format->systemSize, static_cast<std::size_t>(c.size));
    }
  }
  std::remove((main + "RENEGADE.DAT").c_str());
  EXPECT_EQ(DetectHost(main).result, Result::Missing);
}

// A USERS.DAT image and what its records look like.
struct UsersCase {
  const char* name;
  std::size_t size;
  // May be empty, which leaves the image all zero.
  std::function<void(Bytes&)> fill;
  std::size_t expected;  // 0: cannot be told
};

// Record 1 of the 1567-byte layout passes its check with these (lengths in range,
// dates "NN/NN/NN"); a byte above 36 at its start fails it.
void Valid1567(Bytes& b) {
  // Each date is a length byte 8 and eight characters. The literal is split after \x08 because the
  // hex escape would otherwise swallow the digits that follow. The image must reach at least byte
  // 1567 + 126 + 9 = 1702.
  for (int at : {108, 117, 126}) {
    const std::string date = "\x08" "04/15/95";
    std::copy(date.begin(), date.end(), b.begin() + 1567 + at);
  }
}
void Broken1567(Bytes& b) { b[1567] = 200; }
// Record 1 of the 512-byte layout: first and last call as seconds of 1995.
void Valid512(Bytes& b) {
  for (int at : {297, 301}) {
    const std::uint32_t s = 800000000;
    // Stores the value lowest byte first, so the top byte of the first time lands at offset 300 of
    // the record.
    for (int k = 0; k < 4; ++k) b[512 + at + k] = static_cast<std::uint8_t>(s >> (8 * k));
  }
}

TEST(HostDetect, UserRecordSizeBeside9471) {
  // 143872 is 512 * 281 and 562 * 256; 880654 is 562 * 1567; 802304 is 512 * 1567, where division
  // settles nothing and the look of record 1 must decide. 3000 bytes have no room for a second
  // 1567-byte record, so those cases spoil byte 0 instead. BadDateText overwrites the first slash
  // of the first date. SecondsBefore1980 clears the top byte of 800000000 (0x2FAF0800), leaving
  // 11470848 seconds, a day in May 1970.
  const UsersCase cases[] = {
      {"Empty", 0, {}, 1567},
      {"One1567", 1567, {}, 1567},
      {"One512", 512, {}, 512},
      {"FitsBoth512And562", 143872, {}, 512},
      {"FitsBoth562And1567", 880654, {}, 1567},
      {"BothMultiplesLooks1567", 802304, Valid1567, 1567},
      {"BothMultiplesLooks512", 802304, [](Bytes& b) { Broken1567(b); Valid512(b); }, 512},
      {"BothMultiplesBothPass", 802304, [](Bytes& b) { Valid1567(b); Valid512(b); }, 0},
      {"BothMultiplesNeitherPasses", 802304, Broken1567, 0},
      {"NeitherMultipleLooks1567", 2567, {}, 1567},
      {"NeitherMultipleLooks512", 3000, [](Bytes& b) { b[0] = 200; Valid512(b); }, 512},
      {"NeitherMultipleNeither", 3000, [](Bytes& b) { b[0] = 200; }, 0},
      {"BadDateText", 802304, [](Bytes& b) { Valid1567(b); b[1567 + 111] = '-'; }, 0},
      {"SecondsBefore1980", 802304,
       [](Bytes& b) { Broken1567(b); Valid512(b); b[512 + 300] = 0; }, 0},
  };
  for (const UsersCase& c : cases) {
    Bytes file(c.size, 0);
    if (c.fill) c.fill(file);
    // Returns record n for a record size of r, or an empty string when it does not lie wholly
    // inside the image. With 3000 bytes, record 1 of size 1567 would end at 3134 and comes back
    // empty.
    auto record = [&](std::int64_t n, std::size_t r) {
      const std::size_t at = static_cast<std::size_t>(n) * r;
      if (at + r > file.size()) return std::string();
      return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + r));
    };
    EXPECT_EQ(UserRecordSizeFor9471(static_cast<std::int64_t>(c.size), record), c.expected) << c.name;
  }
}

TEST(HostDetect, NineFourSevenOneReadsUsersDatFromItsDataDirectory) {
  test::TempDir dir;
  const std::string main = dir.path() + "/";
  Bytes system(9471, 0);
  const std::string data = main + "DATA/";
  // The data directory is stored at byte 0 as a length byte and its characters, so the path must
  // fit in 255 bytes.
  system[0] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), system.begin() + 1);
  test::WriteFileBytes(main + "RENEGADE.DAT", system);
  std::filesystem::create_directories(data);
  EXPECT_EQ(DetectHost(main).format->user->size, 1567u);  // no USERS.DAT
  // 1024 is two records of 512 and no multiple of 1567.
  test::WriteFileBytes(data + "USERS.DAT", Bytes(1024, 0));
  EXPECT_EQ(DetectHost(main).format->user->size, 512u);
  // Both sizes divide this one, record 1 fails the 1567 check, and its times in the 512 layout are
  // zero, so neither layout wins.
  Bytes ambiguous(802304, 0);
  Broken1567(ambiguous);
  test::WriteFileBytes(data + "USERS.DAT", ambiguous);
  EXPECT_EQ(DetectHost(main).result, Result::Unknown);
}

TEST(HostField, SecondsReadAsTheHostsDates) {
  // Zero means no date, not the first day of 1970. Negative values round down to the day: -86400
  // is midnight of 12/31/69 and -86401 already belongs to 12/30/69, where division towards zero
  // would give the same day for both. The lowest value is written as a subtraction because
  // 2147483648 does not fit a 32-bit int.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, ""},
      {1, "01/01/70"},
      {-1, "12/31/69"},
      {-86400, "12/31/69"},
      {-86401, "12/30/69"},
      {951782401, "02/29/00"},  // 2000-02-29 00:00:01
      {1766361601, "12/22/25"},
      {2147483647, "01/19/38"},
      {-2147483647 - 1, "12/13/01"},
  };
  for (auto [seconds, date] : cases) EXPECT_EQ(SecondsAsDate(seconds), date) << seconds;
}

}  // namespace
}  // namespace vext
