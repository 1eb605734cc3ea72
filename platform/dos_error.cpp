/*
 * Turns errno values into DOS error numbers by searching one table, and builds the exception that
 * carries such a number. Failed reads use the same table and then correct its answer, so reads and
 * other operations share one mapping. The report text is formatted once, when the exception is
 * constructed, and kept as its message.
 */
#include "platform/dos_error.h"

#include <cerrno>
#include <utility>

namespace vext {

namespace {

struct ErrnoToDos {
  int err;
  int dos;
};

// Anything not listed (EINVAL, EEXIST, EXDEV, ...) is reported as access denied, the
// answer DOS gives for most refusals.
constexpr ErrnoToDos kErrnoTable[] = {
    {ENOENT, kDosFileNotFound},       {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound}, {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles},   {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},       {EPERM, kDosAccessDenied},
    {EROFS, kDosAccessDenied},        {EISDIR, kDosAccessDenied},
    {EBUSY, kDosAccessDenied},        {ETXTBSY, kDosAccessDenied},
    {ENOSPC, kDosDiskWriteError},     {EIO, kDosDiskWriteError},
    {EFBIG, kDosDiskWriteError},      {EDQUOT, kDosDiskWriteError},
    {EBADF, kDosFileNotOpen},
};

constexpr int kDefaultDosCode = kDosAccessDenied;

std::string FormatReport(int code, const std::string& operation, const std::string& file) {
  return "Runtime error " + std::to_string(code) + ": " + operation + " (" + file + ")";
}

}  // namespace

int DosCodeFromErrno(int err) {
  for (const auto& entry : kErrnoTable) {
    if (entry.err == err) return entry.dos;
  }
  return kDefaultDosCode;
}

int DosCodeForReadErrno(int err) {
  const int code = DosCodeFromErrno(err);
  // EIO is 101 in the table and becomes 100 here; ENOENT gives 2 and passes through unchanged.
  return code == kDosDiskWriteError ? kDosDiskReadError : code;
}

// The base class is initialised before the members, so the report is formatted while operation and
// file still hold their text; only then are they moved from.
DosError::DosError(int code, std::string operation, std::string file)
    : std::runtime_error(FormatReport(code, operation, file)),
      code_(code),
      operation_(std::move(operation)),
      file_(std::move(file)) {}

std::string DosError::ReportLine() const { return what(); }

}  // namespace vext
