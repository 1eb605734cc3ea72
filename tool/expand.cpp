// MCI codes in strings: the table is read from VEXTMCI.DAT once per run and searched
// in memory by the same halving the file search used, bounded by MciCount and by the
// records the file really holds.
#include "tool/expand.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/strings.h"
#include "platform/record_file.h"
#include "tool/fatal_error.h"
#include "tool/resolve.h"

namespace vext {

namespace {

constexpr std::size_t kMaxText = 255;
constexpr char kMciFile[] = "VEXTMCI.DAT";

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void AppendCut(std::string& out, std::string_view text) {
  if (out.size() >= kMaxText) return;
  out.append(text.substr(0, kMaxText - out.size()));
}

}  // namespace

const std::vector<MciRecord>& MciTable(RunContext& ctx) {
  if (ctx.mciTable) return *ctx.mciTable;
  std::optional<RecordFile> file =
      RecordFile::TryOpen(kMciFile, MciRecord::kSize, RecordFile::Access::ReadOnly);
  if (!file) RaiseFatal(ctx, kVextMciNotFound);
  // The halving never looks past position MciCount, so a file that is larger than
  // its count (or garbage) costs no more memory than 32768 records.
  const std::int32_t count = ctx.setup.Get(SetupRecord::MciCount);
  std::int64_t reachable = count < 0 ? 0 : std::min<std::int64_t>(file->RecordCount(), count + 1);
  std::vector<MciRecord> table(static_cast<std::size_t>(reachable));
  std::size_t wanted = table.size() * MciRecord::kSize;
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<std::uint8_t*>(table.data());
  static_assert(sizeof(MciRecord) == MciRecord::kSize);
  while (got < wanted) {
    std::size_t n = file->ReadBlock(bytes + got, wanted - got);
    if (n == 0) break;
    got += n;
  }
  table.resize(got / MciRecord::kSize);
  file->Close();
  ctx.mciTable = std::move(table);
  return *ctx.mciTable;
}

bool LookupMci(RunContext& ctx, std::string_view code, std::string& text,
               bool& readAnswerFile) {
  readAnswerFile = false;
  code = code.substr(0, 2);
  const std::vector<MciRecord>& table = MciTable(ctx);
  std::int32_t lo = 0;
  std::int32_t hi = ctx.setup.Get(SetupRecord::MciCount);
  const MciRecord* hit = nullptr;
  while (lo <= hi) {
    std::int32_t mid = lo + (hi - lo) / 2;
    if (static_cast<std::size_t>(mid) >= table.size()) break;
    std::string letters = table[mid].Get(MciRecord::Letters);
    int order = code.compare(letters);
    if (order > 0) {
      lo = mid + 1;
    } else if (order < 0) {
      hi = mid - 1;
    } else {
      hit = &table[mid];
      break;
    }
  }
  text.clear();
  if (!hit) return false;
  std::int32_t number = 0;
  switch (ResolveItem(ctx, *hit, text, number)) {
    case KindNumber: text = IntToStr(number); break;
    case KindFile: readAnswerFile = true; break;
    case KindNone: text.clear(); break;
    case KindText: break;
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  return true;
}

bool LookupMci(RunContext& ctx, std::string_view code, std::string& text) {
  bool readAnswerFile = false;
  return LookupMci(ctx, code, text, readAnswerFile);
}

std::string ExpandString(RunContext& ctx, std::string_view input, bool& readAnswerFile) {
  ctx.Progress(" - Processing string");
  readAnswerFile = false;
  enum class State { Plain, AfterAmpersand, AfterFirst } state = State::Plain;
  std::string result;
  std::string value;
  char code[2] = {0, 0};
  for (char c : input) {
    switch (state) {
      case State::Plain:
        if (c == '&')
          state = State::AfterAmpersand;
        else if (result.size() < kMaxText)
          result.push_back(c);
        break;
      case State::AfterAmpersand:
        if (c != '&') {
          code[0] = UpperAscii(c);
          state = State::AfterFirst;
        }
        break;
      case State::AfterFirst:
        if (c == '&') {
          state = State::AfterAmpersand;
          break;
        }
        code[1] = UpperAscii(c);
        bool fromFile = false;
        if (LookupMci(ctx, std::string_view(code, 2), value, fromFile)) {
          AppendCut(result, value);
          readAnswerFile = readAnswerFile || fromFile;
        } else {
          char written[3] = {'&', code[0], code[1]};
          AppendCut(result, std::string_view(written, 3));
        }
        state = State::Plain;
        break;
    }
  }
  return result;
}

std::string ExpandString(RunContext& ctx, std::string_view input) {
  bool readAnswerFile = false;
  return ExpandString(ctx, input, readAnswerFile);
}

}  // namespace vext
