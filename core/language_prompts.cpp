#include "core/language_prompts.h"

#include <cstdint>

#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {

namespace {

enum class Pair : std::uint8_t { None, General, Logon, Notices };
enum class Part : std::uint8_t { Value, FirstChar, Note1, Note2 };

struct PromptSource {
  Pair pair;
  std::uint8_t number;  // in the pair's own numbering
  Part part = Part::Value;
};

// Where the strings of items 74..129 are, in item order. The logon notes and the
// logon prompt are one string: the notes are the lines before its last.
constexpr PromptSource kSources[] = {
    {Pair::General, 0},  {Pair::Logon, 1, Part::Note1}, {Pair::Logon, 1, Part::Note2},
    {Pair::Logon, 1},    {Pair::General, 1, Part::FirstChar},
    {Pair::Logon, 3},    {Pair::Logon, 4},    {Pair::General, 2},  {Pair::General, 3},
    {Pair::General, 4},  {Pair::General, 5},  {Pair::General, 6},  {Pair::General, 7},
    {Pair::General, 8},  {Pair::General, 9},  {Pair::Logon, 10},   {Pair::General, 10},
    {Pair::General, 11, Part::FirstChar},
    {Pair::General, 12}, {Pair::General, 13}, {Pair::General, 14}, {Pair::General, 15},
    {Pair::Logon, 9},    {Pair::Notices, 8},  {Pair::General, 16}, {Pair::General, 17},
    {Pair::General, 18}, {Pair::General, 19}, {Pair::General, 20}, {Pair::General, 21},
    {Pair::General, 22}, {Pair::General, 23}, {Pair::General, 24}, {Pair::General, 25},
    {Pair::General, 26}, {Pair::General, 27}, {Pair::Notices, 9},  {Pair::General, 28},
    {Pair::General, 29}, {Pair::General, 30}, {Pair::General, 31}, {Pair::General, 32},
    {Pair::Logon, 5},    {Pair::General, 34}, {Pair::General, 35}, {Pair::General, 36},
    {Pair::General, 37}, {Pair::None, 0},     {Pair::None, 0},     {Pair::General, 38},
    {Pair::General, 39}, {Pair::General, 40}, {Pair::General, 41}, {Pair::General, 42},
    {Pair::General, 43}, {Pair::General, 44},
};
static_assert(std::size(kSources) == std::tuple_size_v<PromptTexts>);

// Where the merged files keep the old pairs' numbers.
int MergedNumber(const PromptSource& s) {
  switch (s.pair) {
    case Pair::Notices: return 110 + s.number;
    case Pair::Logon: return 180 + s.number;
    default: return s.number;
  }
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWhole(const std::string& name) {
  try {
    std::optional<RecordFile> file = RecordFile::TryOpen(name, 1, RecordFile::Access::ReadOnly);
    if (!file) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(file->SizeInBytes()), '\0');
    bytes.resize(file->ReadBlock(bytes.data(), bytes.size()));
    file->Close();
    return bytes;
  } catch (const DosError&) {
    return std::nullopt;
  }
}

struct Files {
  std::string index, text;
};

Files Load(const std::string& dir, const char* stem) {
  Files f;
  f.index = ReadWhole(dir + stem + "PR.DAT").value_or("");
  f.text = ReadWhole(dir + stem + "TX.DAT").value_or("");
  return f;
}

std::string StripAt(std::string line) {
  if (!line.empty() && line.back() == '@') line.pop_back();
  return line;
}

std::int32_t I32At(const std::string& s, std::size_t i) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(s[i + k]);
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::optional<std::vector<std::string>> LanguageStringLines(const std::string& index,
                                                            const std::string& text, int n) {
  const std::size_t entry = static_cast<std::size_t>(n) * 8;
  if (n < 0 || entry + 8 > index.size()) return std::nullopt;
  const std::int32_t position = I32At(index, entry);
  const std::int32_t total = I32At(index, entry + 4);
  // Position 0 is a string the compiler never wrote.
  if (position <= 0 || total < 0) return std::nullopt;
  std::size_t at = static_cast<std::size_t>(position) - 1;
  std::int64_t used = 0;
  std::vector<std::string> lines;
  // At least one line, as the host reads it, even for a total of 0.
  do {
    if (at >= text.size()) return std::nullopt;
    const std::size_t len = static_cast<std::uint8_t>(text[at]);
    if (at + 1 + len > text.size()) return std::nullopt;
    lines.push_back(text.substr(at + 1, len));
    at += 1 + len;
    used += static_cast<std::int64_t>(len) + 1;
  } while (used < total);
  return lines;
}

std::string LanguageValue(const std::vector<std::string>& lines) {
  return lines.empty() ? std::string() : StripAt(lines.back());
}

std::optional<LanguagePlace> LanguagePlaceOf(int item, bool merged) {
  if (item < kFirstPromptItem || item > kLastPromptItem) return std::nullopt;
  const PromptSource& s = kSources[item - kFirstPromptItem];
  if (s.pair == Pair::None || s.part == Part::Note1 || s.part == Part::Note2) return std::nullopt;
  if (merged) return LanguagePlace{"RGLNG", MergedNumber(s)};
  const char* stem = s.pair == Pair::Logon ? "RGMAIN" : s.pair == Pair::Notices ? "RGNOTE" : "RGLNG";
  return LanguagePlace{stem, s.number};
}

PromptTexts ReadLanguagePrompts(const std::string& dir) {
  const Files general = Load(dir, "RGLNG");
  // The split layout has a logon pair and fewer general strings than the 180 that
  // come before the logon strings of a merged file (1.19 writes 95, the 1.25 build
  // of October 2021 105). A merged board that kept an old logon pair holds more.
  const bool split =
      general.index.size() / 8 <= 180 && ReadWhole(dir + "RGMAINPR.DAT").has_value();
  Files logon, notices;
  if (split) {
    logon = Load(dir, "RGMAIN");
    notices = Load(dir, "RGNOTE");
  }

  PromptTexts out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const PromptSource& s = kSources[i];
    if (s.pair == Pair::None) continue;
    const Files& files =
        !split ? general : s.pair == Pair::Logon ? logon : s.pair == Pair::Notices ? notices : general;
    const auto lines =
        LanguageStringLines(files.index, files.text, split ? s.number : MergedNumber(s));
    if (!lines) continue;
    switch (s.part) {
      case Part::Value: out[i] = LanguageValue(*lines); break;
      case Part::FirstChar: out[i] = LanguageValue(*lines).substr(0, 1); break;
      case Part::Note1:
      case Part::Note2: {
        const std::size_t k = s.part == Part::Note1 ? 0 : 1;
        if (k + 1 < lines->size()) out[i] = StripAt((*lines)[k]);
        break;
      }
    }
  }
  return out;
}

}  // namespace vext
