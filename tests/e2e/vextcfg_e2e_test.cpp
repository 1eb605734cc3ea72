// vextcfg in a real terminal: tmux runs the built program on a board of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/tmux_driver.h"

namespace vext::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kVextcfg = VEXT_BINARY_DIR "/vextcfg";
const EnvVars kEnv = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}};

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string PathIn(const Bytes& setup) {
  return std::string(setup.begin() + 1, setup.begin() + 1 + setup[0]);
}

int Int16At(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }

// Every file of a directory with its bytes.
std::map<std::string, Bytes> Files(const std::string& dir) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = ReadBytes(entry.path());
  return files;
}

// root/ADDON (the current directory), root/rg with RENEGADE.DAT, and a VEXTDATA.DAT
// whose uninterpreted spans hold a pattern.
class VextcfgE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!fs::exists(kVextcfg)) GTEST_SKIP() << "vextcfg is not built";
    char pattern[] = "/tmp/vextcfg-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    ::chmod(root.c_str(), 0755);
    addon = root + "/ADDON";
    rg = root + "/rg";
    fs::create_directories(addon);
    fs::create_directories(rg);
    WriteBytes(rg + "/RENEGADE.DAT", Bytes(9471, 0x20));
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  Bytes SetupPointingAt(const std::string& dir, int mciCount, int levelCount) {
    Bytes setup(349);
    for (std::size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<std::uint8_t>(i * 7 + 3);
    setup[0] = static_cast<std::uint8_t>(dir.size());
    std::copy(dir.begin(), dir.end(), setup.begin() + 1);
    setup[82] = static_cast<std::uint8_t>(mciCount);
    setup[83] = 0;
    setup[84] = static_cast<std::uint8_t>(levelCount);
    setup[85] = 0;
    return setup;
  }

  std::string root, addon, rg;
};

TEST_F(VextcfgE2eTest, EditsThePathAndSavesTheSetup) {
  const Bytes before = SetupPointingAt(rg + "/", 7, 9);
  WriteBytes(addon + "/VEXTDATA.DAT", before);
  WriteBytes(addon + "/VEXTMCI.DAT", Bytes(2 * 14 + 3, 0x41));  // two MCIs and a bit
  WriteBytes(addon + "/VEXTLEVS.DAT", Bytes(681 + 100, 0));     // one level and a bit
  const std::string rg2 = root + "/rg2";
  fs::create_directories(rg2);
  WriteBytes(rg2 + "/RENEGADE.DAT", Bytes(9471, 0));

  TmuxSession term(ShellQuote(kVextcfg), addon, kEnv);
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit [◄/►/Enter/Esc]")) << term.Capture();
  std::string title = term.Capture();
  EXPECT_NE(title.find("BBS Information"), std::string::npos);
  EXPECT_NE(title.find("MCI Setup"), std::string::npos);
  EXPECT_NE(title.find("Levels Setup"), std::string::npos);

  term.SendKeys({"F12", "Enter"});  // a key outside the table does nothing
  ASSERT_TRUE(term.WaitFor("Vextril for Renegade version 0.5α")) << term.Capture();
  std::string info = term.Capture();
  EXPECT_NE(info.find("Number of MCIs: 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Number of Levels: 1"), std::string::npos) << info;
  EXPECT_NE(info.find(rg + "/"), std::string::npos) << info;

  term.SendKeys({"1"});
  term.SendKey("DC", 45);
  term.SendText("\x1b" "1");  // Esc and a digit together: F1, a beep; the field stays open
  term.SendText(rg2);
  term.SendKeys({"F12", "M-x", "Enter"});  // neither leaves a character in the field
  const std::string stored = Upper(rg2) + "/";
  ASSERT_TRUE(term.WaitFor(": " + stored + " ")) << term.Capture();
  term.SendKeys({"q"});
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit")) << term.Capture();
  term.SendKeys({"Escape"});
  EXPECT_EQ(term.WaitForExit(), 0);
  EXPECT_FALSE(term.AlternateScreen());
  EXPECT_NE(term.CaptureAll().find("Choose configuration to edit"), std::string::npos)
      << "the title screen stays above the prompt";

  Bytes after = ReadBytes(addon + "/VEXTDATA.DAT");
  ASSERT_EQ(after.size(), 349u);
  EXPECT_EQ(PathIn(after), stored);
  EXPECT_EQ(Int16At(after, 82), 2);
  EXPECT_EQ(Int16At(after, 84), 1);
  for (std::size_t i = 51; i < 349; ++i) {
    if (i >= 82 && i <= 85) continue;  // the two counts
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
}

TEST_F(VextcfgE2eTest, FindsRenegadeDatInTheStartDirectory) {
  WriteBytes(addon + "/RENEGADE.DAT", Bytes(9471, 0));
  EnvVars env = kEnv;
  env.push_back({"VEXT_DRIVE_C", root + "/nowhere"});  // the default C:\RG\ leads nowhere
  TmuxSession term(ShellQuote(kVextcfg), addon, env);
  ASSERT_TRUE(term.WaitFor("Found BBS main directory to be:  " + addon + "/")) << term.Capture();
  ASSERT_TRUE(term.WaitFor("Hit a key...")) << term.Capture();
  term.SendKeys({"Down"});
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit")) << term.Capture();
  term.SendKeys({"Q"});
  EXPECT_EQ(term.WaitForExit(), 0) << term.CaptureAll();
  Bytes after = ReadBytes(addon + "/VEXTDATA.DAT");
  ASSERT_EQ(after.size(), 349u);
  EXPECT_EQ(PathIn(after), addon + "/");
  EXPECT_EQ(Int16At(after, 84), 1);  // the new level file holds one level
}

// The first run as a sysop meets it: the board in a directory of its own, neither
// the default C:\RG\ nor the PATH leading to it. The run says where it looked and
// how on, and leaves nothing; the next, with the directory named, starts as a first.
TEST_F(VextcfgE2eTest, FirstRunWithoutTheBoardSaysHowOnAndTheArgumentFindsIt) {
  EnvVars env = kEnv;
  env.push_back({"VEXT_DRIVE_C", root + "/nowhere"});
  {
    TmuxSession term(ShellQuote(kVextcfg), addon, env);
    EXPECT_EQ(term.WaitForExit(), 2) << term.CaptureAll();
    const std::string out = term.CaptureAll();
    for (const std::string& line : std::vector<std::string>{
             "The host's RENEGADE.DAT was found nowhere. vextcfg looked in:",
             "  C:\\RG\\  (the main directory of a new setup)", "  " + addon + "  (the current directory)",
             "  /usr/bin  (on the PATH)", "  vextcfg /srv/bbs/rg", "No file was written."})
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("Runtime error"), std::string::npos) << out;
    EXPECT_FALSE(term.AlternateScreen());
  }
  EXPECT_EQ(Files(addon).size(), 0u);

  TmuxSession term(ShellQuote(kVextcfg) + " ../rg", addon, env);
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit")) << term.Capture();
  term.SendKeys({"Q"});
  EXPECT_EQ(term.WaitForExit(), 0) << term.CaptureAll();
  const Bytes after = ReadBytes(addon + "/VEXTDATA.DAT");
  ASSERT_EQ(after.size(), 349u);
  EXPECT_EQ(PathIn(after), rg + "/");
  EXPECT_EQ(Files(addon).size(), 3u);
}

TEST_F(VextcfgE2eTest, ReadOnlySetupEndsWithTheRunTimeError) {
  WriteBytes(addon + "/VEXTDATA.DAT", SetupPointingAt(rg + "/", 0, 0));
  ::chmod((addon + "/VEXTDATA.DAT").c_str(), 0444);
  ::chmod(addon.c_str(), 0777);
  // Root writes through read-only bits: run the editor as nobody then.
  std::string command = ShellQuote(kVextcfg);
  if (::geteuid() == 0) {
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The build may lie where nobody cannot reach it (a home directory of mode 700).
    if (std::system((asNobody + "test -x " + command + " >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "nobody cannot run " << kVextcfg << " here";
    command = asNobody + command;
  }
  TmuxSession term(command, addon, kEnv);
  EXPECT_EQ(term.WaitForExit(), 5) << term.Capture();
  EXPECT_NE(term.CaptureAll().find("Runtime error 5: "), std::string::npos) << term.CaptureAll();
  EXPECT_FALSE(term.AlternateScreen());
}


// A second editor in the same directory, in a terminal of its own, is turned away at
// once and touches nothing; the first goes on.
TEST_F(VextcfgE2eTest, ASecondEditorInTheDirectoryIsRefused) {
  WriteBytes(addon + "/VEXTDATA.DAT", SetupPointingAt(rg + "/", 5, 5));
  TmuxSession first(ShellQuote(kVextcfg), addon, kEnv);
  ASSERT_TRUE(first.WaitFor("Choose configuration to edit")) << first.Capture();
  first.SendKeys({"2"});
  ASSERT_TRUE(first.WaitFor("Caption")) << first.Capture();
  const auto files = Files(addon);

  TmuxSession second(ShellQuote(kVextcfg), addon, kEnv);
  EXPECT_EQ(second.WaitForExit(), 1);
  EXPECT_NE(second.CaptureAll().find("vextcfg is already running in this directory."),
            std::string::npos)
      << second.CaptureAll();
  EXPECT_EQ(Files(addon), files);

  first.SendKeys({"Escape"});
  ASSERT_TRUE(first.WaitFor("Choose configuration to edit")) << first.Capture();
  first.SendKeys({"Escape"});
  EXPECT_EQ(first.WaitForExit(), 0);
  // The directory is free again.
  TmuxSession third(ShellQuote(kVextcfg), addon, kEnv);
  ASSERT_TRUE(third.WaitFor("Choose configuration to edit")) << third.Capture();
  third.SendKeys({"Escape"});
  EXPECT_EQ(third.WaitForExit(), 0);
}

// The run-time error line comes after the terminal is restored, and still shows the
// control bytes of a name as their glyphs instead of sending them to the terminal.
TEST_F(VextcfgE2eTest, RunTimeErrorLineShowsControlBytesAsGlyphs) {
  const std::string dir = root + "/rg\x1b[7m\x07";
  fs::create_directories(dir);
  WriteBytes(dir + "/RENEGADE.DAT", Bytes(10, 0x20));  // too short to read
  WriteBytes(addon + "/VEXTDATA.DAT", SetupPointingAt(dir + "/", 0, 0));
  TmuxSession term(ShellQuote(kVextcfg), addon, kEnv);
  EXPECT_EQ(term.WaitForExit(), 100) << term.CaptureAll();
  EXPECT_NE(term.CaptureAll().find("Runtime error 100: read (" + root + "/rg\u2190[7m\u2022/RENEGADE.DAT)"),
            std::string::npos)
      << term.CaptureAll();
}

TEST_F(VextcfgE2eTest, SmallTerminalIsRefusedAndAResizeIsSurvived) {
  WriteBytes(addon + "/VEXTDATA.DAT", SetupPointingAt(rg + "/", 0, 0));
  {
    TmuxSession small(ShellQuote(kVextcfg), addon, kEnv, 70, 20);
    EXPECT_EQ(small.WaitForExit(), 1);
    EXPECT_NE(small.CaptureAll().find("The terminal is 70x20; vextcfg needs at least 80x25."),
              std::string::npos)
        << small.CaptureAll();
  }
  TmuxSession term(ShellQuote(kVextcfg), addon, kEnv);
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit")) << term.Capture();
  term.SendKeys({"1", "1"});  // item 1, then into the path field
  ASSERT_TRUE(term.WaitFor("Vextril for Renegade version")) << term.Capture();
  term.Resize(60, 20);
  ASSERT_TRUE(term.WaitFor("needs at least 80x25")) << term.Capture();
  term.SendKeys({"z"});  // not taken while the screen cannot be seen
  term.Resize(80, 25);
  ASSERT_TRUE(term.WaitFor("Vextril for Renegade version")) << term.Capture();
  // The field holds the path without its separator, which comes back on leaving.
  term.SendKeys({"End", "x", "Enter"});
  ASSERT_TRUE(term.WaitFor(Upper(rg) + "X/")) << term.Capture();
  term.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(term.WaitForExit(), 0);
  EXPECT_EQ(PathIn(ReadBytes(addon + "/VEXTDATA.DAT")), Upper(rg) + "X/");
}

// A signal ends the editor at once: the terminal is given back in the mode it had
// (stty, run in the same terminal afterwards, sees it cooked), the exit code is
// 128 + the signal, and the setup is not written.
class VextcfgSignalTest : public VextcfgE2eTest, public ::testing::WithParamInterface<int> {};

TEST_P(VextcfgSignalTest, RestoresTheTerminalAndSavesNothing) {
  const int sig = GetParam();
  const Bytes before = SetupPointingAt(rg + "/", 7, 9);  // counts the editor would mend
  WriteBytes(addon + "/VEXTDATA.DAT", before);
  const std::string modes = root + "/stty.txt";
  const std::string command = ShellQuote(kVextcfg) + "; rc=$?; stty -a > " + ShellQuote(modes) +
                              "; (exit $rc)";
  TmuxSession term(command, addon, kEnv);
  ASSERT_TRUE(term.WaitFor("Choose configuration to edit")) << term.Capture();
  term.SendKeys({"3"});  // in the levels editor, with the setup changed in memory
  ASSERT_TRUE(term.WaitFor("Level Editor")) << term.Capture();
  const pid_t pid = term.CommandPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, sig), 0);
  EXPECT_EQ(term.WaitForExit(), 128 + sig) << term.CaptureAll();
  EXPECT_FALSE(term.AlternateScreen());
  EXPECT_NE(term.CaptureAll().find("vextcfg: ended by signal " + std::to_string(sig) +
                                   "; the setup was not saved."),
            std::string::npos)
      << term.CaptureAll();
  std::ifstream in(modes);
  const std::string stty((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_EQ(ReadBytes(addon + "/VEXTDATA.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, VextcfgSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace vext::test
