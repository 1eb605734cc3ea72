// One field of a host record as a generation stores it: its type, offset and width.
// The same value (a date, a start menu, a counter) is kept in different types by
// different host generations; readers and writers ask the field for text or number
// and the type does the conversion, so no caller needs to know the generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fixed_record.h"

namespace vext {

enum class FieldType : std::uint8_t {
  Absent,       // the generation has no such field: empty text, 0, never written
  Text,         // string[size]
  Char,         // one character
  Byte,         // unsigned 8 bits
  Bool,         // byte, 0 = false
  Int16,
  UInt16,
  Int32,
  DateSeconds,  // i32 seconds since 1970 of the DOS clock (local time), 0 = none
  MenuNumber,   // u8 menu number where older hosts keep a menu name
  Set,          // Pascal set of size bytes, firstByte as in SetField
};

struct HostField {
  FieldType type = FieldType::Absent;
  std::uint16_t offset = 0;
  std::uint8_t size = 0;  // capacity of a Text, bytes of a Set
  std::uint8_t firstByte = 0;

  constexpr bool present() const { return type != FieldType::Absent; }
  constexpr bool IsText() const { return type == FieldType::Text; }
};

// Shorthands for the layout tables.
constexpr HostField Absent() { return {}; }
constexpr HostField Str(std::uint16_t off, std::uint8_t cap) { return {FieldType::Text, off, cap}; }
constexpr HostField Chr(std::uint16_t off) { return {FieldType::Char, off}; }
constexpr HostField U8(std::uint16_t off) { return {FieldType::Byte, off}; }
constexpr HostField Flag(std::uint16_t off) { return {FieldType::Bool, off}; }
constexpr HostField I16(std::uint16_t off) { return {FieldType::Int16, off}; }
constexpr HostField U16(std::uint16_t off) { return {FieldType::UInt16, off}; }
constexpr HostField I32(std::uint16_t off) { return {FieldType::Int32, off}; }
constexpr HostField Seconds(std::uint16_t off) { return {FieldType::DateSeconds, off}; }
constexpr HostField Menu(std::uint16_t off) { return {FieldType::MenuNumber, off}; }
constexpr HostField Bits(std::uint16_t off, std::uint8_t bytes, std::uint8_t first) {
  return {FieldType::Set, off, bytes, first};
}
// The same from the fixed descriptors of the records' own headers.
constexpr HostField From(TextField f) { return Str(f.offset, f.capacity); }
constexpr HostField From(CharField f) { return Chr(f.offset); }
constexpr HostField From(ByteField f) { return U8(f.offset); }
constexpr HostField From(BoolField f) { return Flag(f.offset); }
constexpr HostField From(Int16Field f) { return I16(f.offset); }
constexpr HostField From(UInt16Field f) { return U16(f.offset); }
constexpr HostField From(Int32Field f) { return I32(f.offset); }
constexpr HostField From(SetField f) { return Bits(f.offset, f.size, f.firstByte); }

// Seconds of the DOS clock as "MM/DD/YY"; 0 gives the empty text.
std::string SecondsAsDate(std::int32_t seconds);

// A record's bytes of its generation's size, read only. Reads past the end give
// nothing; a field that does not lie whole inside the record is treated as absent.
class ConstRecordView {
 public:
  ConstRecordView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t size() const { return size_; }
  bool Fits(const HostField& f) const;

  // Text of any field: Text as stored (cut to its capacity and the record's end),
  // Char as one character, dates as "MM/DD/YY", menu numbers in decimal.
  std::string Text(const HostField& f) const;
  // Number of any integer field (Char and menu number included), widened to 32 bits
  // with its sign where signed; text fields and absent ones give 0.
  std::int32_t Number(const HostField& f) const;

  bool Has(const HostField& set, int element) const;
  bool IsEmpty(const HostField& set) const;
  // The set's bytes; nullptr when the field does not fit.
  const std::uint8_t* SetBytes(const HostField& set) const;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The same bytes, also written.
class RecordView : public ConstRecordView {
 public:
  RecordView(std::uint8_t* data, std::size_t size) : ConstRecordView(data, size), bytes_(data) {}

  // Stores text in a Text field (cut to capacity, bytes after it kept) or the
  // first character in a Char field; nothing for other types.
  void SetText(const HostField& f, std::string_view text);
  // Stores a number in an integer field, cut to its width; nothing for other types.
  void SetNumber(const HostField& f, std::int32_t value);
  // Copies a value between fields of one generation's layouts: text to text, number
  // to number, set to set (a text field written from a number field or the reverse
  // is left).
  void CopyFrom(const HostField& to, const ConstRecordView& source, const HostField& from);

  void Put(const HostField& set, int element, bool present);
  using ConstRecordView::SetBytes;
  std::uint8_t* SetBytes(const HostField& set);

 private:
  std::uint8_t* bytes_;
};

}  // namespace vext
