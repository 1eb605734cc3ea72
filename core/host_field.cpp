/*
 * Converts between raw record bytes and the text, numbers and sets callers ask for, driven by each
 * field's type. Access goes through Fits, which relies on Width, so a field that is absent or
 * starts past the record reads as empty and is not written. RecordView reads through its base
 * class and writes through its own pointer to the same bytes. CopyFrom combines these readers and
 * writers to carry a value between differing fields.
 */
#include "core/host_field.h"

#include <algorithm>
#include <utility>
#include <cstring>

namespace vext {

namespace {

std::size_t Width(const HostField& f) {
  switch (f.type) {
    case FieldType::Absent: return 0;
    case FieldType::Text: return 1;  // the length byte; the text is cut to the record
    case FieldType::Char:
    case FieldType::Byte:
    case FieldType::Bool:
    case FieldType::MenuNumber: return 1;
    case FieldType::Int16:
    case FieldType::UInt16: return 2;
    case FieldType::Int32:
    case FieldType::DateSeconds: return 4;
    case FieldType::Set: return f.size;
  }
  return 0;
}

std::uint32_t Little(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutLittle(std::uint8_t* p, int bytes, std::uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// Shifts the count to start on 1 March of year 0, so a leap day falls at the end of its year, then
// peels off 400-year eras, years and months. For 951782400 the days are 11016, shifted 730484: era
// 4, day of era 146096, year of era 399, day of year 365, mp 11, hence 02/29/00.
std::string SecondsAsDate(std::int32_t seconds) {
  if (seconds == 0) return {};
  // The host counts the DOS clock's local date and time as if it were UTC, so the
  // calendar is read back without any time zone. Days from 1970-01-01, rounded down.
  std::int64_t days = seconds / 86400;
  // Division truncates towards zero, so -1 second would land on day 0; this makes it day -1, 31
  // December 1969.
  if (seconds % 86400 < 0) --days;
  // Civil date from a day count (proleptic Gregorian calendar).
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const int yy = static_cast<int>(((year % 100) + 100) % 100);
  std::string text = "00/00/00";
  for (auto [at, v] : {std::pair{0, month}, std::pair{3, day}, std::pair{6, yy}}) {
    text[at] = static_cast<char>('0' + v / 10);
    text[at + 1] = static_cast<char>('0' + v % 10);
  }
  return text;
}

bool ConstRecordView::Fits(const HostField& f) const {
  return f.present() && f.offset + Width(f) <= size_;
}

std::string ConstRecordView::Text(const HostField& f) const {
  if (!Fits(f)) return {};
  const std::uint8_t* p = data_ + f.offset;
  switch (f.type) {
    case FieldType::Text: {
      // Fits has ensured that the length byte is inside, so this cannot wrap. In a 10-byte record
      // a text at offset 6 gets at most 10 - 6 - 1 = 3 characters.
      const std::size_t room = size_ - f.offset - 1;
      const std::size_t len = std::min<std::size_t>({p[0], f.size, room});
      return std::string(reinterpret_cast<const char*>(p + 1), len);
    }
    case FieldType::Char: return std::string(1, static_cast<char>(p[0]));
    case FieldType::DateSeconds: return SecondsAsDate(Number(f));
    case FieldType::MenuNumber: return std::to_string(p[0]);
    default: return {};
  }
}

std::int32_t ConstRecordView::Number(const HostField& f) const {
  if (!Fits(f)) return 0;
  const std::uint8_t* p = data_ + f.offset;
  switch (f.type) {
    case FieldType::Char:
    case FieldType::Byte:
    case FieldType::MenuNumber: return p[0];
    case FieldType::Bool: return p[0] != 0;
    case FieldType::Int16: return static_cast<std::int16_t>(Little(p, 2));
    case FieldType::UInt16: return static_cast<std::uint16_t>(Little(p, 2));
    case FieldType::Int32:
    case FieldType::DateSeconds: return static_cast<std::int32_t>(Little(p, 4));
    default: return 0;
  }
}

void RecordView::SetText(const HostField& f, std::string_view text) {
  if (!Fits(f)) return;
  std::uint8_t* p = bytes_ + f.offset;
  if (f.type == FieldType::Text) {
    const std::size_t room = size() - f.offset - 1;
    const std::size_t len = std::min<std::size_t>({text.size(), f.size, room});
    p[0] = static_cast<std::uint8_t>(len);
    if (len) std::memcpy(p + 1, text.data(), len);
  } else if (f.type == FieldType::Char && !text.empty()) {
    p[0] = static_cast<std::uint8_t>(text[0]);
  }
}

void RecordView::SetNumber(const HostField& f, std::int32_t value) {
  if (!Fits(f)) return;
  std::uint8_t* p = bytes_ + f.offset;
  const auto v = static_cast<std::uint32_t>(value);
  switch (f.type) {
    case FieldType::Char:
    case FieldType::Byte:
    // Keeps the low byte only: 300 is stored as 44.
    case FieldType::MenuNumber: p[0] = static_cast<std::uint8_t>(v); break;
    case FieldType::Bool: p[0] = value != 0; break;
    case FieldType::Int16:
    case FieldType::UInt16: PutLittle(p, 2, v); break;
    case FieldType::Int32:
    case FieldType::DateSeconds: PutLittle(p, 4, v); break;
    default: break;
  }
}

void RecordView::CopyFrom(const HostField& to, const ConstRecordView& source,
                          const HostField& from) {
  if (to.type == FieldType::Set || from.type == FieldType::Set) {
    std::uint8_t* dst = SetBytes(to);
    const std::uint8_t* src = source.SetBytes(from);
    // With different first bytes the same position would stand for other elements. The shorter
    // size bounds the copy; further bytes of a longer target keep their contents.
    if (dst && src && to.firstByte == from.firstByte)
      std::memcpy(dst, src, std::min(to.size, from.size));
    return;
  }
  // Char counts as a number here, so Char and Byte copy to each other, while a date does not reach
  // a text field.
  if (to.IsText() != from.IsText()) return;
  // The number branch asks Fits first, because Number gives 0 for a field that does not fit and
  // would overwrite the target with it.
  if (to.IsText())
    SetText(to, source.Text(from));
  else if (source.Fits(from))
    SetNumber(to, source.Number(from));
}

bool ConstRecordView::Has(const HostField& set, int element) const {
  if (set.type != FieldType::Set || !Fits(set)) return false;
  const int byte = element / 8 - set.firstByte;
  // The sign test is needed because -1 / 8 is 0, which would pass for a set starting at byte 0.
  // 'Z' is 90: byte 11 - 8 = 3, bit 2.
  if (element < 0 || byte < 0 || byte >= set.size) return false;
  return (data_[set.offset + byte] >> (element % 8)) & 1;
}

void RecordView::Put(const HostField& set, int element, bool present) {
  if (set.type != FieldType::Set || !Fits(set)) return;
  const int byte = element / 8 - set.firstByte;
  if (element < 0 || byte < 0 || byte >= set.size) return;
  const auto bit = static_cast<std::uint8_t>(1u << (element % 8));
  std::uint8_t& b = bytes_[set.offset + byte];
  b = present ? static_cast<std::uint8_t>(b | bit) : static_cast<std::uint8_t>(b & ~bit);
}

bool ConstRecordView::IsEmpty(const HostField& set) const {
  const std::uint8_t* p = SetBytes(set);
  // A set that is absent or does not fit counts as empty.
  return !p || std::all_of(p, p + set.size, [](std::uint8_t b) { return b == 0; });
}

std::uint8_t* RecordView::SetBytes(const HostField& set) {
  return set.type == FieldType::Set && Fits(set) ? bytes_ + set.offset : nullptr;
}

const std::uint8_t* ConstRecordView::SetBytes(const HostField& set) const {
  return set.type == FieldType::Set && Fits(set) ? data_ + set.offset : nullptr;
}

}  // namespace vext
