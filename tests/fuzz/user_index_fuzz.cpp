// The USERS.IDX walk and command D over arbitrary index bytes: loops, links past the
// end or negative, partial records, deleted marks. Lookup alone (command M) changes
// nothing; D changes only the deleted byte of index entries and the status flags of
// one user record, and never a file's size.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/index_record.h"
#include "core/user_record.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"

using namespace vext;

namespace {

// Picked by the first input byte modulo 7, so byte 9 gives 9 % 7 = 2, "ZED". The empty name is in
// the list on purpose: it reaches the commands as "[]".
const char* const kNames[] = {"SYSOP", "JOHN SMITH", "ZED", "ANN LEE", "MAX", "", "A"};

// Builds the board on disk and keeps the bytes of USERS.DAT as first written. Command D alters
// that file, so every input starts by writing these bytes back.
struct Fixture {
  test::Board board;
  test::Bytes users;
  std::string idxPath, usersPath;
  Fixture() {
    board.AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee").AddUser("Max", "");
    board.Write();
    usersPath = board.DataDir() + "/USERS.DAT";
    idxPath = board.DataDir() + "/USERS.IDX";
    users = test::ReadFileBytes(usersPath);
  }
};

// Built on the first call and shared by all later inputs, so nothing one input leaves on disk may
// be relied on by the next.
Fixture& The() {
  static std::unique_ptr<Fixture> f = std::make_unique<Fixture>();
  return *f;
}

// Record numbers whose bytes differ, outside the bytes that may change.
std::vector<std::size_t> ChangedRecords(const test::Bytes& before, const test::Bytes& after,
                                        std::size_t recordSize, std::size_t mayFrom,
                                        std::size_t mayTo) {
  std::vector<std::size_t> changed;
  // Stops at the shorter of the two, so a change of size goes unseen here; callers compare the
  // sizes first.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    const std::size_t record = i / recordSize, at = i % recordSize;
    fuzz::Check(at >= mayFrom && at < mayTo, "byte " + std::to_string(i) + " changed");
    // Offsets rise, so bytes of one record come together and a look at the last entry is enough to
    // list each record once.
    if (changed.empty() || changed.back() != record) changed.push_back(record);
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = The();
  if (size == 0) return 0;
  std::string name;
  std::size_t at = 1;
  // Bytes 0 to 199 choose a listed name; 200 to 255 ask for a name of 0 to 55 bytes taken from the
  // input. With 203 the next three bytes are the name, or fewer if the input ends first, and the
  // index starts after them.
  if (data[0] < 200) {
    name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  } else {
    const std::size_t length = data[0] - 200u;
    for (; at < size && name.size() < length; ++at) name.push_back(static_cast<char>(data[at]));
  }
  // The loop never moves past size, so this range is valid and may be empty, which gives an index
  // file of no bytes.
  const test::Bytes index(data + at, data + size);
  test::WriteFileBytes(f.usersPath, f.users);
  test::WriteFileBytes(f.idxPath, index);

  const int lookup = f.board.Run({"[" + name + "]", "M", "NONVERBOSE"});
  fuzz::Check(fuzz::KnownExitCode(lookup), "lookup exit code " + std::to_string(lookup));
  // Both files must still be as written, which also means that D below starts from the same bytes
  // the lookup saw.
  fuzz::Check(test::ReadFileBytes(f.usersPath) == f.users, "lookup changed USERS.DAT");
  fuzz::Check(test::ReadFileBytes(f.idxPath) == index, "lookup changed USERS.IDX");

  const int deletion = f.board.Run({"[" + name + "]", "D", "NONVERBOSE"});
  fuzz::Check(fuzz::KnownExitCode(deletion), "D exit code " + std::to_string(deletion));
  const test::Bytes usersAfter = test::ReadFileBytes(f.usersPath);
  const test::Bytes indexAfter = test::ReadFileBytes(f.idxPath);
  fuzz::Check(usersAfter.size() == f.users.size(), "D changed the size of USERS.DAT");
  fuzz::Check(indexAfter.size() == index.size(), "D changed the size of USERS.IDX");
  const std::size_t flags = UserRecord::StatusFlags.offset;
  // The two bytes of the status flags are the one range that may differ, in at most one user
  // record.
  const auto users = ChangedRecords(f.users, usersAfter, UserRecord::kSize, flags, flags + 2);
  fuzz::Check(users.size() <= 1, "D changed more than one user");
  const std::size_t mark = UserIndexRecord::IdxDeleted.offset;
  const auto entries = ChangedRecords(index, indexAfter, UserIndexRecord::kSize, mark, mark + 1);
  fuzz::Check(entries.size() <= 2, "D marked more than two index entries");
  // Any exit code but 0 from the lookup means that D must leave USERS.DAT as it was, flags
  // included.
  if (lookup != 0) fuzz::Check(usersAfter == f.users, "D changed a user the lookup did not find");
  return 0;
}
