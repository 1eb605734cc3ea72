// MCI codes in strings: the table is read from VEXTMCI.DAT once per run and turned
// into a table by letters that gives what the halving search over the whole records
// gives; values are worked out once per text.
#include "tool/expand.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/catalogue.h"
#include "core/strings.h"
#include "platform/record_file.h"
#include "tool/code_scan.h"
#include "tool/fatal_error.h"
#include "tool/resolve.h"

namespace vext {

namespace {

constexpr std::size_t kMaxText = 255;
constexpr char kMciFile[] = "VEXTMCI.DAT";
constexpr int kAnswerItem = 150;

void AppendCut(std::string& out, std::string_view text) {
  if (out.size() >= kMaxText) return;
  out.append(text.substr(0, kMaxText - out.size()));
}

// The text of a found record: the resolver's text, a number in decimal, or nothing.
std::string RecordText(RunContext& ctx, const MciRecord& rec) {
  std::string text;
  std::int32_t number = 0;
  switch (ResolveItem(ctx, rec, text, number)) {
    case KindNumber: text = IntToStr(number); break;
    case KindNone:
    case KindParameter: text.clear(); break;  // a parameter resolves to text or number
    case KindText:
    case KindFile: break;
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

const MciRecord* FindRecord(RunContext& ctx, unsigned char a, unsigned char b) {
  const std::int32_t at = Codes(ctx).Find(a, b);
  return at == CodeTable::kNone ? nullptr : &(*ctx.mciTable)[static_cast<std::size_t>(at)];
}

// The code syntax (tool/code_scan.h) over input; code(a, b) is called for every
// complete code with its upper-cased letters, plain(c) for every other byte written.
template <typename OnPlain, typename OnCode>
void ScanCodes(std::string_view input, OnPlain plain, OnCode code) {
  struct Handler {
    OnPlain& plain;
    OnCode& code;
    void Plain(char c) { plain(c); }
    void Open(std::uint64_t) {}
    void Dropped(std::uint64_t, int) {}
    void Code(unsigned char a, unsigned char b, std::uint64_t) {
      code(UpperCodeLetter(a), UpperCodeLetter(b));
    }
  } handler{plain, code};
  CodeScan scan;
  scan.Walk(input, 0, handler);
}

}  // namespace

const std::vector<MciRecord>& MciTable(RunContext& ctx) {
  if (ctx.mciTable) return *ctx.mciTable;
  std::optional<RecordFile> file =
      RecordFile::TryOpen(kMciFile, MciRecord::kSize, RecordFile::Access::ReadOnly);
  if (!file) RaiseFatal(ctx, kVextMciNotFound);
  // Every whole record takes part in the search, whatever MciCount says: a count left
  // behind by an editor that was killed or is still running hides no code.
  std::vector<MciRecord> table(static_cast<std::size_t>(file->RecordCount()));
  const std::size_t wanted = table.size() * MciRecord::kSize;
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

const CodeTable& Codes(RunContext& ctx) {
  if (!ctx.codeTable) ctx.codeTable.emplace(MciTable(ctx));
  return *ctx.codeTable;
}

bool LookupMci(RunContext& ctx, std::string_view code, std::string& text) {
  text.clear();
  MciTable(ctx);  // error 6 at any code, whole or not
  if (code.size() < 2) return false;  // every code has two letters
  const MciRecord* rec =
      FindRecord(ctx, static_cast<unsigned char>(code[0]), static_cast<unsigned char>(code[1]));
  if (!rec) return false;
  text = RecordText(ctx, *rec);
  return true;
}

std::string ExpandString(RunContext& ctx, std::string_view input, bool& readAnswerFile) {
  ctx.Progress(" - Processing string");
  return CodeValues(ctx).ExpandOnce(input, readAnswerFile);
}

std::string ExpandString(RunContext& ctx, std::string_view input) {
  bool readAnswerFile = false;
  return ExpandString(ctx, input, readAnswerFile);
}

std::string ExpandTwice(RunContext& ctx, std::string_view input) {
  ctx.Progress(" - Processing string");
  CodeValues values(ctx);
  std::string result;
  ScanCodes(
      input, [&](char c) { AppendCut(result, std::string_view(&c, 1)); },
      [&](unsigned char a, unsigned char b) {
        // An answer file past the cut is left for the screen it belongs to.
        const MciRecord* rec = FindRecord(ctx, a, b);
        if (result.size() >= kMaxText && rec && rec->Get(MciRecord::ItemNumber) == kAnswerItem)
          return;
        const CodeValues::InFile v = values.ForFile(a, b, result.size());
        if (v.found) ctx.Progress(" - Processing string");
        AppendCut(result, std::string_view(v.text, v.length));
      });
  return result;
}

// ---- CodeValues ----

const std::string& CodeValues::Value(const MciRecord& rec, bool& readAnswerFile) {
  const int item = rec.Get(MciRecord::ItemNumber);
  if (item == kAnswerItem) {
    const int before = ctx_.answerFiles.FilesFound();
    answer_ = RecordText(ctx_, rec);
    readAnswerFile = ctx_.answerFiles.FilesFound() != before;
    return answer_;
  }
  // Every other value depends on the item alone.
  const int slot = SlotOf(item);
  if (!haveValue_[slot]) {
    values_[slot] = RecordText(ctx_, rec);
    haveValue_[slot] = true;
  }
  return values_[slot];
}

std::uint32_t CodeValues::Keep(std::string_view text) {
  const auto at = static_cast<std::uint32_t>(used_);
  arena_.resize(used_);
  arena_.append(text);
  used_ = arena_.size();
  arena_.append(kSlack, '\0');
  return at;
}

CodeValues::InFile CodeValues::ForFile(unsigned char a, unsigned char b, std::size_t used) {
  const MciRecord* rec = FindRecord(ctx_, a, b);
  if (!rec) {
    const char written[3] = {'&', static_cast<char>(a), static_cast<char>(b)};
    const std::uint32_t at = Keep(std::string_view(written, 3));
    return {arena_.data() + at, at, 3, false, true};
  }
  const int item = rec->Get(MciRecord::ItemNumber);
  const int slot = SlotOf(item);
  if (item != kAnswerItem && inFileAt_[slot] >= 0) {
    const auto at = static_cast<std::uint32_t>(inFileAt_[slot]);
    return {arena_.data() + at, at, static_cast<std::uint8_t>(arena_[at - 1]), true, true};
  }
  bool fromFile = false;
  std::string text = Value(*rec, fromFile);
  if (!IsCallerTyped(item)) {
    bool innerFile = false;
    text = ExpandOnce(text, innerFile, used);
    fromFile = fromFile || innerFile;
  }
  const auto length = static_cast<std::uint8_t>(text.size());
  if (fromFile) {
    once_ = text;
    once_.append(kSlack, '\0');
    return {once_.data(), 0, length, true, false};
  }
  // Each kept text is preceded by its length, for the codes that come back to it.
  const std::uint32_t at = Keep(static_cast<char>(length) + text) + 1;
  if (item != kAnswerItem) inFileAt_[slot] = static_cast<std::int32_t>(at);
  return {arena_.data() + at, at, length, true, true};
}

std::string CodeValues::ExpandOnce(std::string_view input, bool& readAnswerFile,
                                   std::size_t used) {
  readAnswerFile = false;
  std::string result;
  ScanCodes(
      input,
      [&](char c) {
        if (result.size() < kMaxText) result.push_back(c);
      },
      [&](unsigned char a, unsigned char b) {
        const MciRecord* rec = FindRecord(ctx_, a, b);
        if (!rec) {
          const char written[3] = {'&', static_cast<char>(a), static_cast<char>(b)};
          AppendCut(result, std::string_view(written, 3));
          return;
        }
        // An answer file past the cut is neither read nor deleted.
        if (used + result.size() >= kMaxText && rec->Get(MciRecord::ItemNumber) == kAnswerItem)
          return;
        bool fromFile = false;
        AppendCut(result, Value(*rec, fromFile));
        readAnswerFile = readAnswerFile || fromFile;
      });
  return result;
}

}  // namespace vext
