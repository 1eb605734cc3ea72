#include "tool/answer_files.h"

#include "core/strings.h"
#include "platform/directory.h"
#include "platform/dos_path.h"

namespace vext {

// The MISC string is a prefix ("C:\RG\MISC\"): the part up to its last separator is
// the directory, anything after it begins the file's name.
void AnswerFiles::Locate(const std::string& miscDirectory) {
  located_ = true;
  listed_ = false;
  exactNames_.clear();
  byUpperName_.clear();
  miscDirectory_ = miscDirectory;
  const std::size_t cut = miscDirectory.find_last_of("\\/:");
  const std::string directory =
      cut == std::string::npos ? std::string() : miscDirectory.substr(0, cut + 1);
  namePrefix_ = cut == std::string::npos ? miscDirectory : miscDirectory.substr(cut + 1);
  if (miscDirectory.find('\0') != std::string::npos) {
    hostDirectory_.clear();
    namePrefix_.clear();
    listed_ = true;  // names no file at all
    return;
  }
  hostDirectory_ = directory.empty() ? std::string() : HostPath(directory);
  if (!hostDirectory_.empty() && hostDirectory_.back() != '/') hostDirectory_ += '/';
}

std::optional<std::string> AnswerFiles::Claim(const std::string& miscDirectory,
                                              std::string_view baseName) {
  if (!located_ || miscDirectory != miscDirectory_) Locate(miscDirectory);
  const std::string fileName = namePrefix_ + std::string(baseName) + ".ASW";
  if (!claimed_.insert(UpperCase(baseName)).second) return std::nullopt;
  if (miscDirectory.find('\0') != std::string::npos) return std::nullopt;
  // The first few names are looked for one by one; a screen with more answer codes
  // than that pays for one listing of the directory instead.
  if (claimed_.size() <= kClaimsBeforeListing) {
    const std::string exact = hostDirectory_ + fileName;
    if (HostPathExists(exact)) {
      ++filesFound_;
      return exact;
    }
  }
  if (!listed_) {
    listed_ = true;
    for (std::string& name : ListDirectory(hostDirectory_.empty() ? "." : hostDirectory_)) {
      std::string key = UpperCase(name);
      exactNames_.insert(name);
      byUpperName_.emplace(std::move(key), std::move(name));
    }
  }
  if (exactNames_.count(fileName)) {
    ++filesFound_;
    return hostDirectory_ + fileName;
  }
  const auto found = byUpperName_.find(UpperCase(fileName));
  if (found == byUpperName_.end()) return std::nullopt;
  ++filesFound_;
  return hostDirectory_ + found->second;
}

}  // namespace vext
