// Helpers shared by the platform tests: a temporary directory, a scoped current
// directory and environment variable, whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/portable.h"

namespace vext::test {

// Owns a fresh directory for one test: the constructor makes it, the destructor removes it with
// everything in it. Copying is deleted because two owners would both remove the same tree.
class PlatformTempDir {
 public:
  PlatformTempDir() : path_(MakeTempDir("vext-platform")) {}
  ~PlatformTempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PlatformTempDir(const PlatformTempDir&) = delete;
  PlatformTempDir& operator=(const PlatformTempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The working directory belongs to the whole process, so other threads see the change too. Nested
// scopes must end in reverse order for the first directory to come back.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedCurrentDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// Sets an environment variable (nullptr: unsets it) for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because a later change to the environment may invalidate getenv's
    // pointer. An empty optional means the variable was unset, which differs from set to "".
    if (const char* old = ::getenv(name)) old_ = old;
    SetEnv(name, value);
  }
  ~ScopedEnv() {
    SetEnv(name_.c_str(), old_ ? old_->c_str() : nullptr);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Binary mode writes the bytes untranslated, so line ends in test data reach the disk as given.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Empty when the file is missing.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace vext::test
