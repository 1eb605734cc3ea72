/*
 * Sorts the words into the quiet switch and file names, reads the setup, checks the screens
 * against it and gathers the report into one text for a single write, with the exit code taken
 * from the fault count.
 */
#include "tool/check_command.h"

#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "tool/screen_check.h"

namespace vext {

namespace {

constexpr char kCheckUsage[] = "usage: vextril --check [--quiet] [FILE ...]";

// Every byte of a line through the glyph table: a name or a code's letters never
// reach the terminal as control bytes.
std::string Printed(const std::string& line) { return Cp437StringToUtf8(line) + "\n"; }

}  // namespace

int RunScreenCheck(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  bool quiet = false;
  std::vector<std::string> names;
  for (const std::string& word : words) {
    if (word == "--quiet") {
      quiet = true;
    } else if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
      // Two leading dashes bring a word here, so "-x" still passes as a file name; the return
      // comes before the setup is read.
      WriteToStream(err, Printed(kCheckUsage));
      return 2;
    } else {
      names.push_back(word);
    }
  }
  SetupRecord setup;
  ScreenCheck check;
  const std::string setupError = ReadSetupForCheck(setup);
  if (setupError.empty()) {
    check = CheckScreens(setup, names);
  } else {
    // A setup error becomes the sole finding and takes the usual path through printing and
    // summary; the names given are not checked.
    ScreenFinding f;
    f.sentence = setupError + ": every run of the tool ends there";
    check.findings.push_back(f);
  }
  std::string text;
  if (!quiet) {
    for (const ScreenFinding& f : check.findings) text += Printed(ScreenCheck::Line(f));
    for (const std::string& remark : check.remarks) text += Printed(remark);
  }
  text += Printed(check.Summary());
  WriteToStream(out, text);
  return check.Faults() > 0 ? 1 : 0;
}

}  // namespace vext
