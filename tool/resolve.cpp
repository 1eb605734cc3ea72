// Item number to value: texts and numbers straight from the records in memory, the
// level shortfalls against ctx.level, the command-line options, and the one item
// with an effect, the answer file that is read once and deleted.
#include "tool/resolve.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "tool/profiles.h"

namespace vext {

namespace {

// The limit given to ReadLine for each line of an answer file.
constexpr std::size_t kMaxText = 255;

std::string OneChar(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

// The text of a user-record row, shaped as its source says.
std::string UserText(const RunContext& ctx, const ItemRow& row) {
  const std::string text = ctx.UserView().Text(ctx.U().*row.user);
  switch (row.source) {
    case ItemSource::UserName: return CapitaliseWords(text);
    case ItemSource::AreaCode: return text.substr(0, 3);
    default: return text;
  }
}

// How far the user falls short of the loaded level's requirement: R - U when R > U,
// else 0.
std::int32_t Shortfall(const RunContext& ctx, const ItemRow& row) {
  const std::int32_t need = ctx.level.Get(row.requirement);
  const std::int32_t has = ctx.UserView().Number(ctx.U().*row.user);
  if (need <= has) return 0;
  // A difference beyond 32 bits (a huge requirement against a very negative value)
  // saturates rather than wrapping to a negative shortfall.
  const std::int64_t lack = static_cast<std::int64_t>(need) - has;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(lack, std::numeric_limits<std::int32_t>::max()));
}

std::string PromptText(const RunContext& ctx, int item) {
  if (ctx.languagePrompts) return (*ctx.languagePrompts)[item - kFirstPromptItem];
  if (PromptStrings::IsPromptChar(item))
    return OneChar(ctx.prompts.Get(CharField{PromptStrings::PromptOffset(item)}));
  return ctx.prompts.Get(PromptStrings::PromptText(item));
}

std::optional<ConstRecordView> ProfileOf(const RunContext& ctx, const ItemRow& row) {
  return FindProfile(ctx, static_cast<char>('A' + row.arg));
}

std::string RowText(const RunContext& ctx, const ItemRow& row) {
  switch (row.source) {
    case ItemSource::User:
    case ItemSource::UserName:
    case ItemSource::AreaCode: return UserText(ctx, row);
    case ItemSource::Option: return ctx.OptionText(row.arg);
    case ItemSource::Prompt: return PromptText(ctx, row.number);
    case ItemSource::Profile: {
      const std::optional<ConstRecordView> p = ProfileOf(ctx, row);
      return p ? p->Text(ctx.format->profile->*row.profile) : std::string();
    }
    case ItemSource::System: return ctx.SystemView().Text(ctx.S().*row.system);
    case ItemSource::Macro: return ctx.SystemView().Text(ctx.S().SysopMacro(row.arg));
    default: return {};
  }
}

std::int32_t RowNumber(const RunContext& ctx, const ItemRow& row) {
  switch (row.source) {
    case ItemSource::User: return ctx.UserView().Number(ctx.U().*row.user);
    case ItemSource::Shortfall: return Shortfall(ctx, row);
    case ItemSource::Profile: {
      const std::optional<ConstRecordView> p = ProfileOf(ctx, row);
      return p ? p->Number(ctx.format->profile->*row.profile) : 0;
    }
    case ItemSource::System: return ctx.SystemView().Number(ctx.S().*row.system);
    default: return 0;
  }
}

}  // namespace

// A NUL would cut the host name short and drop the ".ASW".
bool IsPlainBaseName(std::string_view name) {
  // An empty name would otherwise stand for a file called just ".ASW".
  if (name.empty() || name.size() > 8) return false;
  for (char ch : name) {
    // Where char is signed, bytes from 128 up would be negative and fail the blank test below; as
    // unsigned they are accepted.
    auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == '.' || c == '/' || c == '\\' || c == ':' || c == 127) return false;
  }
  return true;
}

// Works on a copy and touches ASCII letters only; other bytes pass unchanged. Only a blank starts
// a new word, so "MARY-ANN O'NEIL" becomes "Mary-ann O'neil".
std::string CapitaliseWords(std::string_view text) {
  std::string out(text);
  bool wordStart = true;
  for (char& ch : out) {
    if (ch == ' ') {
      wordStart = true;
    } else if (wordStart) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      // The word has begun even when its first character is no letter, so "3RD" becomes "3rd" and
      // not "3Rd".
      wordStart = false;
    } else if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return out;
}

std::string TextItemValue(const RunContext& ctx, int item) {
  const ItemRow& row = CatalogueRow(item);
  return row.kind == KindText ? RowText(ctx, row) : std::string();
}

std::int32_t NumberItemValue(const RunContext& ctx, int item) {
  const ItemRow& row = CatalogueRow(item);
  return row.kind == KindNumber ? RowNumber(ctx, row) : 0;
}

// The order matters: the name is checked before it is claimed, claimed before the file is opened,
// and the file is closed before it is deleted. Each early return gives the empty text and deletes
// nothing.
std::string AnswerFileValue(RunContext& ctx, std::string_view baseName) {
  if (!IsPlainBaseName(baseName)) return {};
  // The claim comes before the open, so a name whose file turns out to be absent is used up as
  // well.
  const std::optional<std::string> name = ctx.answerFiles.Claim(ctx.MiscDirectory, baseName);
  if (!name) return {};
  std::optional<TextReader> reader = TextReader::Open(*name);
  if (!reader) return {};
  std::string line;
  std::string last;
  while (reader->ReadLine(line, kMaxText)) last.swap(line);
  // The file must be closed first, since Windows can refuse to delete one that is still open.
  reader->Close();
  // The answer files object can ask for the file to stay on disk; the value returned is the same.
  if (!ctx.answerFiles.KeepsFiles()) DeleteFile(*name);
  return last;
}

// At most one of the two results carries a value: a non-empty text forces the number to 0, even if
// the option has a number too.
void ParameterValue(const RunContext& ctx, int n, std::string& text, std::int32_t& number) {
  text = ctx.OptionText(n);
  number = text.empty() ? ctx.OptionNumber(n) : 0;
}

ItemKind ResolveItem(RunContext& ctx, const MciRecord& rec, std::string& text,
                     std::int32_t& number) {
  const ItemRow& row = CatalogueRow(rec.Get(MciRecord::ItemNumber));
  switch (row.kind) {
    case KindText: text = RowText(ctx, row); return KindText;
    case KindNumber: number = RowNumber(ctx, row); return KindNumber;
    case KindFile:
      // A length byte beyond the field is no name, not its first eight characters.
      if (rec.bytes[MciRecord::FileBaseName.offset] <= MciRecord::FileBaseName.capacity)
        text = AnswerFileValue(ctx, rec.Get(MciRecord::FileBaseName));
      return KindFile;
    case KindParameter:
      ParameterValue(ctx, row.arg, text, number);
      if (!text.empty()) return KindText;
      return number != 0 ? KindNumber : KindText;
    case KindNone: break;
  }
  return KindNone;
}

}  // namespace vext
