// The system calls under RecordFile and TextReader, one file per platform
// (the record_file.cpp of posix/, win32/ and dos/); the logic over
// them (whole reads and writes, undoing a torn write, the report lines) is the same
// everywhere and lives in record_file_common.cpp and text_file_common.cpp. A failure
// gives the DOS error number and the words its report line adds to the operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vext::native {

struct Failure {
  int code = 0;
  std::string detail;   // appended to the operation, e.g. ", the file is in use by ..."
  bool exists = false;  // CreateNew: a file of that name is there
};

enum class OpenMode { ReadWrite, ReadOnly, CreateTruncate, CreateNew };

// The descriptor of dosName (through HostPath), or -1. ReadOnly refuses a directory
// with access denied, as DOS does.
int Open(const std::string& dosName, OpenMode mode, Failure& failure);
void CloseQuietly(int fd) noexcept;
bool Close(int fd, Failure& failure);
// Size of the open file in bytes, or -1.
std::int64_t Size(int fd, Failure& failure);
// The size where fd is a regular file on a disk; -1 for a device or pipe.
std::int64_t DiskFileSize(int fd);
// One transfer of at most count bytes at offset (offset < 0: at the file's own
// position, for text files and streams): the bytes moved, 0 at the end of the file
// (read) or on a full disk (write), -1 on failure.
std::int64_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    Failure& failure);
std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     Failure& failure);
// Best effort, for taking back a torn write.
void Truncate(int fd, std::int64_t size) noexcept;
bool LockWhole(int fd, Failure& failure);
enum class LockResult { Locked, Busy, Failed };
LockResult LockRange(int fd, std::int64_t start, std::int64_t length, bool wait,
                     Failure& failure);
// A pipe or device has nothing to flush: that is no failure.
bool Sync(int fd, Failure& failure);

}  // namespace vext::native
