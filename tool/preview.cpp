/*
 * Loads a board and one user as the tool does, then works out codes and whole files for that user
 * in memory. Open must succeed first; CodeValue and ExpandFile then share the loaded context, and
 * each resets the per-run state before it starts. Failures come back as false or nullptr with the
 * line the tool would print.
 */
#include "tool/preview.h"

#include <new>

#include "core/strings.h"
#include "platform/dos_error.h"
#include "tool/expand.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/process_text.h"
#include "tool/user_lookup.h"

namespace vext {

namespace {

// The tool's line for a failure, as its main would print it.
template <typename Work>
bool AsTheToolReports(Work work, std::string& error) {
  // error is set just on failure, and an exception of another type passes through to the caller.
  try {
    work();
    return true;
  } catch (const FatalError& e) {
    error = e.message();
  } catch (const DosError& e) {
    error = e.ReportLine();
  } catch (const std::bad_alloc&) {
    error = "Runtime error 203: out of memory";
  }
  return false;
}

// The last line the tool printed: its words for a file it would not process.
std::string LastLine(const Console& console) {
  // Trailing line breaks go first, or the last line would be empty: "a\nb\n" gives "b".
  std::string text = console.Text();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);  // npos + 1 is the start
}

}  // namespace

// console_ is declared before ctx_ and so is built before ctx_ takes it; keep that order.
CallerPreview::CallerPreview() : ctx_(console_) {
  ctx_.Verbose = false;
  ctx_.answerFiles.KeepFiles();
}

std::unique_ptr<CallerPreview> CallerPreview::Open(const SetupRecord& setup,
                                                   const std::string& name,
                                                   std::string& error) {
  std::unique_ptr<CallerPreview> preview(new CallerPreview());
  RunContext& ctx = preview->ctx_;
  const bool ok = AsTheToolReports(
      [&] {
        ctx.setup = setup;
        LoadHostData(ctx);
        ctx.cmd.UserName = UpperCase(CutTo255(name));
        ctx.cmd.UserNum = FindUserNumber(ctx, ctx.cmd.UserName);
        if (ctx.cmd.UserNum == -1) RaiseFatal(ctx, kUserDoesNotExist);
        // P is not among the commands that change the user, so ReadCurrentUser takes no lock and
        // closes USERS.DAT again. This must be set before that call.
        ctx.cmd.MethodChar = 'P';
        ReadCurrentUser(ctx);
      },
      error);
  if (!ok) return nullptr;
  return preview;
}

std::string CallerPreview::Handle() const { return ctx_.UserView().Text(ctx_.U().Handle); }

void CallerPreview::ReadCodesAgain() {
  ctx_.mciTable.reset();
  ctx_.codeTable.reset();
}

// The new AnswerFiles object forgets earlier claims but also the KeepFiles setting, which
// therefore has to be made again.
void CallerPreview::StartRun() {
  ctx_.answerFiles = AnswerFiles();
  ctx_.answerFiles.KeepFiles();
  ctx_.cmd.MsgStr = {};
  ctx_.cmd.MsgNum = {};
}

bool CallerPreview::CodeValue(const std::string& letters, std::string& value,
                              std::string& error) {
  StartRun();
  return AsTheToolReports(
      [&] {
        // Padding guarantees two characters to index: "a" becomes "A" and a blank.
        const std::string code = UpperCase(PadRight(letters, 2, ' '));
        CodeValues values(ctx_);  // holds the text the result points into
        const CodeValues::InFile v = values.ForFile(static_cast<unsigned char>(code[0]),
                                                    static_cast<unsigned char>(code[1]));
        value.assign(v.text, v.length);
      },
      error);
}

bool CallerPreview::ExpandFile(const std::string& name, std::size_t limit, std::string& text,
                               bool& cut, std::string& error) {
  ReadCodesAgain();
  StartRun();
  // The options as P's command line gives them: the input name is option 1.
  ctx_.cmd.MsgStr[0] = CutTo255(name);
  TextInMemory output;
  output.limit = limit;
  ProcessResult result = ProcessResult::Written;
  const bool ran =
      AsTheToolReports([&] { result = ProcessTextFile(ctx_, name, output); }, error);
  if (!ran) return false;
  // A refused file is a result, not an exception; its reason is the line just written to console_.
  if (result != ProcessResult::Written) {
    error = LastLine(console_);
    return false;
  }
  text = std::move(output.bytes);
  cut = output.cut;
  return true;
}

}  // namespace vext
