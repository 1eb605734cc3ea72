// What only Windows does to files and to the command line: another program's
// sharing mode, the whole line handed over as typed, the console's key events.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/append_line.h"
#include "platform/command_words.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/native_win32.h"
#include "platform/program_args.h"
#include "platform/record_file.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/text_file.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

// Another program holding the file open and sharing nothing, as an editor or a
// backup tool may.
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const std::string& path)
      : h_(::CreateFileW(WideFromCp437(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldByAnotherProgram() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

TEST(FilesWin32Test, AFileInUseIsAClearAccessDenied) {
  test::PlatformTempDir dir;
  const std::string name = dir / "USERS.DAT";
  test::WriteFile(name, "0123456789");
  test::WriteFile(dir / "NEW.DAT", "new");
  HeldByAnotherProgram other(name);
  ASSERT_TRUE(other.held());
  try {
    RecordFile::Open(name, 1);
    FAIL() << "opened";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), kDosAccessDenied);
    EXPECT_EQ(e.ReportLine(),
              "Runtime error 5: open, the file is in use by another program (" + name + ")");
  }
  int error = 0;
  EXPECT_FALSE(TextReader::Open(name, &error));
  EXPECT_EQ(error, kDosAccessDenied);
  auto code = [](auto&& action) {
    try {
      action();
    } catch (const DosError& e) {
      return e.code();
    }
    return 0;
  };
  EXPECT_EQ(code([&] { AppendLine(name, "x"); }), kDosAccessDenied);
  EXPECT_EQ(code([&] { RenameFile(dir / "NEW.DAT", name); }), kDosAccessDenied);
  EXPECT_EQ(code([&] { DeleteFile(name); }), kDosAccessDenied);
  EXPECT_EQ(test::ReadFile(dir / "NEW.DAT"), "new");
}

TEST(FilesWin32Test, OurOwnOpenFilesCanBeReplacedAndBytesStayBinary) {
  test::PlatformTempDir dir;
  const std::string name = dir / "VEXTMCI.DAT";
  test::WriteFile(name, "old");
  // The editor replaces a file that a running tool is still reading for a moment.
  std::thread tool([&] {
    RecordFile reader = RecordFile::Open(name, 1, RecordFile::Access::ReadOnly);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RecordFile temp = RecordFile::Create(dir / "VEXTMCI.!!!", 1);
  const std::string bytes("a\nb\r\n\x1A" "c", 7);
  temp.WriteBlock(bytes.data(), bytes.size());
  temp.Close();
  RenameFile(dir / "VEXTMCI.!!!", name);
  tool.join();
  EXPECT_EQ(test::ReadFile(name), bytes);

  // Lines end in CR LF, never in CR CR LF; the end mark and what follows it stay last.
  AppendLine(name, "line");
  EXPECT_EQ(test::ReadFile(name), std::string("a\nb\r\nline\r\n\x1A" "c"));
}

TEST(FilesWin32Test, TheCurrentDirectoryCanBeHeldOnce) {
  test::PlatformTempDir dir;
  test::ScopedCurrentDir here(dir.path());
  std::optional<DirectoryLock> first = DirectoryLock::TryHold(".");
  ASSERT_TRUE(first);
  EXPECT_FALSE(DirectoryLock::TryHold(dir.path()));
  // The held directory's files are still written and replaced.
  test::WriteFile(dir / "VEXTMCI.!!!", "new");
  RenameFile(dir / "VEXTMCI.!!!", dir / "VEXTMCI.DAT");
  EXPECT_EQ(test::ReadFile(dir / "VEXTMCI.DAT"), "new");
  first.reset();
  EXPECT_TRUE(DirectoryLock::TryHold("."));
}

TEST(FilesWin32Test, TheCommandLineKeepsItsQuotes) {
  using Words = std::vector<std::string>;
  struct Case {
    const wchar_t* line;
    Words words;
  } cases[] = {
      {L"vextril.exe [John Smith] S \"90210\"", {"[John", "Smith]", "S", "\"90210\""}},
      {L"\"C:\\Program Files\\vextril.exe\" [Zed] W \"Hi there\" NONVERBOSE",
       {"[Zed]", "W", "\"Hi", "there\"", "NONVERBOSE"}},
      {L"C:\\RG\\VEXTRIL.EXE\t[M\u00fcller]  R 5", {"[M\x81ller]", "R", "5"}},
      {L"vextril.exe", {}},
      {L"\"unclosed name", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDosWords(CommandTail(c.line)), c.words);
}

TEST(FilesWin32Test, ConsoleKeysAreThePcKeys) {
  struct Case {
    unsigned vk, scan;
    wchar_t ch;
    unsigned long state;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {'A', 0x1E, L'a', 0, {'a'}},
      {VK_RETURN, 0x1C, L'\r', 0, {0x0D}},
      {VK_ESCAPE, 0x01, 0x1B, 0, {0x1B}},
      {VK_ESCAPE, 0x01, 0, 0, {0x1B}},  // as wine reports it
      {VK_BACK, 0x0E, 0x08, 0, {0x08}},
      {'C', 0x2E, 0x03, LEFT_CTRL_PRESSED, {0x03}},
      {VK_F1, 0x3B, 0, 0, {0, 0x3B}},
      {VK_F10, 0x44, 0, 0, {0, 0x44}},
      {VK_F2, 0x3C, 0, RIGHT_CTRL_PRESSED, {0, 0x5F}},
      {VK_F1, 0x3B, 0, SHIFT_PRESSED, {0, 0x54}},
      {VK_TAB, 0x0F, L'\t', SHIFT_PRESSED, {0, 0x0F}},
      {VK_TAB, 0x0F, L'\t', 0, {0x09}},
      {VK_UP, 0x48, 0, ENHANCED_KEY, {0, 0x48}},
      {VK_DELETE, 0x53, 0, ENHANCED_KEY, {0, 0x53}},
      {'X', 0x2D, L'x', LEFT_ALT_PRESSED, {0, 0x2D}},
      {VK_OEM_7, 0x28, L'\u00e9', 0, {0x82}},  // e acute is CP437 82h
      {VK_SHIFT, 0x2A, 0, SHIFT_PRESSED, {}},
      {'Z', 0x2C, L'\u20ac', 0, {}},  // no CP437 byte: dropped
  };
  for (const Case& c : cases) {
    std::uint8_t out[2] = {};
    const int n = DosKeyOfConsoleKey(c.vk, c.scan, c.ch, c.state, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.bytes) << "vk " << c.vk;
  }
}

}  // namespace
}  // namespace vext
