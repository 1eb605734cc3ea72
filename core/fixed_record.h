// Fixed-size records of the host's and the add-on's files. A record is the exact
// bytes of the file; fields are read and written through typed descriptors that name
// their offset. Integers are little-endian, two's complement where signed. A
// string[N] is a length byte and N characters; storing cuts to N and leaves the bytes
// after the text as they were.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vext {

// string[capacity] at offset. Reading takes as many characters as the length byte
// says, but never more than capacity nor past the end of the record (fields that the
// host reads "by their length byte" have capacity 255).
struct TextField {
  std::uint16_t offset;
  std::uint8_t capacity;
};
struct CharField {
  std::uint16_t offset;
};
struct ByteField {
  std::uint16_t offset;
};
struct BoolField {
  std::uint16_t offset;
};
struct Int16Field {
  std::uint16_t offset;
};
struct UInt16Field {
  std::uint16_t offset;
};
struct Int32Field {
  std::uint16_t offset;
};
// A Pascal set stored in size bytes: element e is bit (e mod 8) of byte
// (e div 8) - firstByte. Letter sets (4 bytes) hold 'A'..'Z' with firstByte 8, so 'A'
// (65) is bit 1 of byte 0; the 3-byte and 16-bit sets have firstByte 0.
struct SetField {
  std::uint16_t offset;
  std::uint8_t size;
  std::uint8_t firstByte;
};

template <std::size_t N>
struct FixedRecord {
  static constexpr std::size_t kSize = N;
  std::array<std::uint8_t, N> bytes{};

  std::uint8_t* data() { return bytes.data(); }
  const std::uint8_t* data() const { return bytes.data(); }

  std::string Get(TextField f) const {
    std::size_t room = N - f.offset - 1;
    std::size_t len = std::min<std::size_t>({bytes[f.offset], f.capacity, room});
    return std::string(reinterpret_cast<const char*>(&bytes[f.offset + 1]), len);
  }
  // Stores text cut to the field's capacity (and to the record's end).
  void Set(TextField f, std::string_view text) {
    std::size_t room = N - f.offset - 1;
    std::size_t len = std::min<std::size_t>({text.size(), f.capacity, room});
    bytes[f.offset] = static_cast<std::uint8_t>(len);
    if (len) std::memcpy(&bytes[f.offset + 1], text.data(), len);
  }

  std::uint8_t Get(CharField f) const { return bytes[f.offset]; }
  void Set(CharField f, std::uint8_t v) { bytes[f.offset] = v; }
  std::uint8_t Get(ByteField f) const { return bytes[f.offset]; }
  void Set(ByteField f, std::uint8_t v) { bytes[f.offset] = v; }
  bool Get(BoolField f) const { return bytes[f.offset] != 0; }
  void Set(BoolField f, bool v) { bytes[f.offset] = v ? 1 : 0; }

  std::uint16_t U16At(std::size_t off) const {
    return static_cast<std::uint16_t>(bytes[off] | (bytes[off + 1] << 8));
  }
  std::uint32_t U32At(std::size_t off) const {
    return static_cast<std::uint32_t>(bytes[off]) |
           (static_cast<std::uint32_t>(bytes[off + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[off + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[off + 3]) << 24);
  }
  void PutU16(std::size_t off, std::uint16_t v) {
    bytes[off] = static_cast<std::uint8_t>(v);
    bytes[off + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void PutU32(std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  std::int16_t Get(Int16Field f) const { return static_cast<std::int16_t>(U16At(f.offset)); }
  void Set(Int16Field f, std::int16_t v) { PutU16(f.offset, static_cast<std::uint16_t>(v)); }
  std::uint16_t Get(UInt16Field f) const { return U16At(f.offset); }
  void Set(UInt16Field f, std::uint16_t v) { PutU16(f.offset, v); }
  std::int32_t Get(Int32Field f) const { return static_cast<std::int32_t>(U32At(f.offset)); }
  void Set(Int32Field f, std::int32_t v) { PutU32(f.offset, static_cast<std::uint32_t>(v)); }

  // Sets: membership of element e (for letter sets, the letter's code).
  bool Has(SetField f, int e) const {
    int byte = e / 8 - f.firstByte;
    if (e < 0 || byte < 0 || byte >= f.size) return false;
    return (bytes[f.offset + byte] >> (e % 8)) & 1;
  }
  void Put(SetField f, int e, bool present) {
    int byte = e / 8 - f.firstByte;
    if (e < 0 || byte < 0 || byte >= f.size) return;
    auto bit = static_cast<std::uint8_t>(1u << (e % 8));
    if (present)
      bytes[f.offset + byte] |= bit;
    else
      bytes[f.offset + byte] &= static_cast<std::uint8_t>(~bit);
  }
  bool IsEmpty(SetField f) const {
    for (int i = 0; i < f.size; ++i)
      if (bytes[f.offset + i]) return false;
    return true;
  }
  // The raw bytes of a set, for copying and comparing whole sets.
  std::uint8_t* SetBytes(SetField f) { return &bytes[f.offset]; }
  const std::uint8_t* SetBytes(SetField f) const { return &bytes[f.offset]; }

  bool operator==(const FixedRecord&) const = default;
};

}  // namespace vext
