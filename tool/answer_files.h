// Where the answer files of a run lie, worked out once: the MISC directory is found
// and listed at most once per run, and every base name is remembered after its first
// code (its file was then read and deleted, or was not there), so later codes for it
// cost nothing and find no file, as they would on disk.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vext {

class AnswerFiles {
 public:
  // The host path of miscDirectory + baseName + ".ASW" (the name matched without
  // regard to case), or nullopt when there is no such file or baseName was claimed
  // before. Either way baseName counts as claimed from now on.
  std::optional<std::string> Claim(const std::string& miscDirectory, std::string_view baseName);
  // How many claims found a file so far: a value that read one cannot be reused.
  int FilesFound() const { return filesFound_; }
  // A run that only shows what a caller would get reads answer files and deletes none.
  void KeepFiles() { keepFiles_ = true; }
  bool KeepsFiles() const { return keepFiles_; }

 private:
  void Locate(const std::string& miscDirectory);

  bool located_ = false;
  std::string miscDirectory_;  // the DOS prefix the rest was worked out for
  std::string hostDirectory_;  // its directory part, as a host path ending in '/'
  std::string namePrefix_;     // what the prefix holds after its last separator
  static constexpr std::size_t kClaimsBeforeListing = 16;
  bool listed_ = false;
  std::unordered_set<std::string> exactNames_;
  std::unordered_map<std::string, std::string> byUpperName_;  // first of each case variant
  std::set<std::string> claimed_;  // upper-cased base names
  int filesFound_ = 0;
  bool keepFiles_ = false;
};

}  // namespace vext
