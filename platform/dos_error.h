// Failures of the DOS stand-in. Every failed file operation carries the DOS error
// number the original platform would have reported; main() prints the run-time
// error line and exits with that number.
#pragma once

#include <stdexcept>
#include <string>

namespace vext {

// DOS error numbers used by the system.
enum DosErrorCode : int {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosSeekError = 25,  // a seek to a negative position
  kDosReadPastEnd = 100,  // also the disk read error
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
};

// Maps an errno value to the DOS error number (one table, in dos_error.cpp).
int DosCodeFromErrno(int err);
// The same for a failed read: a device error is the disk read error (100), not the
// write error that the table gives.
int DosCodeForReadErrno(int err);

// A run-time I/O error: "Runtime error N: <operation> (<file>)".
class DosError : public std::runtime_error {
 public:
  DosError(int code, std::string operation, std::string file);
  int code() const { return code_; }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  // The full report line, without line end.
  std::string ReportLine() const;

 private:
  int code_;
  std::string operation_;
  std::string file_;
};

}  // namespace vext
