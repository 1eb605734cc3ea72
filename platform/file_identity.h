// Whether names and standard streams denote one file: by device and file number, so
// another spelling of a name, a link, or a redirection of a stream all count.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vext {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file that dosName (through HostPath) names; nullopt
// when there is none (missing, a directory, a device, a pipe).
std::optional<FileIdentity> IdentityOfFile(const std::string& dosName);
// The same for an open stream, and for standard input and standard output.
std::optional<FileIdentity> IdentityOfStream(std::FILE* stream);
std::optional<FileIdentity> IdentityOfStandardInput();
std::optional<FileIdentity> IdentityOfStandardOutput();

}  // namespace vext
