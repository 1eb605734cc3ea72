// VEXTLEVS.DAT: the sysop's conditional levels, 681-byte records; level N (as shown
// and as given on the tool's command line) is the record at position N - 1.
#pragma once

#include <cstdint>

#include "core/fixed_record.h"

namespace vext {

struct LevelRecord : FixedRecord<681> {
  static constexpr TextField CityState{0, 30};
  static constexpr TextField UserDefinedString1{31, 35};
  static constexpr TextField UserDefinedString2{67, 35};
  static constexpr TextField UserDefinedString3{103, 35};
  static constexpr TextField Birthdate{139, 8};
  static constexpr TextField FirstOnDate{148, 8};
  static constexpr TextField LastOnDate{157, 8};
  static constexpr TextField SysOpNote{166, 35};
  static constexpr SetField UserFlags{202, 3, 0};
  static constexpr SetField ArFlags{205, 4, 8};
  static constexpr CharField Gender{209};
  static constexpr Int32Field TotalTimeOn{210};
  static constexpr Int32Field UploadsInK{214};
  static constexpr Int32Field DownloadsInK{218};
  static constexpr Int32Field AmountOfCredit{222};
  static constexpr Int32Field AmountOfDebit{226};
  static constexpr Int32Field ExtraCount32{230};
  static constexpr Int32Field ExtraCount16{234};
  static constexpr Int32Field NumberOfUploads{238};
  static constexpr Int32Field NumberOfDownloads{242};
  static constexpr Int32Field TimesOn{246};
  static constexpr Int32Field MessagePosts{250};
  static constexpr Int32Field EmailSent{254};
  static constexpr Int32Field FeedbackSent{258};
  static constexpr Int32Field MinsInBank{262};
  static constexpr Int32Field AddedToday{266};
  static constexpr Int32Field KBytesDwnldedToday{270};
  static constexpr Int32Field FilesDwnldedToday{274};
  static constexpr Int16Field MailWaiting{290};
  static constexpr Int16Field TimesOnToday{292};
  static constexpr Int16Field IllegalLogons{294};
  static constexpr Int16Field SecurityLevel{296};
  static constexpr Int16Field DLSecurityLevel{298};
  static constexpr TextField MetInputFile{334, 40};
  static constexpr TextField MetOutputFile{375, 40};
  static constexpr TextField NotMetInputFile{416, 40};
  static constexpr TextField NotMetOutputFile{457, 40};
  static constexpr ByteField ActionTaken{498};
  static constexpr TextField ActionStr{499, 150};
  static constexpr TextField Reserved650{650, 30};
};

// Sets the fields of rec to the defaults of a new level (other bytes untouched).
void DefaultLevelRecord(LevelRecord& rec);
void ReadLevelRecord(std::int16_t position, LevelRecord& rec);
void WriteLevelRecord(std::int16_t position, const LevelRecord& rec);
// Removes the record at position through VEXTLEVS.!!!; levelCount drops by one
// unless it is 1.
void DeleteLevelRecord(std::int16_t position, std::int16_t& levelCount);

}  // namespace vext
