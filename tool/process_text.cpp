// Command P: a byte stream copied to another with every code replaced, to a depth of
// two. The input is read in large chunks but keeps the behaviour of the 1000-byte
// blocks it was first written for: the scan state runs on across them, and when a code
// fails (VEXTMCI.DAT missing) the output holds exactly the blocks before its block.
#include "tool/process_text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/big_buffer.h"
#include "platform/dos_error.h"
#include "platform/file_identity.h"
#include "platform/record_file.h"
#include "tool/expand.h"
#include "tool/plain_run.h"

namespace vext {

namespace {

constexpr std::size_t kBlock = 1000;
// A whole number of blocks, so that the output of a chunk ends with a block; its
// buffers start on a page, where the kernel copies into them fastest.
constexpr std::size_t kChunk = 256 * kBlock;
// A chunk in memory that the file calls fill and empty in place (DOS: conventional
// memory, where a door has little room), when the platform can give one.
constexpr std::size_t kDirectChunk = 24 * kBlock;
// Short copies move a whole kSlack bytes and keep what they need, so every source
// and the output have kSlack readable bytes past their end.
constexpr std::size_t kSlack = 32;
// The most one block can add: its bytes, and a code of 255 characters for every three
// of them (plus one begun in the block before).
constexpr std::size_t kMaxBlockOutput = (kBlock / 3 + 2) * 255 + kBlock;
// The output is written when it reaches its flush size at the start of a block: once
// per chunk, unless the codes make it grow.
constexpr std::size_t FlushAt(std::size_t chunk) { return chunk + chunk / 2; }

// Page-aligned, from the platform (the C library's aligned allocation differs between
// systems).
struct AlignedBuffer {
  BigBuffer bytes;
  char* get() const { return reinterpret_cast<char*>(bytes.get()); }
};

// One the file calls fill and empty without a copy, where the platform has one.
AlignedBuffer PageAligned(std::size_t size) {
  BigBuffer direct = AllocateDirectBuffer(size);
  return {direct ? std::move(direct) : AllocateBigBuffer(size)};
}

// The input: a file opened read-only, or standard input for an empty name where
// emptyIsStdin allows it.
class Source {
 public:
  explicit Source(std::FILE* standardInput) : stdin_(standardInput) {}
  bool Open(const std::string& name, bool emptyIsStdin) {
    if (name.empty()) return emptyIsStdin;
    file_ = RecordFile::TryOpen(name, 1, RecordFile::Access::ReadOnly);
    return file_.has_value();
  }
  // Fills buffer as far as the input goes; short only at its end.
  std::size_t Read(char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const std::size_t n = file_ ? file_->ReadBlock(buffer + got, size - got)
                                  : ReadStdin(buffer + got, size - got);
      if (n == 0) break;
      got += n;
    }
    return got;
  }
  void Close() {
    if (file_) file_->Close();
  }

 private:
  std::size_t ReadStdin(char* buffer, std::size_t size) {
    std::size_t n = std::fread(buffer, 1, size, stdin_);
    if (n == 0 && std::ferror(stdin_))
      throw DosError(DosCodeForReadErrno(errno), "read", "standard input");
    return n;
  }
  std::FILE* stdin_;
  std::optional<RecordFile> file_;
};

// The output: a file created (or truncated), standard output, or memory.
class Sink {
 public:
  // standardOutput: the stream for an empty name (null: the file or memory).
  Sink(const std::string& name, std::FILE* standardOutput, TextInMemory* memory)
      : stdout_(standardOutput), memory_(memory) {
    if (!stdout_ && !memory) file_ = RecordFile::Create(name, 1);
  }
  void Write(const char* data, std::size_t size) {
    if (size == 0) return;
    if (memory_) {
      const std::size_t room = memory_->limit - memory_->bytes.size();
      memory_->bytes.append(data, std::min(size, room));
      memory_->cut = memory_->cut || size > room;
    } else if (file_) {
      file_->WriteBlock(data, size);
    } else if (std::fwrite(data, 1, size, stdout_) != size) {
      throw DosError(DosCodeFromErrno(errno), "write", "standard output");
    }
  }
  // Used while another failure is on its way out: that one is the one reported.
  void WriteQuietly(const char* data, std::size_t size) noexcept {
    try {
      Write(data, size);
    } catch (...) {
    }
  }
  // Memory that holds all it can take: the rest of the text need not be worked out.
  bool Full() const { return memory_ && memory_->cut; }
  void Close() {
    if (memory_) return;
    if (file_) {
      file_->Close();
    } else if (std::fflush(stdout_) != 0) {
      throw DosError(DosCodeFromErrno(errno), "write", "standard output");
    }
  }

 private:
  std::FILE* stdout_;  // null: the file or memory
  std::optional<RecordFile> file_;
  TextInMemory* memory_;
};

// The output of the blocks not yet written.
class OutBuffer {
 public:
  explicit OutBuffer(std::size_t flushAt)
      : data_(PageAligned(flushAt + kMaxBlockOutput + kSlack)), flushAt_(flushAt) {}
  bool Due() const { return size_ >= flushAt_; }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Where the next byte goes; writable for kSlack bytes past the block's output.
  char* end() { return data_.get() + size_; }
  void set_end(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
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
  AlignedBuffer data_;
  std::size_t flushAt_;
  std::size_t size_ = 0;
};

// The scan over the whole file. What each code writes is kept by its letters for the
// rest of the file, unless an answer file was read for it.
class Expander {
 public:
  explicit Expander(RunContext& ctx)
      : ctx_(ctx),
        verbose_(ctx.Verbose),
        values_(ctx),
        // Zeroed pages from the system, touched only where codes fall.
        byCode_(static_cast<std::uint32_t*>(std::calloc(65536, sizeof(std::uint32_t)))) {
    if (!byCode_) throw std::bad_alloc();
  }

  // end: "&&", which are no bytes of the text.
  void Scan(const char* p, const char* end, OutBuffer& out) {
    if (state_ != State::Plain) p = Finish(p, end, out);
    // Locals: the copies into out cannot touch them.
    const std::uint32_t* const byCode = byCode_.get();
    const char* arena = values_.arena();
    char* o = out.end();
    // Each turn stops at an '&', the stop at end the last.
    for (;;) {
      const char* q = CopyToAmpersand(p, end, o);
      o += q - p;
      // The common case: a code inside the block whose text is kept and shown
      // without a line. A letter that is '&' has no such entry, so neither has a code
      // that would run into the stop, nor the stop itself.
      const std::uint32_t e = byCode[Key(q + 1)];
      if (e & kQuiet) {
        const std::size_t n = e & 0xFF;
        CopyPaddedText(o, arena + (e >> kOffsetShift), n);
        o += n;
        p = q + 3;
        continue;
      }
      out.set_end(o);
      if (q == end) return;
      state_ = State::AfterAmpersand;
      p = Finish(q + 1, end, out);
      if (p == end) return;
      o = out.end();
      arena = values_.arena();
    }
  }

  bool Plain() const { return state_ == State::Plain; }

 private:
  enum class State { Plain, AfterAmpersand, AfterFirst };
  // byCode_ entries: 0 until the code is met; then its text's offset in the values'
  // arena, its length, and whether it is written without a line on the console (a
  // code not found, or any code when P is not verbose).
  static constexpr std::uint32_t kKept = 1u << 8;
  static constexpr std::uint32_t kQuiet = 1u << 9;
  static constexpr int kOffsetShift = 10;
  static constexpr std::uint32_t kMaxOffset = 1u << (32 - kOffsetShift);

  // The first byte from p on that is not '&' (end when there is none), eight at a time.
  static const char* SkipAmpersands(const char* p, const char* end) {
    constexpr std::uint64_t kAmpersands = 0x2626262626262626;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (const std::uint64_t other = word ^ kAmpersands) {
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(other)
                                                                    : std::countl_zero(other);
        return p + bit / 8;
      }
      p += 8;
    }
    while (p < end && *p == '&') ++p;
    return p;
  }

  // The code begun before p, to its end or the block's; gives where the scan goes on.
  const char* Finish(const char* p, const char* end, OutBuffer& out) {
    while (p < end && state_ != State::Plain) {
      if (state_ == State::AfterAmpersand) {
        // A run of ampersands counts as one: the byte after it begins the code.
        p = SkipAmpersands(p, end);
        if (p < end) {
          first_ = static_cast<unsigned char>(*p++);
          state_ = State::AfterFirst;
        }
      } else if (*p == '&') {
        state_ = State::AfterAmpersand;
        ++p;
      } else {
        state_ = State::Plain;
        Code(first_, static_cast<unsigned char>(*p++), out);
      }
    }
    return p;
  }

  static unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }

  // The two letters as they stand in memory, in one load.
  static std::uint16_t Key(const char* letters) {
    std::uint16_t key;
    std::memcpy(&key, letters, 2);
    return key;
  }
  static std::uint16_t Key(unsigned char a, unsigned char b) {
    const char letters[2] = {static_cast<char>(a), static_cast<char>(b)};
    return Key(letters);
  }

  // Letters as written: each spelling gets the entry of its upper-case one.
  void Code(unsigned char a, unsigned char b, OutBuffer& out) {
    std::uint32_t& entry = byCode_.get()[Key(a, b)];
    if (!(entry & kKept)) {
      const std::uint32_t upper = byCode_.get()[Key(Upper(a), Upper(b))];
      if (!(upper & kKept)) return Resolve(Upper(a), Upper(b), entry, out);
      entry = upper;
    }
    if (!(entry & kQuiet)) ctx_.console.Line(" - Processing string");
    out.Append(values_.arena() + (entry >> kOffsetShift), entry & 0xFF);
  }

  void Resolve(unsigned char a, unsigned char b, std::uint32_t& entry, OutBuffer& out) {
    const CodeValues::InFile v = values_.ForFile(a, b);
    const bool shown = v.found && verbose_;
    if (shown) ctx_.console.Line(" - Processing string");
    out.Append(v.text, v.length);
    if (v.reusable && v.offset < kMaxOffset) {
      const std::uint32_t kept = v.offset << kOffsetShift | kKept | (shown ? 0 : kQuiet) | v.length;
      byCode_.get()[Key(a, b)] = kept;
      entry = kept;
    }
  }

  struct Free {
    void operator()(std::uint32_t* p) const { std::free(p); }
  };

  RunContext& ctx_;
  const bool verbose_;
  CodeValues values_;
  std::unique_ptr<std::uint32_t[], Free> byCode_;  // by Key: the letters as written
  State state_ = State::Plain;
  unsigned char first_ = 0;
};

ProcessResult Process(RunContext& ctx, const std::string& inputName,
                      const std::string& outputName, EmptyName emptyName,
                      TextInMemory* memory) {
  const bool streams = emptyName == EmptyName::StandardStream && !memory;
  const bool fromStdin = streams && inputName.empty();
  const bool toStdout = streams && outputName.empty();
  // Standard output carries the text alone: the console (the banner included, which
  // is still held) moves to standard error for the rest of the run.
  if (toStdout) ctx.console.RedirectTo(stderr);
  ctx.Progress("Processing text files...");
  Source source(ctx.streams.input);
  if (!source.Open(inputName, streams)) {
    ctx.console.Line(inputName + " not found...");
    return ProcessResult::InputNotFound;
  }
  std::optional<FileIdentity> output;
  if (toStdout)
    output = IdentityOfStream(ctx.streams.output);
  else if (!outputName.empty() && !memory)
    output = IdentityOfFile(outputName);
  const std::optional<FileIdentity> input =
      fromStdin ? IdentityOfStream(ctx.streams.input) : IdentityOfFile(inputName);
  std::string dataName;
  switch (RefusalFor(ctx, input, output, fromStdin, &dataName)) {
    case ProcessResult::InputIsOutput:
      ctx.console.Line((inputName.empty() ? outputName : inputName) +
                       " is also the output file...");
      return ProcessResult::InputIsOutput;
    case ProcessResult::OutputIsDataFile:
      ctx.console.Line((outputName.empty() ? dataName : outputName) +
                       " is a data file of the BBS...");
      return ProcessResult::OutputIsDataFile;
    case ProcessResult::InputIsDataFile:
      ctx.console.Line(inputName + " is a data file of the BBS...");
      return ProcessResult::InputIsDataFile;
    default: break;
  }
  Sink sink(outputName, toStdout ? ctx.streams.output : nullptr, memory);
  Expander expander(ctx);
  std::size_t chunkSize = kDirectChunk;
  AlignedBuffer chunk{AllocateDirectBuffer(kDirectChunk + kSlack)};
  if (!chunk.get()) {
    // Reads through the platform's own buffer: few large ones cost least.
    chunkSize = kChunk;
    chunk = {AllocateBigBuffer(kChunk + kSlack)};
  }
  OutBuffer out(FlushAt(chunkSize));
  for (;;) {
    const std::size_t n = source.Read(chunk.get(), chunkSize);
    if (n == 0) break;
    // What the scan reads past the end is no byte of the text.
    std::memset(chunk.get() + n, 0, kSlack);
    // A chunk without codes goes out as it came in.
    if (expander.Plain() && !std::memchr(chunk.get(), '&', n)) {
      sink.Write(chunk.get(), n);
      if (sink.Full()) break;
      continue;
    }
    for (std::size_t at = 0; at < n; at += kBlock) {
      if (out.Due()) {
        sink.Write(out.data(), out.size());
        out.clear();
        if (sink.Full()) break;
      }
      const std::size_t mark = out.size();
      const char* block = chunk.get() + at;
      // The scan's stop: "&&" on the two bytes after the block, in place of the next
      // block's first (or on the slack after the chunk) until the block is done.
      char* const blockEnd = chunk.get() + at + std::min(kBlock, n - at);
      const char next[2] = {blockEnd[0], blockEnd[1]};
      blockEnd[0] = blockEnd[1] = '&';
      try {
        expander.Scan(block, blockEnd, out);
      } catch (...) {
        sink.WriteQuietly(out.data(), mark);
        throw;
      }
      blockEnd[0] = next[0];
      blockEnd[1] = next[1];
    }
    sink.Write(out.data(), out.size());
    out.clear();
    if (sink.Full()) break;
  }
  sink.Close();
  source.Close();
  return ProcessResult::Written;
}

}  // namespace

std::vector<std::string> DataFileNames(const RunContext& ctx) {
  std::vector<std::string> names = {ctx.bbsMainDir + "RENEGADE.DAT"};
  for (const char* name : {"USERS.DAT", "USERS.IDX", "STRING.DAT", "SHORTMSG.DAT", "VALIDATE.DAT"})
    names.push_back(ctx.DataDirectory + name);
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"}) names.emplace_back(name);
  // The node file, whose re-read flag the commands set, and the language files that
  // newer hosts read their prompts from (a damaged one stops the host).
  names.push_back(ctx.DataDirectory + "MULTNODE.DAT");
  if (ctx.format->prompts == PromptSource::LanguageFiles) {
    const std::string textPath = ctx.SystemView().Text(ctx.S().TextPath);
    for (const char* stem : {"RGLNG", "RGMAIN", "RGNOTE", "RGSCFG", "FAE"})
      for (const char* part : {"PR.DAT", "TX.DAT"}) names.push_back(textPath + stem + part);
  }
  return names;
}

ProcessResult RefusalFor(const RunContext& ctx, const std::optional<FileIdentity>& input,
                         const std::optional<FileIdentity>& output, bool inputIsStdin,
                         std::string* dataName) {
  auto same = [](const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
    return a && b && *a == *b;
  };
  if (same(input, output)) return ProcessResult::InputIsOutput;
  // Neither written nor read: a screen must not carry the user file (passwords and
  // all) to where a caller can fetch it.
  for (const std::string& name : DataFileNames(ctx)) {
    const std::optional<FileIdentity> data = IdentityOfFile(name);
    if (same(output, data)) {
      if (dataName) *dataName = name;
      return ProcessResult::OutputIsDataFile;
    }
    if (!inputIsStdin && same(input, data)) {
      if (dataName) *dataName = name;
      return ProcessResult::InputIsDataFile;
    }
  }
  return ProcessResult::Written;
}

ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              const std::string& outputName, EmptyName emptyName) {
  return Process(ctx, inputName, outputName, emptyName, nullptr);
}

ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              TextInMemory& output) {
  return Process(ctx, inputName, std::string(), EmptyName::NoFile, &output);
}

}  // namespace vext
