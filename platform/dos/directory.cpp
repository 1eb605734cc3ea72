// Directories through DOS: the current drive and directory, find first and next for
// listings, and the attributes for whether a name exists.
#include "platform/directory.h"

#include <cctype>
#include <cstring>

#include "platform/dos/base_path.h"
#include "platform/dos/dos_call.h"
#include "platform/dos_path.h"
#include "platform/drive_names.h"

namespace vext {

namespace {

using dos::Registers;

bool Exists(const std::string& path) {
  if (path.empty() || !dos::PutName(path.data(), path.size())) return false;
  Registers r;
  r.eax = 0x4300;
  r.ds = dos::TransferSegment();
  return dos::Dos(r) == 0;
}

// Where a directory's name ends and a file name may follow.
std::string WithSeparator(const std::string& dir) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') return dir;
  return dir + "\\";
}

}  // namespace

std::string CurrentDirectory() {
  Registers r;
  r.eax = 0x1900;
  dos::Dos(r);
  const char drive = static_cast<char>('A' + (r.eax & 0xFF));
  Registers q;
  q.eax = 0x4700;
  q.edx = 0;  // the current drive
  q.ds = dos::TransferSegment();
  q.esi = 0;
  if (dos::Dos(q) != 0) return ".";
  const auto* text = reinterpret_cast<const char*>(dos::Transfer());
  return std::string(1, drive) + ":\\" + std::string(text, strnlen(text, 64));
}

bool ChangeDirectory(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  std::string path = HostPath(dosPath);
  if (path.empty()) return false;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    const int drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
    Registers r;
    r.eax = 0x0E00;
    r.edx = static_cast<std::uint32_t>(drive);
    dos::Dos(r);
    Registers check;
    check.eax = 0x1900;
    dos::Dos(check);
    if (static_cast<int>(check.eax & 0xFF) != drive) return false;
    path.erase(0, 2);
    if (path.empty()) return true;
  }
  // DOS refuses a trailing backslash but on the root.
  if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (!dos::PutName(path.data(), path.size())) return false;
  Registers r;
  r.eax = 0x3B00;
  r.ds = dos::TransferSegment();
  return dos::Dos(r) == 0;
}

bool DirectoryHasFile(const std::string& dosDirectory, const std::string& fileName) {
  if (fileName.empty() || fileName.find_first_of("*?") != std::string::npos) return false;
  return Exists(WithSeparator(dosDirectory.empty() ? std::string() : HostPath(dosDirectory)) +
                fileName);
}

// Host paths come from HostPath, or are relative: those lead where HostPath's do.
bool HostPathExists(const std::string& hostPath) {
  return Exists(InDirectory(hostPath, dos::BaseDirectory()));
}

std::vector<std::string> ListDirectory(const std::string& hostDirectory) {
  std::vector<std::string> names;
  // The pattern at the buffer's start, the disk transfer area after it.
  constexpr std::size_t kDta = 256;
  const std::string pattern = InDirectory(
      WithSeparator(hostDirectory == "." ? "" : hostDirectory) + "*.*", dos::BaseDirectory());
  if (!dos::PutName(pattern.data(), pattern.size())) return names;
  Registers dta;
  dta.eax = 0x1A00;
  dta.ds = dos::TransferSegment();
  dta.edx = kDta;
  dos::Dos(dta);
  Registers r;
  r.eax = 0x4E00;
  r.ecx = 0x37;  // read-only, hidden, system, directories and archive: every entry
  r.ds = dos::TransferSegment();
  for (int code = dos::Dos(r); code == 0;) {
    const auto* name = reinterpret_cast<const char*>(dos::Transfer() + kDta + 0x1E);
    const std::string entry(name, strnlen(name, 13));
    if (entry != "." && entry != "..") names.push_back(entry);
    Registers next;
    next.eax = 0x4F00;
    code = dos::Dos(next);
  }
  return names;
}

char PathListSeparator() { return ';'; }

}  // namespace vext
