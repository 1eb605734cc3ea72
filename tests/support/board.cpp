/*
 * Sets up a throwaway board on disk and runs the tool against it inside the test process. The Add
 * functions collect records in memory, Write() turns them into files and enters the add-on
 * directory, and Run() keeps the console output for the Output queries. ReadUser(), ReadIndex()
 * and Snapshot() go to disk, so they show what a run left there, not the records in memory.
 * VEXT_DRIVE_C and the current directory belong to the whole process, so boards that overlap must
 * be destroyed in reverse order of creation.
 */
#include "tests/support/board.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/strings.h"
#include "platform/console.h"
#include "tests/support/portable.h"
#include "tool/vextril.h"

namespace vext::test {

namespace fs = std::filesystem;

// ---- Files and directories ----

TempDir::TempDir() : path_(MakeTempDir("vext-test")) {}

// The error_code overload keeps a failed removal from throwing, since an exception leaving a
// destructor ends the process.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

ScopedChdir::ScopedChdir(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

// A missing file and an empty one give the same result; PathExists() tells them apart.
Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFileText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

std::string ReadFileText(const std::string& path) {
  Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool PathExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

namespace {

template <typename Record>
Bytes OneRecord(const Record& r) {
  return Bytes(r.bytes.begin(), r.bytes.end());
}

}  // namespace

MciRecord MciEntry(const std::string& letters, std::int16_t item, const std::string& baseName) {
  MciRecord rec;
  rec.Set(MciRecord::Letters, letters);
  rec.Set(MciRecord::ItemNumber, item);
  rec.Set(MciRecord::FileBaseName, baseName);
  return rec;
}

UserIndexRecord IndexEntry(const std::string& name, std::int16_t userNum, std::int16_t left,
                           std::int16_t right) {
  UserIndexRecord entry;
  entry.Set(UserIndexRecord::IdxName, name);
  entry.Set(UserIndexRecord::IdxUserNum, userNum);
  entry.Set(UserIndexRecord::IdxLeft, left);
  entry.Set(UserIndexRecord::IdxRight, right);
  return entry;
}

// ---- Board ----

Board::Board() {
  for (const std::string& dir : {AddonDir(), MainDir(), DataDir(), MiscDir()})
    fs::create_directories(dir);

  const char* drive = std::getenv("VEXT_DRIVE_C");
  hadDrive_ = drive != nullptr;
  // getenv's pointer may go stale once the variable changes, so the value is copied before
  // SetEnv(). hadDrive_ keeps an unset variable apart from an empty one.
  if (drive) previousDrive_ = drive;
  SetEnv("VEXT_DRIVE_C", Root().c_str());

  setup_ = DefaultSetupRecord();
  setup_.Set(SetupRecord::BbsMainDir, DosMainDir());

  system_.Set(SystemRecord::DataDirectory, DosDataDir());
  system_.Set(SystemRecord::MiscDirectory, DosMiscDir());
  system_.Set(SystemRecord::MenuDirectory, "C:\\RG\\MENU\\");
  system_.Set(SystemRecord::BbsName, "Test Board");
  system_.Set(SystemRecord::SysOpsName, "The Sysop");
}

// This body runs before root_ is destroyed, so the process steps out of the add-on directory
// before the tree is removed; some systems refuse to delete a current directory. previousDir_ is
// empty when Write() never got as far as changing directory.
Board::~Board() {
  if (!previousDir_.empty()) {
    std::error_code ignored;
    fs::current_path(previousDir_, ignored);
  }
  SetEnv("VEXT_DRIVE_C", hadDrive_ ? previousDrive_.c_str() : nullptr);
}

// change runs after both names are set and so may replace them; BuildIndex() reads the stored
// record and follows such a change.
Board& Board::AddUser(const std::string& handle, const std::string& realName,
                      const std::function<void(UserRecord&)>& change) {
  UserRecord user;
  user.Set(UserRecord::Handle, handle);
  user.Set(UserRecord::RealName, realName);
  if (change) change(user);
  users_.push_back(user);
  return *this;
}

// Keeps mcis_ sorted and free of duplicates: the scan stops at the first code not below the new
// one, which is replaced if equal and otherwise pushed back. Adding "zz", "ab" and "ABC" leaves AB
// and ZZ, with AB holding the values of the last call, because codes are cut to two characters and
// upper-cased first.
Board& Board::AddMci(const std::string& letters, std::int16_t item, const std::string& baseName) {
  std::string code = UpperCase(letters.substr(0, 2));
  MciRecord rec = MciEntry(code, item, baseName);
  auto at = mcis_.begin();
  while (at != mcis_.end() && at->Get(MciRecord::Letters) < code) ++at;
  if (at != mcis_.end() && at->Get(MciRecord::Letters) == code)
    *at = rec;
  else
    mcis_.insert(at, rec);
  return *this;
}

Board& Board::AddLevel(const LevelRecord& level) {
  levels_.push_back(level);
  return *this;
}

Board& Board::WithShortMessages(bool present) {
  shortMessages_ = present;
  return *this;
}

std::vector<UserIndexRecord> Board::BuildIndex() const {
  std::vector<UserIndexRecord> index;
  for (std::size_t n = 0; n < users_.size(); ++n) {
    auto number = static_cast<std::int16_t>(n);
    // Sysop / John Smith followed by Zed without a real name makes three inserts: SYSOP 0, JOHN
    // SMITH 0, ZED 1.
    InsertIndexName(index, UpperCase(users_[n].Get(UserRecord::Handle)), number);
    std::string real = users_[n].Get(UserRecord::RealName);
    if (!real.empty()) InsertIndexName(index, UpperCase(real), number);
  }
  return index;
}

void Board::Write() {
  // Both counts are taken from the lists at each call and replace what a test put in Setup(); a
  // deliberately wrong count has to be patched into VEXTDATA.DAT afterwards.
  setup_.Set(SetupRecord::MciCount, static_cast<std::int16_t>(mcis_.size()));
  setup_.Set(SetupRecord::LevelCount, static_cast<std::int16_t>(levels_.size()));

  WriteFileBytes(MainDir() + "/RENEGADE.DAT", OneRecord(system_));
  WriteFileBytes(DataDir() + "/STRING.DAT", OneRecord(prompts_));
  WriteFileBytes(DataDir() + "/USERS.DAT", RecordBytes(users_));
  WriteFileBytes(DataDir() + "/USERS.IDX", RecordBytes(BuildIndex()));
  // An existing file stays as it is, so its contents survive a second Write().
  // WithShortMessages(false) only skips the creation; it deletes nothing.
  if (shortMessages_ && !PathExists(DataDir() + "/SHORTMSG.DAT"))
    WriteFileBytes(DataDir() + "/SHORTMSG.DAT", {});
  WriteFileBytes(AddonDir() + "/VEXTDATA.DAT", OneRecord(setup_));
  WriteFileBytes(AddonDir() + "/VEXTMCI.DAT", RecordBytes(mcis_));
  WriteFileBytes(AddonDir() + "/VEXTLEVS.DAT", RecordBytes(levels_));

  // Only the first call may save the directory: on a second one the current directory is normally
  // the add-on's own, and the destructor would return to a place about to be deleted.
  if (!written_) previousDir_ = fs::current_path().string();
  fs::current_path(AddonDir());
  written_ = true;
}

// Records changed after Write() reach the disk only through another Write(), which also replaces
// the user files with the users in memory and so drops what earlier runs did to them.
int Board::Run(const std::vector<std::string>& words) {
  if (!written_) Write();
  Console console = Console::Capturing();
  int code = RunVextril(words, console);
  output_ = console.Text();
  rows_ = console.Rows();
  return code;
}

std::vector<std::string> Board::OutputLines() const {
  std::vector<std::string> lines;
  if (output_.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = output_.find('\n', start);
    if (end == std::string::npos) {
      // Text ending in '\n' gives no extra empty row: "a\nb" and "a\nb\n" both give a, b, while
      // "a\n\nb" keeps its empty middle row.
      if (start < output_.size()) lines.push_back(output_.substr(start));
      break;
    }
    lines.push_back(output_.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Board::LinesAfterBanner() const {
  std::vector<std::string> lines = OutputLines();
  constexpr std::size_t kBannerRows = 11;
  // Goes by the number of rows, not their content: 13 rows give the last 2, and 11 or fewer give
  // none.
  if (lines.size() <= kBannerRows) return {};
  return std::vector<std::string>(lines.begin() + kBannerRows, lines.end());
}

std::string Board::Root() const { return root_.path(); }
std::string Board::AddonDir() const { return Root() + "/ADDON"; }
std::string Board::MainDir() const { return Root() + "/RG"; }
std::string Board::DataDir() const { return Root() + "/RG/DATA"; }
std::string Board::MiscDir() const { return Root() + "/RG/MISC"; }

UserRecord Board::ReadUser(int number) const {
  Bytes all = UsersFile();
  UserRecord user;
  std::size_t start = static_cast<std::size_t>(number) * UserRecord::kSize;
  // The whole record must lie inside the file, so a cut-off last record throws just like a missing
  // one.
  if (number < 0 || start + UserRecord::kSize > all.size())
    throw std::out_of_range("no user record " + std::to_string(number) + " in USERS.DAT");
  std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(start), UserRecord::kSize, user.bytes.begin());
  return user;
}

std::vector<UserIndexRecord> Board::ReadIndex() const {
  Bytes all = FileIn(DataDir(), "USERS.IDX");
  // The division drops an incomplete record at the end, and a missing file gives an empty index.
  std::vector<UserIndexRecord> index(all.size() / UserIndexRecord::kSize);
  for (std::size_t i = 0; i < index.size(); ++i)
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(i * UserIndexRecord::kSize),
                UserIndexRecord::kSize, index[i].bytes.begin());
  return index;
}

// Goes through the records in file order, not along the tree links, so an entry is found even when
// no link leads to it. Of several equal names the first counts.
int Board::IndexPositionOf(const std::string& name) const {
  std::string wanted = UpperCase(name);
  std::vector<UserIndexRecord> index = ReadIndex();
  for (std::size_t i = 0; i < index.size(); ++i)
    if (index[i].Get(UserIndexRecord::IdxName) == wanted) return static_cast<int>(i);
  return -1;
}

Bytes Board::UsersFile() const { return FileIn(DataDir(), "USERS.DAT"); }

Bytes Board::FileIn(const std::string& nativeDir, const std::string& name) const {
  return ReadFileBytes(nativeDir + "/" + name);
}

std::map<std::string, Bytes> Board::Snapshot() const {
  std::map<std::string, Bytes> files;
  // Directories themselves are not listed, so a new empty one does not show up. Keys use forward
  // slashes on both platforms, such as RG/DATA/USERS.DAT.
  for (const auto& entry : fs::recursive_directory_iterator(Root()))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), Root()).generic_string()] = ReadFileBytes(entry.path().string());
  return files;
}

}  // namespace vext::test
