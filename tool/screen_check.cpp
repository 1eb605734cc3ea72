// The screen check. Codes are found by the expansion's own scan (tool/code_scan.h)
// and looked up in the same table by letters as P's; values that do not depend on the
// caller (the host's settings, macros, prompts and profiles) are followed one level
// further, as P expands them, to find codes that would reach the caller as written.
// Values that do depend on him (his record, the command line) are not guessed at.
#include "tool/screen_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/catalogue.h"
#include "core/strings.h"
#include "platform/command_words.h"
#include "platform/directory.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_identity.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "tool/answer_files.h"
#include "tool/code_scan.h"
#include "tool/commands/commands.h"
#include "tool/expand.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/process_text.h"
#include "tool/resolve.h"
#include "tool/run_context.h"

namespace vext {

namespace {

// Longest line or value in characters. It has the value AnswerFileValue passes to ReadLine, so a
// check splits an answer file into the same lines as a run and finds the same last one.
constexpr std::size_t kMaxText = 255;
// The item whose MCI record also carries a base name. BindingFault and CheckCode treat it apart
// from the other items, because its value comes from a file that one run can read once.
constexpr int kAnswerItem = 150;
// Bytes read from a screen at a time. A code may straddle two blocks, so FileScan carries its scan
// state and positions from one to the next.
constexpr std::size_t kChunk = 64 * 1024;

// The host's menus (1.25 from November 2021 on): 553-byte records, menus and their
// commands one after another.
constexpr std::size_t kMenuRecord = 553;
constexpr std::size_t kMenuFlag = 375;      // Boolean: a menu, not a command
// For a string field the offset is that of its length byte, and the characters follow it. A
// string[2] therefore fills bytes 428 to 430, and the command line begins at 431.
constexpr std::size_t kCommandKeys = 428;   // string[2]
constexpr std::size_t kCommandLine = 431;   // string[50]
constexpr std::size_t kShortDescription = 377;  // string[35]

// Accented and other high bytes don't count. A pair holding one is not taken for a code somebody
// meant to write unless the table defines it.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A byte as the report shows it: control bytes as ^X, so a line stays one line.
std::string Shown(unsigned char c) {
  // Adding 64 gives the caret letter: a tab, 9, becomes 73 and shows as ^I. The parameter is
  // unsigned so that bytes from 128 up don't count as negative and land here.
  if (c < 32) return std::string{'^', static_cast<char>(c + 64)};
  if (c == 127) return "^?";
  return std::string(1, static_cast<char>(c));
}

std::string CodeAsWritten(unsigned char a, unsigned char b) { return "&" + Shown(a) + Shown(b); }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A string[n] of a byte record.
std::string RecordText(const std::vector<char>& rec, std::size_t at, std::size_t capacity) {
  // The length byte is taken as unsigned and held to the capacity: a length of 200 in a string[50]
  // gives 50 characters, so the copy stays inside its field.
  const auto length = std::min<std::size_t>(static_cast<unsigned char>(rec[at]), capacity);
  return std::string(rec.data() + at + 1, length);
}

// Matches without regard to case. Characters are taken greedily, and on a mismatch the search goes
// back to the last star alone. "*AB" on "AAB": the star first takes nothing, A matches, B fails on
// the second A; the star then takes one character and the rest fits.
bool MatchesGlob(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperCodeLetter(pattern[p]) ==
                                                        UpperCodeLetter(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // The last star swallows one more character and matching resumes just after it. Earlier
      // stars need no second try, since whatever they could give up the later star can take as
      // well.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so the match holds only if nothing but stars, skipped above, was left of
  // the pattern.
  return p == pattern.size();
}

// DOS's way: "NAME.*" also matches NAME without an extension, so "*.*" matches all.
bool MatchesDosWildcard(const std::string& pattern, const std::string& name) {
  if (MatchesGlob(pattern, name)) return true;
  // "README.*" is tried again as "README", but just for a name without a dot; a name with an
  // extension has had its chance in the first match.
  return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos &&
         MatchesGlob(std::string_view(pattern).substr(0, pattern.size() - 2), name);
}

}  // namespace

// ---- one check run ----

class ScreenChecker {
 public:
  // Builds a silent run context around the given setup. LoadHostFiles gets nothing but the
  // context, so LoadBoard has to come before Load. The checker keeps a reference to out, which
  // must outlive it.
  explicit ScreenChecker(const SetupRecord& setup, ScreenCheck& out) : ctx_(console_), out_(out) {
    ctx_.Verbose = false;
    // AnswerFileValue deletes the file it has read unless the files are kept. A check must leave
    // them in place for the run they are meant for.
    ctx_.answerFiles.KeepFiles();
    LoadedBoard board;
    board.setup = setup;
    ctx_.LoadBoard(std::move(board));
    Load();
  }

  void CheckNamed(const std::vector<std::string>& names);
  void CheckBoard();

 private:
  // Both count from 1, which leaves 0 free: Line prints a position only when the finding's line is
  // above 0.
  struct Position {
    std::uint32_t line = 1, column = 1;
  };
  // The input and output of one P call, and the place that names them. Names given by the user
  // have neither output nor origin, which leaves CheckOutput nothing to do.
  struct Source {
    std::string input, output, origin;
  };
  // What one screen has met so far.
  struct FileState {
    std::string name;
    // Keyed by the upper-cased letters, so &ab and &AB share one note.
    std::set<int> noted;                       // codes given their note
    // Keyed by the upper-cased base name rather than by the code, because two different codes may
    // name the same file and the second one then finds it used up.
    std::map<std::string, Position> answers;   // answer files used, by base name
  };
  class FileScan;

  void Load();
  // Adds a finding that belongs to no screen. With the file name empty, Line prints the tool's
  // name in its place.
  void BoardFault(const std::string& sentence) {
    ScreenFinding f;
    f.sentence = sentence;
    out_.findings.push_back(std::move(f));
  }
  // The result refers to the finding just stored. Use it at once, as CheckCode does to fill in the
  // letters, since adding another finding may move the list's storage.
  ScreenFinding& Add(const std::string& file, std::optional<Position> at, const std::string& code,
                     const std::string& sentence, bool note = false) {
    ScreenFinding f;
    f.file = file;
    if (at) {
      f.line = at->line;
      f.column = at->column;
    }
    f.code = code;
    f.sentence = sentence;
    f.note = note;
    out_.findings.push_back(std::move(f));
    return out_.findings.back();
  }

  void CheckSources(const std::vector<Source>& sources);
  // Reads and checks one screen; false when it could not be read.
  bool CheckFile(const std::string& name, const std::string& origin);
  void CheckOutput(const Source& source);
  std::vector<Source> LevelScreens();
  std::vector<Source> MenuScreens();
  std::string DataFileHit(const std::optional<FileIdentity>& file);

  // Null means either an undefined code or a table that could not be read. CheckCode therefore
  // tests haveTable_ first, or every code of every screen would be reported as undefined.
  const MciRecord* Find(unsigned char a, unsigned char b) {
    if (!haveTable_) return nullptr;
    const std::int32_t at = Codes(ctx_).Find(UpperCodeLetter(a), UpperCodeLetter(b));
    return at == CodeTable::kNone ? nullptr : &(*ctx_.mciTable)[static_cast<std::size_t>(at)];
  }
  // What the expansion would plainly take for a code: one it defines, or two letters.
  bool Meant(unsigned char a, unsigned char b) {
    // Separates likely codes from ampersands in running text. In "R&B, " the pair "B," is not two
    // letters, so unless the table defines it nothing is said about it.
    return Find(a, b) || (IsAsciiLetter(a) && IsAsciiLetter(b));
  }
  void CheckCode(FileState& file, Position at, unsigned char a, unsigned char b);
  // What is wrong with a code's binding, as "is bound to ...", or empty.
  std::string BindingFault(const MciRecord& rec);
  // A value the board alone decides; nullopt where it depends on the caller.
  std::optional<std::string> BoardValue(int item);
  const std::vector<std::string>& Deeper(const MciRecord& rec, const std::string& shown);
  // The answer file's state: empty when it can be read and has a last line.
  const std::string& AnswerFault(const std::string& baseName);
  std::string AnswerFileName(const std::string& baseName) const {
    return ctx_.MiscDirectory + baseName + ".ASW";
  }

  // Must stay ahead of ctx_: members are built in the order of their declaration, and ctx_ keeps a
  // reference to this console.
  Console console_ = Console::Capturing();
  RunContext ctx_;
  ScreenCheck& out_;
  // Set once the host's files are in memory. While it is false the directories and host values
  // can't be used, so the checks that need them are skipped or fall back on the add-on's own file
  // names.
  bool boardLoaded_ = false;
  // Independent of boardLoaded_: codes can be looked up though the board failed to load, and the
  // other way round. Find needs it true before it touches ctx_.mciTable.
  bool haveTable_ = false;
  // Both caches hand out references to their values. That works because a map's elements stay
  // where they are when others are added.
  std::unordered_map<int, std::vector<std::string>> deeper_;  // by upper-cased letters
  std::map<std::string, std::string> answerFaults_;            // by base name, upper-cased
};

// Loads the board and the MCI table in two separate attempts, so a failure of the first still lets
// the second run. An error becomes a finding, with what it means for a real run, instead of ending
// the check.
void ScreenChecker::Load() {
  try {
    LoadHostFiles(ctx_);
    // Set before USERS.DAT is tried. Without that file there is a fault to report, but the host's
    // own values are loaded and can still be checked.
    boardLoaded_ = true;
    const std::string users = ctx_.DataDirectory + "USERS.DAT";
    if (!RecordFile::TryOpen(users, ctx_.U().size, RecordFile::Access::ReadOnly))
      BoardFault(ctx_.DataDirectory + "USERS.DAT not found... (exit code 2): every run of the "
                 "tool ends there, before any screen");
  } catch (const FatalError& e) {
    BoardFault(e.message() + " (exit code " + IntToStr(e.code()) +
               "): every run of the tool ends there; the host's values were not checked");
  } catch (const DosError& e) {
    BoardFault(e.ReportLine() + ": every run of the tool ends there; the host's values were "
               "not checked");
  }
  try {
    // Called for its effect, filling ctx_.mciTable, which Find reads from then on.
    MciTable(ctx_);
    haveTable_ = true;
  } catch (const FatalError& e) {
    BoardFault(e.message() + " (exit code " + IntToStr(e.code()) +
               "): P ends at the first code of a screen; the codes were not checked");
  } catch (const DosError& e) {
    BoardFault(e.ReportLine() + ": P ends at the first code of a screen; the codes were not "
               "checked");
  }
}

// ---- one screen's bytes ----

// The handler of the code scan over one file: it keeps the line and column of every
// '&' it is told of, and what a run of ampersands dropped.
class ScreenChecker::FileScan {
 public:
  FileScan(ScreenChecker& checker, FileState& file) : checker_(checker), file_(file) {}

  // Takes the blocks of the file in order and without gaps. chunkAt_ is the file offset of the
  // block's first byte, by which Locate turns file offsets into places in the block.
  void Feed(const char* data, std::size_t n) {
    chunk_ = data;
    chunkAt_ = offset_;
    scan_.Walk(std::string_view(data, n), offset_, *this);
    // Counts the line ends after the last event while the block is still at hand. Without this the
    // next Locate would start before the new block's first byte and index outside it.
    Locate(offset_ + n);
    offset_ += n;
  }

  void Finish() {
    // Reports a code the end of the file cut short. A file ending in "&A" gives "&A"; one ending
    // in "&&" gives both ampersands, at the position of the first.
    if (!scan_.Pending()) return;
    std::string held = dropped_ + "&";
    if (scan_.state == CodeScan::State::AfterFirst) held += Shown(scan_.first);
    const Position at = dropped_.empty() ? open_ : droppedAt_;
    checker_.Add(file_.name, at, held,
                 Quoted(held) + " at the end of the file is dropped: a code has two letters");
  }

  // The scan's events.
  void Plain(char) {}
  // The position is worked out now because the code's letters may come in the next block, when
  // this one is gone.
  void Open(std::uint64_t at) {
    open_ = Locate(at);
    dropped_.clear();
  }
  // An ampersand came where a letter was due, and the code starts anew there. For "&A&BC" two
  // bytes were held, so "&A" joins the dropped text and open_ moves to the second ampersand.
  // droppedAt_ keeps the start of the whole run, however many ampersands follow.
  void Dropped(std::uint64_t at, int held) {
    if (dropped_.empty()) droppedAt_ = open_;
    dropped_ += held == 2 ? "&" + Shown(scan_.first) : "&";
    open_ = Locate(at);
  }
  // The dropped text is reported only if a likely code follows, so rows of ampersands used as
  // decoration stay quiet. It has to be cleared after each code, or the next one would be blamed
  // for it too.
  void Code(unsigned char a, unsigned char b, std::uint64_t) {
    if (!dropped_.empty() && checker_.Meant(a, b))
      checker_.Add(file_.name, droppedAt_, CodeAsWritten(a, b),
                   "the " + Quoted(dropped_) +
                       " before it is dropped: an ampersand cannot be a code's letter");
    dropped_.clear();
    checker_.CheckCode(file_, open_, a, b);
  }

 private:
  // The position of byte at of the current chunk, counting the lines on the way.
  Position Locate(std::uint64_t at) {
    for (std::uint64_t i = counted_; i < at; ++i)
      if (chunk_[i - chunkAt_] == '\n') {
        ++line_;
        lineStart_ = i + 1;
      }
    counted_ = std::max(counted_, at);
    return {line_, static_cast<std::uint32_t>(at - lineStart_ + 1)};
  }

  ScreenChecker& checker_;
  FileState& file_;
  CodeScan scan_;
  const char* chunk_ = nullptr;
  std::uint64_t chunkAt_ = 0, offset_ = 0, counted_ = 0, lineStart_ = 0;
  std::uint32_t line_ = 1;
  Position open_, droppedAt_;
  std::string dropped_;
};

bool ScreenChecker::CheckFile(const std::string& name, const std::string& origin) {
  const std::string from = origin.empty() ? std::string() : " (" + origin + ")";
  int error = 0;
  // The record size is one byte because a screen is plain text of any length.
  std::optional<RecordFile> file = RecordFile::TryOpen(name, 1, RecordFile::Access::ReadOnly, &error);
  if (!file) {
    Add(name, std::nullopt, "",
        (error == kDosFileNotFound || error == kDosPathNotFound ? std::string("not found")
                                                  : "cannot be opened (DOS error " +
                                                        IntToStr(error) + ")") +
            from + ": P writes nothing for it");
    return false;
  }
  const std::string data = DataFileHit(IdentityOfFile(name));
  if (!data.empty()) {
    file->Close();
    Add(name, std::nullopt, "", "is a data file of the BBS" + from + ": P refuses to read it");
    // The refusal is all there is to say about this screen, so it counts as checked though its
    // bytes are not scanned.
    return true;
  }
  FileState state;
  state.name = name;
  FileScan scan(*this, state);
  std::vector<char> buffer(kChunk);
  try {
    for (;;) {
      const std::size_t n = file->ReadBlock(buffer.data(), buffer.size());
      if (n == 0) break;
      scan.Feed(buffer.data(), n);
    }
    file->Close();
  } catch (const DosError& e) {
    Add(name, std::nullopt, "", "cannot be read" + from + " (" + e.ReportLine() +
                                    "): P writes nothing for it");
    return false;
  }
  // Reached only after the whole file was read. After a read error the scan may have stopped
  // inside a code, and that is no code cut short by the end of the file.
  scan.Finish();
  return true;
}

// Settles a code in steps, each ending the matter: undefined, bound to nothing usable, a value the
// board decides, a used-up answer file, and last a value from the caller. Faults are reported at
// every place the code stands, notes once per screen.
void ScreenChecker::CheckCode(FileState& file, Position at, unsigned char a, unsigned char b) {
  if (!haveTable_) return;
  const unsigned char upperA = UpperCodeLetter(a), upperB = UpperCodeLetter(b);
  const std::string written = CodeAsWritten(a, b);
  const std::string upper = CodeAsWritten(upperA, upperB);
  const std::string letters{static_cast<char>(upperA), static_cast<char>(upperB)};
  const MciRecord* rec = Find(a, b);
  if (!rec) {
    // Undefined pairs come out upper-cased. "&ab" is reported as seen "&AB", and "Smith & co" as a
    // changed text, since " c" is read as letters and becomes " C". A pair such as " 5" comes out
    // unchanged and gives no finding.
    std::string sentence;
    if (IsAsciiLetter(a) && IsAsciiLetter(b))
      sentence = written == upper ? "not defined in VEXTMCI.DAT: the caller sees it as written"
                                  : "not defined in VEXTMCI.DAT: the caller sees " + Quoted(upper);
    else if (written != upper)
      sentence = "read as a code and not defined: the caller sees " + Quoted(upper) +
                 " in place of " + Quoted(written);
    if (!sentence.empty()) Add(file.name, at, written, sentence).letters = letters;
    return;
  }
  auto add = [&](const std::string& sentence, bool note = false) {
    ScreenFinding& f = Add(file.name, at, written, sentence, note);
    f.letters = letters;
    f.defined = true;
  };
  const int item = rec->Get(MciRecord::ItemNumber);
  const std::string binding = BindingFault(*rec);
  if (!binding.empty()) return add(binding + ": it writes nothing");
  if (!IsCallerTyped(item)) {
    // Deeper works once per code, but its sentences are added for each place, so that each gets
    // its own line and column.
    for (const std::string& sentence : Deeper(*rec, upper)) add(sentence);
    return;
  }
  if (item == kAnswerItem && boardLoaded_) {
    const std::string base = UpperCase(rec->Get(MciRecord::FileBaseName));
    // emplace fails when the name is already there, and then gives the position of the first use
    // for the sentence. This has to precede the test of noted, which would otherwise silence the
    // second use of the same code.
    const auto first = file.answers.emplace(base, at);
    if (!first.second) {
      const Position& was = first.first->second;
      return add("reads " + AnswerFileName(base) + ", used up by the code at " +
                 IntToStr(was.line) + ":" + IntToStr(was.column) + ": here it writes nothing");
    }
  }
  // The two letters packed into one number: A and B give 65 * 256 + 66 = 16706.
  if (!file.noted.insert(upperA << 8 | upperB).second) return;
  if (item == kAnswerItem)
    add("gives the last line of " + AnswerFileName(rec->Get(MciRecord::FileBaseName)) +
            ", shown as it stands: codes in it are not expanded",
        true);
  else
    add("gives item " + IntToStr(item) + " (" + CatalogueRow(item).name +
            ") from the caller's record, shown as it stands: codes in it are not expanded",
        true);
}

// The tests run from the item number to the file itself, since each rests on the one before: a
// base name matters just for the answer item, and its file can be looked up only once the board
// has given the MISC directory.
std::string ScreenChecker::BindingFault(const MciRecord& rec) {
  const int item = rec.Get(MciRecord::ItemNumber);
  if (item == 0) return "is bound to no item (0)";
  if (KindOfItem(item) == KindNone)
    return "is bound to item " + IntToStr(item) + ", which is not in the catalogue";
  if (item != kAnswerItem) return {};
  const std::string base = rec.Get(MciRecord::FileBaseName);
  // The raw length byte is tested because ResolveItem refuses a name whose length exceeds the
  // field. The text from Get alone would not show that.
  if (rec.bytes[MciRecord::FileBaseName.offset] > MciRecord::FileBaseName.capacity ||
      !IsPlainBaseName(base))
    return "names the answer file " + Quoted(base) + ", which is no plain name of 1 to 8 characters";
  if (!boardLoaded_) return {};
  return AnswerFault(base);
}

// Reads the file to its last line as AnswerFileValue does, but leaves it in place. The result is
// kept under the upper-cased name, so a file used by many codes and screens is read once.
const std::string& ScreenChecker::AnswerFault(const std::string& baseName) {
  const std::string key = UpperCase(baseName);
  const auto known = answerFaults_.find(key);
  if (known != answerFaults_.end()) return known->second;
  const std::string shown = AnswerFileName(baseName);
  std::string fault;
  AnswerFiles lookup;  // a lookup of its own: the run's claims stay untouched
  const std::optional<std::string> path = lookup.Claim(ctx_.MiscDirectory, baseName);
  if (!path) {
    fault = "reads " + shown + ", which is not there";
  } else {
    int error = 0;
    std::optional<TextReader> reader = TextReader::Open(*path, &error);
    if (!reader) {
      fault = "reads " + shown + ", which cannot be opened (DOS error " + IntToStr(error) + ")";
    } else {
      try {
        std::string line, last;
        bool any = false;
        while (reader->ReadLine(line, kMaxText)) {
          last.swap(line);
          any = true;
        }
        reader->Close();
        // A file without any line and one whose last line is empty both make the code write
        // nothing; the flag is there to tell them apart in the report.
        if (!any) fault = "reads " + shown + ", which is empty";
        else if (last.empty()) fault = "reads " + shown + ", whose last line is empty";
      } catch (const DosError& e) {
        fault = "reads " + shown + ", which cannot be read (" + e.ReportLine() + ")";
      }
    }
  }
  return answerFaults_.emplace(key, fault).first->second;
}

// An empty text and nullopt differ: the first is a known value without codes, the second a value
// that can't be known here. Number items give nullopt too, as digits can hold no code.
std::optional<std::string> ScreenChecker::BoardValue(int item) {
  const ItemRow& row = CatalogueRow(item);
  if (row.kind != KindText) return std::nullopt;
  switch (row.source) {
    case ItemSource::None: return std::string();
    case ItemSource::System:
    case ItemSource::Macro:
    case ItemSource::Prompt:
    case ItemSource::Profile:
      if (!boardLoaded_) return std::nullopt;
      return TextItemValue(ctx_, item).substr(0, kMaxText);
    default: return std::nullopt;
  }
}

// The value of rec's code is expanded once more in a screen: a code in it gives its
// own value, as it stands. What the caller then sees of codes, as sentences.
const std::vector<std::string>& ScreenChecker::Deeper(const MciRecord& rec,
                                                      const std::string& shown) {
  const std::string letters = rec.Get(MciRecord::Letters);
  // Two letters give a key from 0 up. Otherwise the item number serves, shifted below zero: item 5
  // becomes -6, which can't collide with any pair of letters.
  const int key = letters.size() == 2 ? static_cast<unsigned char>(letters[0]) << 8 |
                                            static_cast<unsigned char>(letters[1])
                                      : -1 - rec.Get(MciRecord::ItemNumber);
  const auto known = deeper_.find(key);
  if (known != deeper_.end()) return known->second;
  std::vector<std::string> found;
  // A value may hold the same code several times; one sentence is enough for it.
  auto note = [&](const std::string& sentence) {
    if (std::find(found.begin(), found.end(), sentence) == found.end()) found.push_back(sentence);
  };
  if (const std::optional<std::string> value = BoardValue(rec.Get(MciRecord::ItemNumber))) {
    // The 255-character cut: what lies past it never shows.
    struct Outer {
      ScreenChecker& self;
      const std::string& shown;
      decltype(note)& say;
      // How much of the 255 characters the expanded value has filled so far, as far as it can be
      // known.
      std::size_t used = 0;
      void Plain(char) { used = std::min(kMaxText, used + 1); }
      void Open(std::uint64_t) {}
      void Dropped(std::uint64_t, int) {}
      void Code(unsigned char c, unsigned char d, std::uint64_t) {
        // This code starts past the cut, so nothing of it reaches the caller.
        if (used >= kMaxText) return;
        const std::string inner = CodeAsWritten(UpperCodeLetter(c), UpperCodeLetter(d));
        const MciRecord* rec2 = self.Find(c, d);
        if (!rec2) {
          if ((IsAsciiLetter(c) && IsAsciiLetter(d)) || inner != CodeAsWritten(c, d))
            say("its text holds " + CodeAsWritten(c, d) +
                ", which is not defined in VEXTMCI.DAT: the caller sees " + Quoted(inner) + " (" +
                shown + " -> " + inner + ")");
          // An undefined code stays in the text as the ampersand and two letters, three
          // characters. The cap matters near the cut: from 253 the count goes to 255, not 256.
          used = std::min(kMaxText, used + 3);
          return;
        }
        const std::string binding = self.BindingFault(*rec2);
        if (!binding.empty()) {
          say("its text holds " + inner + ", and " + inner + " " + binding +
              ": it writes nothing (" + shown + " -> " + inner + ")");
          return;
        }
        const int item = rec2->Get(MciRecord::ItemNumber);
        // The length of a value from the caller is unknown, so used does not grow for it and is
        // from here on the least the text can have filled.
        if (IsCallerTyped(item)) return;
        const std::optional<std::string> value2 = self.BoardValue(item);
        if (!value2) return;
        // Just the part before the cut is looked at: with 250 characters used, a value of 20 shows
        // its first 5. The subtraction can't wrap, as used is below the limit here.
        const std::string visible = value2->substr(0, kMaxText - used);
        used += visible.size();
        // Gathers the codes at the third level, which P no longer expands. They are kept in their
        // own spelling, because that is what the caller sees.
        struct Inner {
          ScreenChecker& self;
          std::vector<std::string> codes;
          void Plain(char) {}
          void Open(std::uint64_t) {}
          void Dropped(std::uint64_t, int) {}
          void Code(unsigned char e, unsigned char f, std::uint64_t) {
            if (self.Meant(e, f)) codes.push_back(CodeAsWritten(e, f));
          }
        } deepest{self, {}};
        // A fresh scan, since the inner value starts with no code open. A code that the cut leaves
        // with one letter never completes and so is not reported.
        CodeScan scan;
        scan.Walk(visible, 0, deepest);
        for (const std::string& code : deepest.codes)
          say("its text still holds codes after the second level, which the caller sees as "
              "written: " + shown + " -> " + inner + " -> " + code);
      }
    } outer{*this, shown, note};
    CodeScan scan;
    scan.Walk(*value, 0, outer);
  }
  return deeper_.emplace(key, std::move(found)).first->second;
}

// ---- which screens ----

std::string ScreenChecker::DataFileHit(const std::optional<FileIdentity>& file) {
  // Needed for the comparison below as well: with no identity at all, a data file that doesn't
  // exist would count as equal.
  if (!file) return {};
  if (boardLoaded_) {
    std::string name;
    // Asks the rule P itself goes by, so check and run agree. The other refusals don't concern the
    // input's being a data file and give no name.
    return RefusalFor(ctx_, file, std::nullopt, false, &name) == ProcessResult::InputIsDataFile
               ? name
               : std::string();
  }
  // Without the board the host's file names are unknown, which leaves these of the add-on.
  // Identities are compared, so another spelling of the path is recognised too.
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"})
    if (IdentityOfFile(name) == file) return name;
  return {};
}

void ScreenChecker::CheckOutput(const Source& source) {
  if (source.output.empty() || source.output.find('%') != std::string::npos) return;
  const std::optional<FileIdentity> output = IdentityOfFile(source.output);
  // An output that doesn't exist yet can be neither the input nor a data file. It also means the
  // next comparison can't succeed through two missing files.
  if (!output) return;
  const std::string from = " (" + source.origin + ")";
  if (IdentityOfFile(source.input) == output) {
    Add(source.input, std::nullopt, "",
        "is also its own output" + from + ": P refuses it and writes nothing");
    return;
  }
  std::string data;
  if (boardLoaded_) {
    // The input is passed as standard input so that its missing identity does not count as a
    // missing file, and the answer turns on the output.
    if (RefusalFor(ctx_, std::nullopt, output, true, &data) != ProcessResult::OutputIsDataFile)
      data.clear();
  } else {
    data = DataFileHit(output);
  }
  if (!data.empty())
    Add(source.output, std::nullopt, "",
        "is a data file of the BBS" + from + ": P refuses to write it");
}

void ScreenChecker::CheckSources(const std::vector<Source>& sources) {
  std::set<std::string> seen;
  for (const Source& source : sources) {
    // The name is completed by the host at each call, so there is no file to open yet. It is a
    // note, not a fault, and the output is left alone as well.
    if (source.input.find('%') != std::string::npos) {
      Add(source.input, std::nullopt, "",
          "the host fills in its %-codes at each call (" + source.origin + "): not checked",
          true);
      continue;
    }
    // A screen named twice is read once; the same file by another spelling too.
    if (seen.insert(UpperCase(HostPath(source.input))).second &&
        CheckFile(source.input, source.origin))
      ++out_.screens;
    // Done even for a screen already read: several commands may share an input and write different
    // outputs.
    CheckOutput(source);
  }
}

// A pattern without a match is reported here. A plain name comes back from ExpandWildcard
// untouched, and CheckFile reports it if it is missing.
void ScreenChecker::CheckNamed(const std::vector<std::string>& names) {
  std::vector<Source> sources;
  for (const std::string& name : names) {
    const std::vector<std::string> matched = ExpandWildcard(name);
    if (matched.empty()) Add(name, std::nullopt, "", "no file matches");
    for (const std::string& file : matched) sources.push_back({file, "", ""});
  }
  CheckSources(sources);
}

// The level screens go first. A screen that a menu names too is read once, so its file findings
// carry the level as their origin.
void ScreenChecker::CheckBoard() {
  std::vector<Source> sources = LevelScreens();
  std::vector<Source> menus = MenuScreens();
  sources.insert(sources.end(), menus.begin(), menus.end());
  CheckSources(sources);
}

std::vector<ScreenChecker::Source> ScreenChecker::LevelScreens() {
  std::vector<Source> sources;
  std::optional<RecordFile> file =
      RecordFile::TryOpen("VEXTLEVS.DAT", LevelRecord::kSize, RecordFile::Access::ReadOnly);
  if (!file) {
    // A remark, not a finding: a board without levels has nothing wrong, and Faults must not count
    // it.
    out_.remarks.push_back("VEXTLEVS.DAT not found: no level screens to check.");
    return sources;
  }
  try {
    const std::int64_t count = file->RecordCount();
    for (std::int64_t n = 0; n < count; ++n) {
      LevelRecord level;
      file->Read(level.data());
      // Records follow one another without a Seek, and the first is level 1.
      const std::string number = IntToStr(static_cast<std::int32_t>(n + 1));
      const std::pair<TextField, TextField> pairs[2] = {
          {LevelRecord::MetInputFile, LevelRecord::MetOutputFile},
          {LevelRecord::NotMetInputFile, LevelRecord::NotMetOutputFile}};
      for (int k = 0; k < 2; ++k) {
        const std::string input = level.Get(pairs[k].first);
        const std::string output = level.Get(pairs[k].second);
        // An empty name, input or output, is no screen: C makes none.
        if (!NamesScreen(input, output)) continue;
        sources.push_back(
            {input, output, "level " + number + (k == 0 ? "'s met screen" : "'s not-met screen")});
      }
    }
    file->Close();
  } catch (const DosError& e) {
    // The screens gathered before the error are still returned and checked.
    out_.remarks.push_back("VEXTLEVS.DAT cannot be read (" + e.ReportLine() + ").");
  }
  return sources;
}

std::vector<ScreenChecker::Source> ScreenChecker::MenuScreens() {
  std::vector<Source> sources;
  if (!boardLoaded_) {
    out_.remarks.push_back("The host's menus were not checked: the board cannot be read.");
    return sources;
  }
  const std::string generation = ctx_.format->name;
  // The record size and offsets above hold for these generations alone. Reading another's menus
  // with them would give nonsense instead of commands.
  if (generation != "G3" && generation != "G4") {
    out_.remarks.push_back("The menus of host generation " + generation +
                           " cannot be read: their door commands were not checked.");
    return sources;
  }
  const std::string menus = ctx_.DataDirectory + "MENUS.DAT";
  std::optional<RecordFile> file =
      RecordFile::TryOpen(menus, kMenuRecord, RecordFile::Access::ReadOnly);
  if (!file) {
    out_.remarks.push_back(menus + " not found: no menu commands to check.");
    return sources;
  }
  try {
    const std::int64_t count = file->RecordCount();
    std::vector<char> rec(kMenuRecord);
    for (std::int64_t n = 0; n < count; ++n) {
      file->Read(rec.data());
      // A menu's own record holds no command. It still counts in n, so the number in the origin is
      // the record's place in the file, menus included.
      if (rec[kMenuFlag] != 0) continue;
      const std::string keys = UpperCase(RecordText(rec, kCommandKeys, 2));
      if (keys.size() != 2 || keys[0] != 'D' ||
          std::string_view("CDGPSW-3X").find(keys[1]) == std::string_view::npos)
        continue;
      std::string line = RecordText(rec, kCommandLine, 50);
      // The prefix has to go before the words are split, or the program would read as "R;VEXT.BAT"
      // and not be recognised by its first letters.
      if (line.size() >= 2 && (line[0] == 'R' || line[0] == 'r') && line[1] == ';')
        line.erase(0, 2);
      // Traced on "VEXT.BAT [JOHN DOE] P A.TXT B.TXT": i stops at 0 on the program, at 1 on
      // "[JOHN" and at 2 on "DOE]". The word at i + 1 is P, the input is at i + 2 and the output
      // at i + 3.
      const std::vector<std::string> words = UnquotedWords(SplitDosWords(line));
      // The tool's words follow its program (VEXTRIL.EXE, a batch file VEXT.BAT): a
      // name in brackets or the node's '*', the letter, then P's input and output.
      std::size_t i = 0;
      auto baseName = [](const std::string& word) {
        const std::size_t cut = word.find_last_of("\\/:");
        return UpperCase(cut == std::string::npos ? word : word.substr(cut + 1));
      };
      while (i < words.size() && baseName(words[i]).rfind("VEXT", 0) != 0) ++i;
      while (i < words.size() && words[i] != "*" && words[i][0] != '[') ++i;
      // A bracketed name may hold blanks and so span several words; i moves to the one that closes
      // the bracket. The '*' is complete by itself.
      if (i < words.size() && words[i] != "*")
        while (i < words.size() && (words[i].empty() || words[i].back() != ']')) ++i;
      // Both the letter and an input must be there. The output may be missing and then stays
      // empty, which CheckOutput passes over.
      if (i + 2 >= words.size() || UpperCase(words[i + 1]) != "P") continue;
      Source source;
      source.input = words[i + 2];
      if (i + 3 < words.size()) source.output = words[i + 3];
      source.origin = "menu command " + IntToStr(static_cast<std::int32_t>(n + 1)) +
                      " of MENUS.DAT, " + Quoted(RecordText(rec, kShortDescription, 35));
      sources.push_back(std::move(source));
    }
    file->Close();
  } catch (const DosError& e) {
    out_.remarks.push_back(menus + " cannot be read (" + e.ReportLine() + ").");
  }
  return sources;
}

// ---- the report ----

int ScreenCheck::Faults() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [](const ScreenFinding& f) { return !f.note; }));
}

// Taken as the remainder, so that faults and notes add up to the number of findings.
int ScreenCheck::Notes() const { return static_cast<int>(findings.size()) - Faults(); }

// Parts a finding lacks are left out. A full line reads "A.TXT:3:7: code &AB: note: " and then the
// sentence.
std::string ScreenCheck::Line(const ScreenFinding& f) {
  std::string line = f.file.empty() ? std::string("vextril") : f.file;
  if (f.line > 0) line += ":" + IntToStr(f.line) + ":" + IntToStr(f.column);
  line += ": ";
  if (!f.code.empty()) line += "code " + f.code + ": ";
  if (f.note) line += "note: ";
  return line + f.sentence;
}

// Gives, for example, "1 screen checked: 2 faults, 1 note." Remarks are not counted.
std::string ScreenCheck::Summary() const {
  auto count = [](int n, const char* one, const char* many) {
    return IntToStr(n) + " " + (n == 1 ? one : many);
  };
  std::string line = count(screens, "screen", "screens") + " checked: ";
  if (findings.empty()) return line + "nothing to report.";
  return line + count(Faults(), "fault", "faults") + ", " + count(Notes(), "note", "notes") + ".";
}

// An empty list of names stands for the whole board. The checker writes straight into out, which
// is why out is declared before it.
ScreenCheck CheckScreens(const SetupRecord& setup, const std::vector<std::string>& names) {
  ScreenCheck out;
  ScreenChecker checker(setup, out);
  if (names.empty())
    checker.CheckBoard();
  else
    checker.CheckNamed(names);
  return out;
}

// Returns the error line, or an empty text when setup can be used. A missing file is no error, as
// the defaults set first then stand. After a read error go by the returned text, not by what is in
// setup.
std::string ReadSetupForCheck(SetupRecord& setup) {
  setup = DefaultSetupRecord();
  int error = 0;
  std::optional<RecordFile> file = RecordFile::TryOpen("VEXTDATA.DAT", SetupRecord::kSize,
                                                       RecordFile::Access::ReadOnly, &error);
  if (!file) {
    if (error == kDosFileNotFound) return {};
    // Built just for the wording of its report line; nothing is thrown.
    return DosError(error, "Open", "VEXTDATA.DAT").ReportLine();
  }
  try {
    file->Read(setup.data());
    file->Close();
  } catch (const DosError& e) {
    return e.ReportLine();
  }
  return {};
}

// Wildcards count in the last part of the path only. A name without any is returned as it is,
// whether or not the file exists; an empty result thus means a pattern that matched nothing.
std::vector<std::string> ExpandWildcard(const std::string& pattern) {
  const std::size_t cut = pattern.find_last_of("\\/:");
  const std::string directory = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (name.find_first_of("*?") == std::string::npos) return {pattern};
  std::vector<std::string> found;
  for (const std::string& entry : ListDirectory(directory.empty() ? "." : HostPath(directory)))
    if (MatchesDosWildcard(name, entry) && IdentityOfFile(directory + entry))
      found.push_back(directory + entry);
  // Sorts without regard to case, so the report doesn't depend on the directory's order. Names
  // that differ in case alone are then ordered by their exact bytes, which keeps their order fixed
  // as well.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  return found;
}

}  // namespace vext
