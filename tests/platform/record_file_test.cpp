/*
 * Exercises RecordFile and the rename, delete and replace functions on real files in a temporary
 * directory. The tests pin down the DOS error numbers that failures carry, positions counted in
 * records, locks between separate opens of one file, and ways of putting a file in place without
 * clobbering another. Locks belong to an open rather than to a thread or process, so several tests
 * hold two or more opens of the same path at once. Parts that need fork or a raw descriptor are
 * built only away from Windows.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include "platform/native_win32.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/dos_error.h"
#include "platform/fault_injection.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class RecordFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  test::PlatformTempDir dir_;
};

// The DOS error number a call throws, or 0.
template <typename F>
int ThrownCode(F&& f) {
  // Only DosError is turned into a number. Any other exception passes through and fails the test
  // instead of looking like a DOS code.
  try {
    f();
  } catch (const DosError& e) {
    return e.code();
  }
  return 0;
}

TEST_F(RecordFileTest, OpenMissing) {
  EXPECT_EQ(ThrownCode([&] { RecordFile::Open(Path("NONE.DAT"), 4); }), 2);
  // The directory itself is missing here, which gives 3; a missing file in a directory that exists
  // gives 2.
  EXPECT_EQ(ThrownCode([&] { RecordFile::Open(Path("nodir/NONE.DAT"), 4); }), 3);
  int error = 0;
  EXPECT_FALSE(RecordFile::TryOpen(Path("NONE.DAT"), 4, RecordFile::Access::ReadOnly, &error));
  EXPECT_EQ(error, 2);
  // A directory is no file, in either access.
  EXPECT_FALSE(RecordFile::TryOpen(dir_.path(), 4, RecordFile::Access::ReadOnly, &error));
  EXPECT_EQ(error, 5);
  EXPECT_FALSE(RecordFile::TryOpen(dir_.path(), 4, RecordFile::Access::ReadWrite, &error));
  EXPECT_EQ(error, 5);
}

TEST_F(RecordFileTest, PartialRecordAndShortRead) {
  test::WriteFile(Path("TEN.DAT"), "0123456789");
  RecordFile file = RecordFile::Open(Path("TEN.DAT"), 4, RecordFile::Access::ReadOnly);
  EXPECT_EQ(file.SizeInBytes(), 10);
  // Ten bytes in records of 4 make 10 / 4 = 2 whole records; bytes 8 and 9 are left over and not
  // counted.
  EXPECT_EQ(file.RecordCount(), 2);
  char record[4];
  file.Read(record);
  file.Read(record);
  EXPECT_EQ(std::string(record, 4), "4567");
  EXPECT_EQ(file.Position(), 2);
  EXPECT_FALSE(file.Eof());  // two bytes of a partial record remain
  // Caught by hand rather than through ThrownCode because the operation and the file name are
  // checked as well as the number.
  try {
    file.Read(record);
    FAIL() << "short read accepted";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(e.operation(), "read");
    EXPECT_EQ(e.file(), Path("TEN.DAT"));
  }
  // Record 3 would start at byte 12, beyond the ten bytes, so this position is at the end although
  // record 2 was not.
  file.Seek(3);
  EXPECT_TRUE(file.Eof());
  char block[8];
  // Record 2 starts at byte 8. ReadBlock hands over the two bytes left and then reports 0, where
  // Read throws on anything short of a full record.
  file.Seek(2);
  EXPECT_EQ(file.ReadBlock(block, sizeof block), 2u);
  EXPECT_EQ(file.ReadBlock(block, sizeof block), 0u);
}

TEST_F(RecordFileTest, WriteSeekAndCreateTruncates) {
  RecordFile file = RecordFile::Create(Path("NEW.DAT"), 3);
  file.Seek(1);  // past the end is allowed
  file.Write("abc");
  // "abc" went to bytes 3 to 5 as record 1. Filling record 0 afterwards closes the gap at bytes 0
  // to 2, so the file ends up as exactly six bytes.
  file.Seek(0);
  file.Write("xyz");
  file.Sync();
  file.Close();
  // A second Close has to be harmless.
  file.Close();
  EXPECT_EQ(test::ReadFile(Path("NEW.DAT")), "xyzabc");
  RecordFile::Create(Path("NEW.DAT"), 3).Close();
  EXPECT_EQ(test::ReadFile(Path("NEW.DAT")).size(), 0u);
}

TEST_F(RecordFileTest, FailuresCarryDosNumbers) {
  test::WriteFile(Path("A.DAT"), "abcd");
  RecordFile file = RecordFile::Open(Path("A.DAT"), 2, RecordFile::Access::ReadOnly);
  EXPECT_EQ(ThrownCode([&] { file.Seek(-1); }), kDosSeekError);
  EXPECT_EQ(ThrownCode([&] { file.Write("zz"); }), 5);
  EXPECT_EQ(test::ReadFile(Path("A.DAT")), "abcd");
  file.Close();
  char buf[2];
  // Once closed, both calls give 103. The write gives it too, not the 5 it gave while the
  // read-only file was open, so being closed takes precedence over the access mode.
  EXPECT_EQ(ThrownCode([&] { file.Read(buf); }), 103);
  EXPECT_EQ(ThrownCode([&] { file.Write(buf); }), 103);
}

// Two opens of one file, as two nodes would hold it: a record lock keeps only its own
// bytes from the other open, until the holder closes.
TEST_F(RecordFileTest, RecordLocksExcludeOtherOpensOfTheirBytesOnly) {
  test::WriteFile(Path("U.DAT"), std::string(40, 'u'));
  RecordFile holder = RecordFile::Open(Path("U.DAT"), 10);
  RecordFile other = RecordFile::Open(Path("U.DAT"), 10);
  EXPECT_TRUE(holder.TryLockRecords(1));
  EXPECT_FALSE(other.TryLockRecords(1));
  // The second argument is a count: records 0 and 1 are bytes 0 to 19, which overlap the holder's
  // bytes 10 to 19. Record 0 alone does not, so the next call succeeds.
  EXPECT_FALSE(other.TryLockRecords(0, 2));
  EXPECT_TRUE(other.TryLockRecords(0));
  // Five records from record 2 are bytes 20 to 69 of a 40-byte file; locking needs no data to be
  // there.
  EXPECT_TRUE(other.TryLockRecords(2, 5));  // past the end of the file as well
  EXPECT_EQ(ThrownCode([&] { other.TryLockRecords(-1); }), kDosSeekError);
  // A third open closed meanwhile does not take the holder's lock with it.
  RecordFile::Open(Path("U.DAT"), 10).Close();
  // Traditional POSIX record locks belong to the process and are dropped when it closes any
  // descriptor of the file. With those, this attempt would succeed; it must fail while the holder
  // is open.
  RecordFile waiter = RecordFile::Open(Path("U.DAT"), 10);
  EXPECT_FALSE(waiter.TryLockRecords(1));
  holder.Close();
  // The holder's Close has released record 1, so this blocking call can return. The lock then
  // belongs to the waiter, which is why the other open is still refused.
  waiter.LockRecords(1);
  EXPECT_FALSE(other.TryLockRecords(1));
}

TEST_F(RecordFileTest, ReadOnlyFileRefusesWriteAccess) {
#ifdef _WIN32
  // Wine's ntdll exports this function and Windows' own does not, so finding it tells the two
  // apart.
  if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "wine as the Unix root ignores the read-only attribute";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
#endif
  test::WriteFile(Path("RO.DAT"), "x");
  ::chmod(Path("RO.DAT").c_str(), 0444);
  EXPECT_EQ(ThrownCode([&] { RecordFile::Open(Path("RO.DAT"), 1); }), 5);
  // Reading still works, which shows that the 5 above came from asking for write access and not
  // from the path.
  EXPECT_TRUE(RecordFile::TryOpen(Path("RO.DAT"), 1, RecordFile::Access::ReadOnly));
}

TEST_F(RecordFileTest, DeleteRenameExists) {
  test::WriteFile(Path("FROM.DAT"), "new");
  test::WriteFile(Path("TO.DAT"), "old");
  EXPECT_TRUE(FileExists(Path("FROM.DAT")));
  EXPECT_FALSE(FileExists(dir_.path()));
  // RenameFile replaces an existing target, unlike RenameFileIfAbsent below.
  RenameFile(Path("FROM.DAT"), Path("TO.DAT"));
  EXPECT_FALSE(FileExists(Path("FROM.DAT")));
  EXPECT_EQ(test::ReadFile(Path("TO.DAT")), "new");
  EXPECT_EQ(ThrownCode([&] { RenameFile(Path("FROM.DAT"), Path("X.DAT")); }), 2);
  DeleteFile(Path("TO.DAT"));
  EXPECT_FALSE(FileExists(Path("TO.DAT")));
  EXPECT_EQ(ThrownCode([&] { DeleteFile(Path("TO.DAT")); }), 2);
}

// The pair a file is created whole with: an exclusive create, and a move that never
// replaces what another process put in place first. The moved file may be open and
// locked meanwhile.
TEST_F(RecordFileTest, CreateNewAndRenameIfAbsentNeverReplace) {
  test::WriteFile(Path("TO.DAT"), "old");
  // An existing file is an expected outcome and comes back as an empty optional. Other failures
  // throw, as the missing directory at the end of this test does with 3.
  EXPECT_FALSE(RecordFile::CreateNew(Path("TO.DAT"), 1));
  EXPECT_EQ(test::ReadFile(Path("TO.DAT")), "old");

  std::optional<RecordFile> temp = RecordFile::CreateNew(Path("TEMP.000"), 3);
  ASSERT_TRUE(temp);
  // The lock and the open handle stay in use across both moves, because a writer keeps its
  // temporary locked until the finished file has its final name.
  temp->LockExclusive();
  temp->Write("new");
  EXPECT_FALSE(RenameFileIfAbsent(Path("TEMP.000"), Path("TO.DAT")));
  EXPECT_EQ(test::ReadFile(Path("TO.DAT")), "old");
  EXPECT_TRUE(FileExists(Path("TEMP.000")));
  EXPECT_TRUE(RenameFileIfAbsent(Path("TEMP.000"), Path("NEW.DAT")));
  temp->Close();
  EXPECT_FALSE(FileExists(Path("TEMP.000")));
  EXPECT_EQ(test::ReadFile(Path("NEW.DAT")), "new");
  // False is kept for a target that is already taken; a missing source throws instead.
  EXPECT_EQ(ThrownCode([&] { RenameFileIfAbsent(Path("TEMP.000"), Path("X.DAT")); }), 2);
  EXPECT_EQ(ThrownCode([&] { RecordFile::CreateNew(Path("NO/WHERE.DAT"), 1); }), 3);
}

TEST_F(RecordFileTest, ReplaceThroughTemporaryKeepsTheFirstErrorAndNoTemporary) {
  test::WriteFile(Path("DATA.DAT"), "old");
  // The callback only fills the temporary. Putting it in the target's place and removing the
  // temporary name are left to ReplaceThroughTemporary.
  ReplaceThroughTemporary(Path("DATA.DAT"), Path("DATA.!!!"), 1,
                          [](RecordFile& temp) { temp.WriteBlock("new", 3); });
  EXPECT_EQ(test::ReadFile(Path("DATA.DAT")), "new");
  EXPECT_FALSE(FileExists(Path("DATA.!!!")));
#ifndef _WIN32
  // The filler fails, and closing the temporary after it fails as well.
  std::string thrown;
  try {
    ReplaceThroughTemporary(Path("DATA.DAT"), Path("DATA.!!!"), 1, [](RecordFile& temp) {
      temp.WriteBlock("newer", 5);
      ::close(temp.NativeHandle());
      throw DosError(kDosDiskWriteError, "write", "DATA.!!!");
    });
  } catch (const DosError& e) {
    thrown = e.ReportLine();
  }
  // The whole report line is compared, so the number, operation and name must all come from the
  // filler's error and not from the failed close that follows it.
  EXPECT_EQ(thrown, DosError(kDosDiskWriteError, "write", "DATA.!!!").ReportLine());
  EXPECT_EQ(test::ReadFile(Path("DATA.DAT")), "new");
  EXPECT_FALSE(FileExists(Path("DATA.!!!")));

  // After the temporary's sync and the rename comes the directory's: its failure is
  // reported, with the new file in place.
  ArmFault(FaultOp::Sync, 2, EIO);
  // The fault is set for the second sync: the temporary's passes and the directory's fails. By
  // then the rename is done, so the caller gets an error even though the new contents are in
  // place.
  const int code = ThrownCode([&] {
    ReplaceThroughTemporary(Path("DATA.DAT"), Path("DATA.!!!"), 1,
                            [](RecordFile& temp) { temp.WriteBlock("newest", 6); });
  });
  // Armed faults are not tied to the fixture, so they are cleared here before other tests sync
  // files.
  DisarmFaults();
  EXPECT_EQ(code, DosCodeFromErrno(EIO));
  EXPECT_EQ(test::ReadFile(Path("DATA.DAT")), "newest");
  EXPECT_FALSE(FileExists(Path("DATA.!!!")));
#endif
}

TEST_F(RecordFileTest, LockBlocksAnotherOpenUntilReleased) {
  test::WriteFile(Path("LOCK.DAT"), "");
  RecordFile holder = RecordFile::Open(Path("LOCK.DAT"), 1);
  holder.LockExclusive();
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    // The thread needs its own open, since the lock is held between opens; sharing the holder's
    // object would test nothing.
    RecordFile second = RecordFile::Open(Path("LOCK.DAT"), 1);
    second.LockExclusive();
    acquired = true;
  });
  // Gives the thread time to reach its lock call. On a slow machine the check below still passes,
  // so the delay can hide a broken lock but cannot fail a working one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(acquired);
  // Closing must come before the join: the thread waits for this lock, and joining first would
  // hang.
  holder.Close();
  other.join();
  EXPECT_TRUE(acquired);
}

#ifndef _WIN32  // Windows: tests/platform/files_win32_test.cpp
// Processes that append under the lock (find the end, write there) all land.
TEST_F(RecordFileTest, LockedAppendsFromManyProcessesAllLand) {
  const std::string name = Path("SHORTMSG.DAT");
  test::WriteFile(name, "");
  constexpr int kProcesses = 6;
  constexpr int kAppends = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child reports through its exit status and leaves by _exit. An ordinary return would
      // run the fixture's destructor in the child and delete the directory the other processes are
      // still using.
      int status = 0;
      try {
        for (int i = 0; i < kAppends; ++i) {
          RecordFile file = RecordFile::Open(name, 8);
          file.LockExclusive();
          // The count is taken after the lock. Two processes that both counted 5 records before
          // locking would both write record 5, and one append would be lost.
          file.Seek(file.RecordCount());
          char record[8];
          // One digit, a colon, five digits and the terminating NUL fill the 8 bytes of a record
          // exactly.
          std::snprintf(record, sizeof record, "%d:%05d", p, i);
          file.Write(record);
          file.Close();
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 6 processes times 40 appends times 8 bytes is 1920; an append written over another would leave
  // the file shorter.
  EXPECT_EQ(test::ReadFile(name).size(), std::size_t{kProcesses * kAppends * 8});
}
#endif

}  // namespace
}  // namespace vext
