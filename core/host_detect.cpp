/*
 * Tells the host generation by opening files read-only and comparing sizes, then contents.
 * DetectHost first sizes RENEGADE.DAT; only for the size two generations share does it read the
 * record, follow its data directory to USERS.DAT and let UserRecordSizeFor9471 choose. That
 * function tries divisibility and then samples one record under each candidate size, using the
 * layout checks above it. Samples that do not single out one size end as Unknown.
 */
#include "core/host_detect.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {

namespace {

std::uint8_t At(const std::string& r, std::size_t i) { return static_cast<std::uint8_t>(r[i]); }

bool LengthsAtMost(const std::string& r, std::initializer_list<std::pair<std::size_t, int>> checks) {
  for (auto [offset, most] : checks)
    if (At(r, offset) > most) return false;
  return true;
}

std::int32_t I32At(const std::string& r, std::size_t i) {
  std::uint32_t v = 0;
  // Starts at the highest byte, since the value is stored little-endian.
  for (int k = 3; k >= 0; --k) v = (v << 8) | At(r, i + k);
  return static_cast<std::int32_t>(v);
}

// A date string[8] "NN/NN/NN"; an empty one is a date never set.
bool LooksLikeDateText(const std::string& r, std::size_t i) {
  if (At(r, i) == 0) return true;
  if (At(r, i) != 8) return false;
  for (std::size_t k = 0; k < 8; ++k) {
    const char c = r[i + 1 + k];
    if (k == 2 || k == 5 ? c != '/' : (c < '0' || c > '9')) return false;
  }
  return true;
}

// The fields abut: a length byte at 0 plus 36 characters leads to 37, and 95 + 1 + 12 gives 108,
// where the first of three nine-byte dates starts. Bytes cut at the wrong record size rarely meet
// all these limits.
bool LooksLike1567(const std::string& r) {
  return LengthsAtMost(r, {{0, 36}, {37, 36}, {74, 20}, {95, 12}}) && LooksLikeDateText(r, 108) &&
         LooksLikeDateText(r, 117) && LooksLikeDateText(r, 126);
}

// Seconds from 1980 on (the i32 ends in 2038, before the check's 2100).
bool LooksLikeSeconds(std::int32_t s) { return s >= 315532800; }

bool LooksLike512(const std::string& r) {
  return LengthsAtMost(r, {{0, 36}, {37, 36}, {74, 30}, {105, 30}, {136, 20}, {157, 10},
                           {168, 12}}) &&
         LooksLikeSeconds(I32At(r, 297)) && LooksLikeSeconds(I32At(r, 301));
}


}  // namespace

std::size_t UserRecordSizeFor9471(std::int64_t size, const RecordReader& record) {
  // With no records nothing can be read or written: the system record decides.
  if (size <= 0) return 1567;
  const bool fits1567 = size % 1567 == 0;
  const bool fits512 = size % 512 == 0;
  // 3134 bytes divide by 1567 but not by 512, so the size settles it. When both or neither divide,
  // as with 802304 = 1567 * 512, the contents must decide.
  if (fits1567 != fits512) return fits1567 ? 1567 : 512;
  // The host's first user is record 1; a file that holds fewer records shows its first.
  auto sample = [&](std::size_t r) {
    return record(size >= 2 * static_cast<std::int64_t>(r) ? 1 : 0, r);
  };
  const std::string a = sample(1567);
  const std::string b = sample(512);
  const bool is1567 = !a.empty() && LooksLike1567(a);
  const bool is512 = !b.empty() && LooksLike512(b);
  // Both matching is as inconclusive as neither, and 0 reports that.
  if (is1567 == is512) return 0;
  return is1567 ? 1567 : 512;
}

HostDetection DetectHost(const std::string& mainDir) {
  HostDetection d;
  std::optional<RecordFile> system =
      RecordFile::TryOpen(mainDir + "RENEGADE.DAT", 1, RecordFile::Access::ReadOnly);
  // The result is still Missing here, its default.
  if (!system) return d;
  d.systemSize = system->SizeInBytes();
  if (d.systemSize < kSmallestSystemSize) {
    d.result = HostDetection::Result::TooShort;
    return d;
  }
  if (const HostFormat* f = FormatForSystemSize(d.systemSize)) {
    d.result = HostDetection::Result::Known;
    d.format = f;
    return d;
  }
  if (d.systemSize != kSmallestSystemSize) {
    d.result = HostDetection::Result::Unknown;
    return d;
  }
  // 9471: the user records' size decides. Both candidates share the system layout.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(kSmallestSystemSize));
  // Shrunk to what was really read, so that the view's bounds checks hold.
  record.resize(system->ReadBlock(record.data(), record.size()));
  system->Close();
  const std::string dataDir =
      RecordView(record.data(), record.size()).Text(DefaultFormat().system->DataDirectory);
  // This value stands when USERS.DAT cannot be opened.
  std::size_t userSize = 1567;
  if (std::optional<RecordFile> users =
          RecordFile::TryOpen(dataDir + "USERS.DAT", 1, RecordFile::Access::ReadOnly)) {
    userSize = UserRecordSizeFor9471(users->SizeInBytes(), [&](std::int64_t n, std::size_t r) {
      std::string bytes(r, '\0');
      users->Seek(n * static_cast<std::int64_t>(r));
      // A partial record is emptied, which the sampling counts as no match.
      if (users->ReadBlock(bytes.data(), r) != r) bytes.clear();
      return bytes;
    });
    users->Close();
  }
  if (userSize == 0) {
    d.result = HostDetection::Result::Unknown;
    return d;
  }
  d.result = HostDetection::Result::Known;
  d.format = &FormatFor9471(userSize);
  return d;
}

std::string UnknownFormatLine(const std::string& mainDir, std::int64_t systemSize) {
  return mainDir + "RENEGADE.DAT has an unknown format (" + std::to_string(systemSize) +
         " bytes)...";
}

}  // namespace vext
