// Text files as DOS programs read them: lines end with CR LF (a lone LF too), a
// Ctrl-Z ends the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vext {

class TextReader {
 public:
  // Opens for reading; nullopt when the file cannot be opened (code in *error).
  static std::optional<TextReader> Open(const std::string& dosName, int* error = nullptr);

  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Reads the next line without its line end; false at the end of the text. Only the
  // first maxKeep characters of a line are kept, the rest is skipped (memory stays
  // bounded whatever the line length). A read failure throws DosError.
  bool ReadLine(std::string& line, std::size_t maxKeep = 255);
  void Close();

 private:
  explicit TextReader(int fd, std::string name);
  bool Fill();
  int fd_ = -1;
  std::string name_;
  char buffer_[4096];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;  // end of file or Ctrl-Z seen
};

}  // namespace vext
