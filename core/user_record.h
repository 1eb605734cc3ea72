// The host's user record (USERS.DAT, 1567 bytes a record; user n at n * 1567).
// Only the fields below are read or written; every other byte is carried through.
#pragma once

#include "core/fixed_record.h"

namespace vext {

struct UserRecord : FixedRecord<1567> {
  static constexpr TextField Handle{0, 36};
  // Read by its length byte; the next field used starts at 95.
  static constexpr TextField RealName{37, 255};
  static constexpr TextField Phone{95, 12};
  static constexpr TextField Birthdate{108, 8};
  static constexpr TextField FirstOnDate{117, 8};
  static constexpr TextField LastOnDate{126, 8};
  static constexpr TextField StreetAddress{135, 30};
  static constexpr TextField CityState{166, 30};
  static constexpr TextField Zipcode{197, 10};
  static constexpr TextField UserDefinedString1{208, 35};
  static constexpr TextField UserDefinedString2{244, 35};
  static constexpr TextField UserDefinedString3{280, 35};
  static constexpr TextField SysOpNote{316, 35};
  static constexpr TextField StartMenu{352, 8};
  // Elements 0..23; element 18 means a short message is waiting.
  static constexpr SetField UserFlags{370, 3, 0};
  // Elements 0..15; element 1 (value 2) means deleted.
  static constexpr SetField StatusFlags{373, 2, 0};
  static constexpr SetField ArFlags{375, 4, 8};
  static constexpr CharField Gender{404};
  static constexpr Int32Field TotalTimeOn{405};
  static constexpr Int32Field UploadsInK{409};
  static constexpr Int32Field DownloadsInK{413};
  static constexpr Int16Field MinutesLeftToday{417};
  static constexpr Int16Field ForwardMailTo{419};
  static constexpr UInt16Field NumberOfUploads{423};
  static constexpr UInt16Field NumberOfDownloads{425};
  static constexpr UInt16Field TimesOn{427};
  static constexpr UInt16Field MessagePosts{429};
  static constexpr UInt16Field EmailSent{431};
  static constexpr UInt16Field FeedbackSent{433};
  static constexpr UInt16Field MinsInBank{435};
  static constexpr UInt16Field AddedToday{437};
  static constexpr UInt16Field KBytesDwnldedToday{439};
  static constexpr UInt16Field FilesDwnldedToday{441};
  static constexpr ByteField MailWaiting{443};
  static constexpr ByteField TimesOnToday{446};
  static constexpr ByteField IllegalLogons{447};
  static constexpr ByteField LastMessageBase{449};
  static constexpr ByteField LastFileBase{450};
  static constexpr ByteField SecurityLevel{451};
  static constexpr ByteField DLSecurityLevel{452};
  static constexpr UInt16Field TimeWithdrawn{1538};
  static constexpr UInt16Field ExtraCount16{1540};
  static constexpr CharField LastConferenceIn{1543};
  static constexpr Int32Field AmountOfCredit{1551};
  static constexpr Int32Field AmountOfDebit{1555};
  static constexpr Int32Field ExtraCount32{1559};
  static constexpr CharField LevelToExpireTo{1563};

  static constexpr int kShortMessageFlag = 18;
  static constexpr int kDeletedFlag = 1;
};

}  // namespace vext
