// The record layouts checked against the host's and the add-on's file formats: every
// field of the table is written "all ones" into a zero record, and the bytes that
// change must be exactly the field's span.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/index_record.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/prompt_strings.h"
#include "core/setup_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "platform/record_file.h"
#include "tests/support/board.h"

namespace vext {
namespace {

// Where a field lies as its changed bytes show it: the offset of the first one and the count up to
// the last. A width of 0 means that no byte changed.
struct Span {
  std::size_t offset;
  std::size_t width;
  bool operator==(const Span&) const = default;
};

// The Fill overloads choose by field type a value that makes the first and the last byte of the
// field nonzero, because SpanOf sees only nonzero bytes. Text is filled to capacity, so Handle
// with 36 characters and its length byte changes 37 bytes.
void Fill(auto& r, TextField f) { r.Set(f, std::string(f.capacity, 'x')); }
void Fill(auto& r, CharField f) { r.Set(f, 0xFF); }
void Fill(auto& r, ByteField f) { r.Set(f, 0xFF); }
void Fill(auto& r, BoolField f) { r.Set(f, true); }
// In two's complement -1 has every bit set. A value such as 1 would leave the high byte zero, and
// the field would measure one byte instead of two.
void Fill(auto& r, Int16Field f) { r.Set(f, std::int16_t{-1}); }
void Fill(auto& r, UInt16Field f) { r.Set(f, std::uint16_t{0xFFFF}); }
void Fill(auto& r, Int32Field f) { r.Set(f, -1); }
// Tries all 256 elements although a field such as ArFlags holds only 32 of them. Put must drop an
// element the field has no bit for, or the span would come out too wide.
void Fill(auto& r, SetField f) {
  for (int e = 0; e < 256; ++e) r.Put(f, e, true);
}

// Measures one field in a fresh record, so no other field's bytes can blur the result. The default
// record must be all zero for this to work. A zero byte between the first and the last changed one
// still counts in the width.
template <typename Record, typename Field>
Span SpanOf(Field f) {
  Record r;
  Fill(r, f);
  // kSize is an index no byte has, so it marks "nothing found" until min() lowers it.
  std::size_t first = Record::kSize, last = 0;
  for (std::size_t i = 0; i < Record::kSize; ++i)
    if (r.bytes[i]) {
      first = std::min(first, i);
      last = i;
    }
  // Phone changes bytes 95 to 107, which gives 107 - 95 + 1 = 13. The test for kSize comes first
  // because the unsigned subtraction would wrap for a record without a change.
  return first == Record::kSize ? Span{0, 0} : Span{first, last - first + 1};
}

// SpanOf runs while the table is being built, so fields of different record types become plain
// spans that one loop can compare.
struct LayoutCase {
  const char* field;
  Span actual;
  Span expected;
};

TEST(RecordLayout, FieldsCoverExactlyTheirSpans) {
  using U = UserRecord;
  using S = SystemRecord;
  using V = ValidationProfile;
  using P = PromptStrings;
  using L = LevelRecord;
  // Text takes its length byte plus its capacity, so a span of 31 holds 30 characters. Repeated
  // fields are sampled at their ends: macro 10 must lie at 8461 + 9 * 101 = 9370. Prompts 126 to
  // 128 are shorter than their neighbours, 11 bytes instead of 81, which puts prompt 129 at 4052 +
  // 3 * 11 = 4085.
  const std::vector<LayoutCase> cases = {
      {"User Handle", SpanOf<U>(U::Handle), {0, 37}},
      {"User Phone", SpanOf<U>(U::Phone), {95, 13}},
      {"User CityState", SpanOf<U>(U::CityState), {166, 31}},
      {"User SysOpNote", SpanOf<U>(U::SysOpNote), {316, 36}},
      {"User StartMenu", SpanOf<U>(U::StartMenu), {352, 9}},
      {"User UserFlags", SpanOf<U>(U::UserFlags), {370, 3}},
      {"User StatusFlags", SpanOf<U>(U::StatusFlags), {373, 2}},
      {"User ArFlags", SpanOf<U>(U::ArFlags), {375, 4}},
      {"User Gender", SpanOf<U>(U::Gender), {404, 1}},
      {"User TotalTimeOn", SpanOf<U>(U::TotalTimeOn), {405, 4}},
      {"User ForwardMailTo", SpanOf<U>(U::ForwardMailTo), {419, 2}},
      {"User FilesDwnldedToday", SpanOf<U>(U::FilesDwnldedToday), {441, 2}},
      {"User MailWaiting", SpanOf<U>(U::MailWaiting), {443, 1}},
      {"User TimesOnToday", SpanOf<U>(U::TimesOnToday), {446, 1}},
      {"User DLSecurityLevel", SpanOf<U>(U::DLSecurityLevel), {452, 1}},
      {"User TimeWithdrawn", SpanOf<U>(U::TimeWithdrawn), {1538, 2}},
      {"User ExtraCount16", SpanOf<U>(U::ExtraCount16), {1540, 2}},
      {"User LastConferenceIn", SpanOf<U>(U::LastConferenceIn), {1543, 1}},
      {"User AmountOfCredit", SpanOf<U>(U::AmountOfCredit), {1551, 4}},
      {"User AmountOfDebit", SpanOf<U>(U::AmountOfDebit), {1555, 4}},
      {"User ExtraCount32", SpanOf<U>(U::ExtraCount32), {1559, 4}},
      {"User LevelToExpireTo", SpanOf<U>(U::LevelToExpireTo), {1563, 1}},
      {"System DataDirectory", SpanOf<S>(S::DataDirectory), {0, 41}},
      {"System ArchivesDirectory", SpanOf<S>(S::ArchivesDirectory), {328, 41}},
      {"System SysOpsName", SpanOf<S>(S::SysOpsName), {423, 31}},
      {"System MinBaudRateToDL", SpanOf<S>(S::MinBaudRateToDL), {474, 4}},
      {"System OverrideChatHoursAcs", SpanOf<S>(S::OverrideChatHoursAcs), {973, 21}},
      {"System MinBeforeBlankingWfc", SpanOf<S>(S::MinBeforeBlankingWfc), {1011, 1}},
      {"System LogonFreeTime", SpanOf<S>(S::LogonFreeTime), {2280, 2}},
      {"System UserStartMenuAcs", SpanOf<S>(S::UserStartMenuAcs), {2289, 9}},
      {"System LastSystemDateAcs", SpanOf<S>(S::LastSystemDateAcs), {5891, 11}},
      {"System ChangePasswordDays", SpanOf<S>(S::ChangePasswordDays), {5954, 2}},
      {"System FileAttachDirectory", SpanOf<S>(S::FileAttachDirectory), {6042, 41}},
      {"System TotalNumberOfULs", SpanOf<S>(S::TotalNumberOfULs), {6381, 4}},
      {"System macro 1", SpanOf<S>(S::SysopMacro(1)), {8461, 101}},
      {"System macro 10", SpanOf<S>(S::SysopMacro(10)), {9370, 101}},
      {"Profile Description", SpanOf<V>(V::Description), {0, 26}},
      {"Profile NewDSL", SpanOf<V>(V::NewDSL), {27, 1}},
      {"Profile NewArFlags", SpanOf<V>(V::NewArFlags), {28, 4}},
      {"Profile NewUserFlags", SpanOf<V>(V::NewUserFlags), {32, 3}},
      {"Profile CreditBonus", SpanOf<V>(V::CreditBonus), {35, 2}},
      {"Profile NewCredits", SpanOf<V>(V::NewCredits), {37, 4}},
      {"Profile ExpirationDate", SpanOf<V>(V::ExpirationDate), {41, 2}},
      {"Profile LevelToExpireTo", SpanOf<V>(V::LevelToExpireTo), {43, 1}},
      {"Profile AddUserFlags", SpanOf<V>(V::AddUserFlags), {45, 1}},
      {"Profile UserStartMenu", SpanOf<V>(V::UserStartMenu), {46, 9}},
      {"Prompt 74", SpanOf<P>(P::PromptText(74)), {0, 81}},
      {"Prompt 79", SpanOf<P>(P::PromptText(79)), {325, 81}},
      {"Prompt 92", SpanOf<P>(P::PromptText(92)), {1298, 81}},
      {"Prompt 125", SpanOf<P>(P::PromptText(125)), {3971, 81}},
      {"Prompt 126", SpanOf<P>(P::PromptText(126)), {4052, 11}},
      {"Prompt 128", SpanOf<P>(P::PromptText(128)), {4074, 11}},
      {"Prompt 129", SpanOf<P>(P::PromptText(129)), {4085, 81}},
      {"Setup BbsMainDir", SpanOf<SetupRecord>(SetupRecord::BbsMainDir), {0, 51}},
      {"Setup MciCount", SpanOf<SetupRecord>(SetupRecord::MciCount), {82, 2}},
      {"Setup LevelCount", SpanOf<SetupRecord>(SetupRecord::LevelCount), {84, 2}},
      {"Index IdxName", SpanOf<UserIndexRecord>(UserIndexRecord::IdxName), {0, 37}},
      {"Index IdxUserNum", SpanOf<UserIndexRecord>(UserIndexRecord::IdxUserNum), {37, 2}},
      {"Index IdxRight", SpanOf<UserIndexRecord>(UserIndexRecord::IdxRight), {41, 2}},
      {"Index IdxDeleted", SpanOf<UserIndexRecord>(UserIndexRecord::IdxDeleted), {44, 1}},
      {"ShortMsg text", SpanOf<ShortMessageRecord>(ShortMessageRecord::ShortMsgText), {0, 161}},
      {"ShortMsg user", SpanOf<ShortMessageRecord>(ShortMessageRecord::ShortMsgUser), {161, 2}},
      {"Mci Letters", SpanOf<MciRecord>(MciRecord::Letters), {0, 3}},
      {"Mci ItemNumber", SpanOf<MciRecord>(MciRecord::ItemNumber), {3, 2}},
      {"Mci FileBaseName", SpanOf<MciRecord>(MciRecord::FileBaseName), {5, 9}},
      {"Level CityState", SpanOf<L>(L::CityState), {0, 31}},
      {"Level Birthdate", SpanOf<L>(L::Birthdate), {139, 9}},
      {"Level SysOpNote", SpanOf<L>(L::SysOpNote), {166, 36}},
      {"Level UserFlags", SpanOf<L>(L::UserFlags), {202, 3}},
      {"Level ArFlags", SpanOf<L>(L::ArFlags), {205, 4}},
      {"Level Gender", SpanOf<L>(L::Gender), {209, 1}},
      {"Level ExtraCount16", SpanOf<L>(L::ExtraCount16), {234, 4}},
      {"Level FilesDwnldedToday", SpanOf<L>(L::FilesDwnldedToday), {274, 4}},
      {"Level MailWaiting", SpanOf<L>(L::MailWaiting), {290, 2}},
      {"Level DLSecurityLevel", SpanOf<L>(L::DLSecurityLevel), {298, 2}},
      {"Level MetInputFile", SpanOf<L>(L::MetInputFile), {334, 41}},
      {"Level NotMetOutputFile", SpanOf<L>(L::NotMetOutputFile), {457, 41}},
      {"Level ActionTaken", SpanOf<L>(L::ActionTaken), {498, 1}},
      {"Level ActionStr", SpanOf<L>(L::ActionStr), {499, 151}},
      {"Level reserved 650", SpanOf<L>(L::Reserved650), {650, 31}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.field);
    // EXPECT lets the loop go on, so one run lists every field that is out of place.
    EXPECT_EQ(c.actual.offset, c.expected.offset);
    EXPECT_EQ(c.actual.width, c.expected.width);
  }
  // The sizes also pin the bytes behind the last field in the table: LevelToExpireTo ends at byte
  // 1563, yet a user record has 1567 bytes. Files are read and written in steps of this size, so a
  // wrong one would shift each record after the first.
  EXPECT_EQ(U::kSize, 1567u);
  EXPECT_EQ(S::kSize, 9471u);
  EXPECT_EQ(V::kSize, 55u);
  EXPECT_EQ(P::kSize, 4166u);
  EXPECT_EQ(SetupRecord::kSize, 349u);
  EXPECT_EQ(UserIndexRecord::kSize, 45u);
  EXPECT_EQ(ShortMessageRecord::kSize, 163u);
  EXPECT_EQ(MciRecord::kSize, 14u);
  EXPECT_EQ(L::kSize, 681u);
  // Prompts 78 and 91 are single bytes among the 81-byte texts. Four texts, 74 to 77, put prompt
  // 78 at 4 * 81 = 324 and prompt 79 one byte later at 325; twelve more texts put prompt 91 at 325
  // + 12 * 81 = 1297.
  EXPECT_TRUE(P::IsPromptChar(78) && P::IsPromptChar(91) && !P::IsPromptChar(92));
  EXPECT_EQ(P::PromptOffset(78), 324);
  EXPECT_EQ(P::PromptOffset(91), 1297);
}

// Profiles are numbered from 0 for 'A' to 25 for 'Z', so the last one starts at 7031 + 25 * 55 =
// 8406 and ends at 8460, right before macro 1.
TEST(RecordLayout, ValidationProfilesLieAt7031In55ByteSteps) {
  SystemRecord system;
  ValidationProfile full;
  // Fills the raw bytes and not the fields, so a byte that no field names must be copied too.
  full.bytes.fill(0xFF);
  system.SetProfile(25, full);  // 'Z'
  std::size_t first = 0;
  while (!system.bytes[first]) ++first;
  EXPECT_EQ(first, 8406u);
  // Both sides of the border: the profile's last byte is written, and the first byte of macro 1 is
  // left alone.
  EXPECT_EQ(system.bytes[8460], 0xFF);
  EXPECT_EQ(system.bytes[8461], 0);

  // Byte 7031 + 110 + 26 = 7167. Writing it raw and reading it through Profile() checks the
  // reading side apart from SetProfile.
  system.bytes[7031 + 55 * 2 + 26] = 42;  // profile 'C', NewSL
  EXPECT_EQ(system.Profile(2).Get(ValidationProfile::NewSL), 42);
  EXPECT_EQ(system.Profile(0).Get(ValidationProfile::NewSL), 0);
}

// Element e sits in bit e % 8 of byte e / 8, counted from the first byte the field stores, which
// for ArFlags is byte 8 of the full set.
TEST(RecordFields, SetsUseTheHostsBitPositions) {
  UserRecord user;
  EXPECT_TRUE(user.IsEmpty(UserRecord::ArFlags));
  user.Put(UserRecord::ArFlags, 'A', true);
  user.Put(UserRecord::ArFlags, 'Z', true);
  // 'A' is 65, so byte 8 and bit 1, the value 0x02 in the field's first byte. 'Z' is 90, so byte
  // 11 and bit 2, the value 0x04 in its fourth byte.
  EXPECT_EQ(user.bytes[375], 0x02);
  EXPECT_EQ(user.bytes[376], 0);
  EXPECT_EQ(user.bytes[377], 0);
  EXPECT_EQ(user.bytes[378], 0x04);
  EXPECT_TRUE(user.Has(UserRecord::ArFlags, 'Z'));
  // 'B' shares its byte with 'A', so this fails if Has looks at the byte and not at the single
  // bit.
  EXPECT_FALSE(user.Has(UserRecord::ArFlags, 'B'));

  user.Put(UserRecord::UserFlags, UserRecord::kShortMessageFlag, true);
  EXPECT_EQ(user.bytes[370], 0);
  EXPECT_EQ(user.bytes[371], 0);
  EXPECT_EQ(user.bytes[372], 0x04);

  user.Put(UserRecord::StatusFlags, UserRecord::kDeletedFlag, true);
  EXPECT_EQ(user.bytes[373], 0x02);
  // Taking an element out must clear its bit, not toggle or ignore it.
  user.Put(UserRecord::ArFlags, 'A', false);
  EXPECT_EQ(user.bytes[375], 0);
}

TEST(RecordFields, IntegersAreLittleEndianTwosComplement) {
  UserRecord user;
  // The four bytes differ, so any wrong order shows: they must lie as 78 56 34 12 from 1551 on.
  user.Set(UserRecord::AmountOfCredit, 0x12345678);
  // -2 is 0xFFFE, stored as FE and then FF.
  user.Set(UserRecord::ForwardMailTo, std::int16_t{-2});
  user.Set(UserRecord::TimesOn, std::uint16_t{65535});
  EXPECT_EQ(user.bytes[1551], 0x78);
  EXPECT_EQ(user.bytes[1554], 0x12);
  EXPECT_EQ(user.bytes[419], 0xFE);
  EXPECT_EQ(user.bytes[420], 0xFF);
  EXPECT_EQ(user.Get(UserRecord::ForwardMailTo), -2);
  // The same two bytes read as a signed field would give -1.
  EXPECT_EQ(user.Get(UserRecord::TimesOn), 65535);
  user.Set(UserRecord::AmountOfDebit, -1);
  EXPECT_EQ(user.Get(UserRecord::AmountOfDebit), -1);
}

TEST(RecordFields, TextIsCutToTheFieldAndLeavesTheBytesAfterIt) {
  UserRecord user;
  user.bytes[197] = 0x55;  // Zipcode's length byte, just after CityState
  // CityState holds 30 characters at 167 to 196. Uncut, the text would run ten bytes past them,
  // over the marker at 197.
  user.Set(UserRecord::CityState, std::string(40, 'c'));
  EXPECT_EQ(user.bytes[166], 30);
  EXPECT_EQ(user.Get(UserRecord::CityState), std::string(30, 'c'));
  EXPECT_EQ(user.bytes[197], 0x55);

  user.Set(UserRecord::CityState, "AB");
  // The length byte is now 2 and ends the text, so the leftover characters behind it must not be
  // read.
  EXPECT_EQ(user.Get(UserRecord::CityState), "AB");
  EXPECT_EQ(user.bytes[169], 'c');  // the old text after the new one stays

  // A length byte larger than the field, as a damaged file may hold, reads as the
  // field's width.
  user.bytes[0] = 200;
  EXPECT_EQ(user.Get(UserRecord::Handle).size(), 36u);
  // Fields read by their length byte take it as it stands.
  user.bytes[37] = 57;
  // Handle takes bytes 0 to 36, so byte 37 is the length byte of RealName.
  EXPECT_EQ(user.Get(UserRecord::RealName).size(), 57u);
}

TEST(RecordFields, ARecordWrittenAndReadWholeKeepsEveryByte) {
  test::TempDir dir;
  UserRecord original;
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed gives the same bytes on every run. The inner
  // assignment advances the state, the unsigned product wraps by definition, and the shift takes
  // bits 16 to 23 because the low bits repeat after short periods.
  for (auto& b : original.bytes) b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  const std::string name = dir.path() + "/USERS.DAT";
  {
    RecordFile file = RecordFile::Create(name, UserRecord::kSize);
    file.Write(original.data());
    // The second copy gives Seek(1) a record to find. Records count from 0, so it must land at
    // byte 1567.
    file.Write(original.data());
    file.Close();
  }
  UserRecord read;
  RecordFile file = RecordFile::Open(name, UserRecord::kSize);
  file.Seek(1);
  file.Read(read.data());
  // Compares whole records, so bytes outside the named fields count as well.
  EXPECT_EQ(read, original);

  read.Set(UserRecord::CityState, "Springfield");
  for (std::size_t i = 0; i < UserRecord::kSize; ++i) {
    // The 31 bytes of CityState, its length byte and 30 characters, are the only ones the change
    // may touch.
    if (i >= 166 && i <= 196) continue;
    ASSERT_EQ(read.bytes[i], original.bytes[i]) << "byte " << i;
  }
}

}  // namespace
}  // namespace vext
