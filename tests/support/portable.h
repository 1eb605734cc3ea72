// What the tests need from the system that POSIX and Windows name differently.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vext::test {

// Sets an environment variable; a null value removes it.
inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");
#else
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
#endif
}

// A new, empty directory prefix-XXXXXX in the system's temporary directory. On
// Windows VEXT_TEST_TEMP names it where set: the test board maps drive C:, so its
// native names must lie on another drive (under wine, Z:\tmp).
inline std::string MakeTempDir(const std::string& prefix) {
#ifdef _WIN32
  const char* chosen = std::getenv("VEXT_TEST_TEMP");
  const std::string base = chosen != nullptr && *chosen != '\0'
                               ? std::string(chosen)
                               : std::filesystem::temp_directory_path().string();
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path =
        (std::filesystem::path(base) / (prefix + "-" + std::to_string(random() % 1000000))).string();
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) return path;
  }
  throw std::runtime_error("cannot make a temporary directory in " + base);
#else
  const std::string base = std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return buffer.data();
#endif
}

}  // namespace vext::test
