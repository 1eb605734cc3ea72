// Command P: a byte stream copied to another with every code replaced, to a depth of
// two. The input is read in large chunks but keeps the behaviour of the 1000-byte
// blocks it was specified in: the scan state runs on across them, and when a code
// fails (VEXTMCI.DAT missing) the output holds exactly the blocks before its block.
#include "tool/process_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_identity.h"
#include "platform/mapped_scan.h"
#include "platform/record_file.h"
#include "tool/expand.h"

namespace vext {

namespace {

constexpr std::size_t kBlock = 1000;
// A whole number of blocks, so that a chunk without codes can be written as it came;
// also a whole number of 4 KiB pages, so that the next stretch can be mapped.
constexpr std::size_t kChunk = 512 * kBlock;
// A stretch of the input searched where it lies before it is read.
constexpr std::size_t kWindow = 8 * kChunk;
constexpr std::size_t kFlushAt = 256 * 1024;

// The input: a file opened read-only, or standard input for an empty name where
// emptyIsStdin allows it.
class Source {
 public:
  bool Open(const std::string& name, bool emptyIsStdin) {
    if (name.empty()) return emptyIsStdin;
    file_ = RecordFile::TryOpen(name, 1, RecordFile::Access::ReadOnly);
    return file_.has_value();
  }
  // Fills buffer as far as the input goes; short only at its end.
  std::size_t Read(char* buffer, std::size_t size) {
    start_ = offset_;
    std::size_t got = 0;
    while (got < size) {
      const std::size_t n = file_ ? file_->ReadBlock(buffer + got, size - got)
                                  : ReadStdin(buffer + got, size - got);
      if (n == 0) break;
      got += n;
    }
    offset_ += static_cast<std::int64_t>(got);
    return got;
  }
  const RecordFile* file() const { return file_ ? &*file_ : nullptr; }
  RecordFile* file() { return file_ ? &*file_ : nullptr; }
  // Byte offset of what the last Read gave, and of what the next one gives.
  std::int64_t start() const { return start_; }
  std::int64_t offset() const { return offset_; }
  // Bytes left in a file input.
  std::int64_t Remaining() const { return file_ ? file_->SizeInBytes() - offset_ : 0; }
  // Passes over n bytes that were copied without reading them.
  void Skip(std::size_t n) {
    offset_ += static_cast<std::int64_t>(n);
    file_->Seek(offset_);
  }
  void Close() {
    if (file_) file_->Close();
  }

 private:
  static std::size_t ReadStdin(char* buffer, std::size_t size) {
    std::size_t n = std::fread(buffer, 1, size, stdin);
    if (n == 0 && std::ferror(stdin))
      throw DosError(DosCodeFromErrno(errno), "read", "standard input");
    return n;
  }
  std::optional<RecordFile> file_;
  std::int64_t offset_ = 0;
  std::int64_t start_ = 0;
};

// The output: a file created (or truncated), or standard output.
class Sink {
 public:
  Sink(const std::string& name, bool toStdout) {
    if (!toStdout) file_ = RecordFile::Create(name, 1);
  }
  void Write(const char* data, std::size_t size) {
    if (size == 0) return;
    if (file_) {
      file_->WriteBlock(data, size);
    } else if (std::fwrite(data, 1, size, stdout) != size) {
      throw DosError(DosCodeFromErrno(errno), "write", "standard output");
    }
  }
  // The last piece the source read, which holds no code: copied file to file inside
  // the kernel where it can be, so it never passes through this process twice.
  void CopyUnchanged(const Source& source, const char* data, std::size_t size) {
    std::size_t copied = 0;
    if (file_ && source.file()) copied = file_->CopyBytesFrom(*source.file(), source.start(), size);
    Write(data + copied, size - copied);
  }
  bool IsFile() const { return file_.has_value(); }
  // Bytes [at, at + size) of a file source, copied inside the kernel where it can be;
  // what it cannot copy is read through buffer and written.
  void CopySpan(RecordFile& source, std::int64_t at, std::size_t size, char* buffer,
                std::size_t bufferSize) {
    std::size_t done = file_->CopyBytesFrom(source, at, size);
    while (done < size) {
      source.Seek(at + static_cast<std::int64_t>(done));
      const std::size_t n = source.ReadBlock(buffer, std::min(bufferSize, size - done));
      if (n == 0) throw DosError(kDosReadPastEnd, "read", source.name());
      Write(buffer, n);
      done += n;
    }
  }
  // Used while another failure is on its way out: that one is the one reported.
  void WriteQuietly(const char* data, std::size_t size) noexcept {
    try {
      Write(data, size);
    } catch (...) {
    }
  }
  void Close() {
    if (file_) {
      file_->Close();
    } else if (std::fflush(stdout) != 0) {
      throw DosError(DosCodeFromErrno(errno), "write", "standard output");
    }
  }

 private:
  std::optional<RecordFile> file_;
};

bool SameFile(const std::string& inputName, const std::string& outputName) {
  if (inputName.empty() || outputName.empty()) return false;
  return SameFileOnDisk(inputName, outputName);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Short copies move a whole kSlack bytes and keep what they need, so every source
// and the output have kSlack readable bytes past their end.
constexpr std::size_t kSlack = 32;
// The most one block can add: its bytes, and a code of 255 characters for every three
// of them (plus one begun in the block before).
constexpr std::size_t kMaxBlockOutput = (kBlock / 3 + 2) * 255 + kBlock;

// The output of the blocks not yet written.
class OutBuffer {
 public:
  OutBuffer() : data_(new char[kFlushAt + kMaxBlockOutput + kSlack]) {}
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // from must be readable for kSlack bytes.
  void Append(const char* from, std::size_t n) {
    if (n <= kSlack)
      std::memcpy(data_.get() + size_, from, kSlack);
    else
      std::memcpy(data_.get() + size_, from, n);
    size_ += n;
  }
  void AppendExact(const char* from, std::size_t n) {
    std::memcpy(data_.get() + size_, from, n);
    size_ += n;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// The scan over the whole file. The expansion of each code is kept for the rest of the
// file, within a memory budget, unless an answer file took part in it.
class Expander {
 public:
  explicit Expander(RunContext& ctx)
      : ctx_(ctx),
        verbose_(ctx.Verbose),
        table_(65536),
        pool_(new char[kPoolBudget + kSlack]) {}

  void Scan(const char* p, const char* end, OutBuffer& out) {
    State state = state_;  // locals: the copies into out cannot touch them
    char first = first_;
    while (p < end) {
      switch (state) {
        case State::Plain: {
          const void* amp = std::memchr(p, '&', static_cast<std::size_t>(end - p));
          if (!amp) {
            out.Append(p, static_cast<std::size_t>(end - p));
            p = end;
            break;
          }
          const char* q = static_cast<const char*>(amp);
          out.Append(p, static_cast<std::size_t>(q - p));
          // The common case, a whole code inside the block, without the state walk.
          if (end - q >= 3 && q[1] != '&' && q[2] != '&') {
            Code(UpperAscii(q[1]), UpperAscii(q[2]), out);
            p = q + 3;
            break;
          }
          p = q + 1;
          state = State::AfterAmpersand;
          break;
        }
        case State::AfterAmpersand:
          if (*p != '&') {
            first = UpperAscii(*p);
            state = State::AfterFirst;
          }
          ++p;
          break;
        case State::AfterFirst:
          if (*p == '&') {
            state = State::AfterAmpersand;
          } else {
            Code(first, UpperAscii(*p), out);
            state = State::Plain;
          }
          ++p;
          break;
      }
    }
    state_ = state;
    first_ = first;
  }

  bool Plain() const { return state_ == State::Plain; }

 private:
  enum class State { Plain, AfterAmpersand, AfterFirst };
  // Room for the texts of the codes met; past it, codes are resolved each time.
  static constexpr std::size_t kPoolBudget = 2 * 1024 * 1024;
  struct Entry {
    std::uint32_t offset = 0;  // in pool_
    std::uint8_t length = 0;
    bool found = false;
    bool cached = false;
  };

  void Code(char a, char b, OutBuffer& out) {
    const Entry& e = table_[static_cast<std::uint8_t>(a) << 8 | static_cast<std::uint8_t>(b)];
    if (!e.cached) return Resolve(a, b, out);
    if (e.found && verbose_) ctx_.console.Line(" - Processing string");
    out.Append(pool_.get() + e.offset, e.length);
  }

  void Resolve(char a, char b, OutBuffer& out) {
    const char code[2] = {a, b};
    std::string text;
    bool fromFile = false;
    const bool found = LookupMci(ctx_, std::string_view(code, 2), text, fromFile);
    if (found) {
      bool innerFile = false;
      text = ExpandString(ctx_, text, innerFile);
      fromFile = fromFile || innerFile;
    } else {
      text = {'&', a, b};
    }
    out.AppendExact(text.data(), text.size());
    if (fromFile || poolSize_ + text.size() > kPoolBudget) return;
    Entry& e = table_[static_cast<std::uint8_t>(a) << 8 | static_cast<std::uint8_t>(b)];
    e = {static_cast<std::uint32_t>(poolSize_), static_cast<std::uint8_t>(text.size()), found,
         true};
    std::memcpy(pool_.get() + poolSize_, text.data(), text.size());
    poolSize_ += text.size();
  }

  RunContext& ctx_;
  const bool verbose_;
  State state_ = State::Plain;
  char first_ = 0;
  std::vector<Entry> table_;  // by code: first letter * 256 + second
  std::unique_ptr<char[]> pool_;
  std::size_t poolSize_ = 0;
};

}  // namespace

ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              const std::string& outputName, EmptyName emptyName) {
  const bool streams = emptyName == EmptyName::StandardStream;
  const bool toStdout = streams && outputName.empty();
  // Standard output carries the text alone: the console (the banner included, which
  // is still held) moves to standard error for the rest of the run.
  if (toStdout) ctx.console.RedirectTo(stderr);
  ctx.Progress("Processing text files...");
  Source source;
  if (!source.Open(inputName, streams)) {
    ctx.console.Line(inputName + " not found...");
    return ProcessResult::InputNotFound;
  }
  if (SameFile(inputName, outputName)) {
    ctx.console.Line(inputName + " is also the output file...");
    return ProcessResult::InputIsOutput;
  }
  Sink sink(outputName, toStdout);
  Expander expander(ctx);
  std::unique_ptr<char[]> chunk(new char[kChunk + kSlack]);
  OutBuffer out;
  // After a stretch without codes the next one is first searched where it lies, and
  // copied without being read when it has none either.
  bool lookAhead = true;
  for (;;) {
    if (lookAhead && expander.Plain() && sink.IsFile() && source.file()) {
      const auto span = static_cast<std::size_t>(
          std::clamp<std::int64_t>(source.Remaining(), 0, static_cast<std::int64_t>(kWindow)));
      if (span > 0 &&
          SearchFileSpan(*source.file(), source.offset(), span, '&') == SpanSearch::Absent) {
        sink.CopySpan(*source.file(), source.offset(), span, chunk.get(), kChunk);
        source.Skip(span);
        continue;
      }
    }
    const std::size_t n = source.Read(chunk.get(), kChunk);
    if (n == 0) break;
    lookAhead = expander.Plain() && !std::memchr(chunk.get(), '&', n);
    if (lookAhead) {
      sink.CopyUnchanged(source, chunk.get(), n);
      continue;
    }
    for (std::size_t at = 0; at < n; at += kBlock) {
      if (out.size() >= kFlushAt) {
        sink.Write(out.data(), out.size());
        out.clear();
      }
      const std::size_t mark = out.size();
      const char* block = chunk.get() + at;
      try {
        expander.Scan(block, block + std::min(kBlock, n - at), out);
      } catch (...) {
        sink.WriteQuietly(out.data(), mark);
        throw;
      }
    }
    sink.Write(out.data(), out.size());
    out.clear();
  }
  sink.Close();
  source.Close();
  return ProcessResult::Written;
}

}  // namespace vext
