// DOS has no file numbers: a file is told by its true name (int 21h 60h), which
// undoes relative names, "." and "..", SUBST and JOIN. An open stream has no name that
// DOS will tell, so it has no identity.
#include "platform/file_identity.h"

#include <cstring>

#include "platform/dos/dos_call.h"
#include "platform/dos_path.h"

namespace vext {

namespace {

constexpr std::size_t kTrueNameAt = 256;

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  if (path.empty() || !dos::PutName(path.data(), path.size())) return std::nullopt;
  dos::Registers a;
  a.eax = 0x4300;
  a.ds = dos::TransferSegment();
  if (dos::Dos(a) != 0 || (a.ecx & 0x10) != 0) return std::nullopt;
  dos::Registers r;
  r.eax = 0x6000;
  r.ds = r.es = dos::TransferSegment();
  r.esi = 0;
  r.edi = kTrueNameAt;
  if (dos::Dos(r) != 0) return std::nullopt;
  const auto* name = reinterpret_cast<const unsigned char*>(dos::Transfer() + kTrueNameAt);
  // FNV-1a of the true name, which DOS gives in capitals.
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < 128 && name[i] != 0; ++i) {
    hash ^= name[i];
    hash *= 1099511628211ull;
  }
  return FileIdentity{name[0], hash};
}

std::optional<FileIdentity> IdentityOfStream(std::FILE*) { return std::nullopt; }
std::optional<FileIdentity> IdentityOfStandardInput() { return std::nullopt; }
std::optional<FileIdentity> IdentityOfStandardOutput() { return std::nullopt; }

}  // namespace vext
