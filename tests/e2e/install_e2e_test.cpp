// What `cmake --install` and cpack make of the build, and the man pages' lint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "generated/vext_version.h"
#include "tests/e2e/run_program.h"
#include "tests/support/board.h"

namespace vext {
namespace {

namespace fs = std::filesystem;

// The full path of a program on PATH, empty when there is none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Install, PutsProgramsManPagesAndDocumentsUnderThePrefix) {
  test::TempDir prefix;
  test::ProgramResult r = test::RunProgram(
      VEXT_CMAKE_COMMAND, {"--install", VEXT_BINARY_DIR, "--prefix", prefix.path()}, prefix.path());
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> expected = {
      "bin/vext-sample-board",
      "bin/vext-spool",
      "bin/vextcfg",
      "bin/vextril",
      "lib/systemd/system/vext-spool.service",
      "share/doc/vextril/README.md",
      "share/doc/vextril/examples/dosbox-x/vext.bat",
      "share/doc/vextril/examples/dosemu2/vext.bat",
      "share/doc/vextril/examples/spool/VEXT.BAT",
      "share/doc/vextril/examples/spool/VEXTWAIT.COM",
      "share/doc/vextril/examples/spool/vextwait.s",
      "share/doc/vextril/sample_screen.ans",
      "share/man/man1/vext-sample-board.1.gz",
      "share/man/man1/vext-spool.1.gz",
      "share/man/man1/vextcfg.1.gz",
      "share/man/man1/vextril.1.gz",
  };
  EXPECT_EQ(test::FilesUnder(prefix.path()), expected);
  // The installed programs run from there, the sample board generator included.
  r = test::RunProgram(prefix.path() + "/bin/vextril", {"--version"}, prefix.path());
  EXPECT_EQ(r.out, std::string("vextril ") + kProgramVersion + "\n");
  EXPECT_EQ(test::RunProgram(prefix.path() + "/bin/vext-sample-board", {"board"}, prefix.path()).code, 0);
  EXPECT_TRUE(test::PathExists(prefix.path() + "/board/ADDON/VEXTMCI.DAT"));
  const test::Bytes page = test::ReadFileBytes(prefix.path() + "/share/man/man1/vextril.1.gz");
  ASSERT_GE(page.size(), 2u);
  EXPECT_EQ(page[0], 0x1F);  // gzip
  EXPECT_EQ(page[1], 0x8B);
}

TEST(Install, CpackMakesADebianPackageAndATarball) {
  if (OnPath("dpkg-deb").empty() || OnPath("dpkg-shlibdeps").empty() || OnPath("file").empty())
    GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps or file is not installed";
  test::TempDir out;
  test::ProgramResult r = test::RunProgram(
      VEXT_CPACK_COMMAND,
      {"--config", VEXT_BINARY_DIR "/CPackConfig.cmake", "-G", "DEB;TGZ", "-B", out.path()},
      out.path());
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  std::string deb, tarball;
  for (const std::string& name : test::FilesUnder(out.path())) {
    if (name.find('/') != std::string::npos) continue;
    if (name.ends_with(".deb")) deb = out.path() + "/" + name;
    if (name.ends_with(".tar.gz")) tarball = out.path() + "/" + name;
  }
  ASSERT_FALSE(deb.empty());
  ASSERT_FALSE(tarball.empty());

  r = test::RunProgram(OnPath("dpkg-deb"), {"-f", deb, "Package", "Version", "Depends"}, out.path());
  EXPECT_TRUE(Contains(r.out, "Package: vextril\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, std::string("Version: ") + kProgramVersion + "\n")) << r.out;
  // vextcfg's terminal library, found by dpkg-shlibdeps.
  EXPECT_TRUE(Contains(r.out, "libncursesw")) << r.out;
  r = test::RunProgram(OnPath("dpkg-deb"), {"-c", deb}, out.path());
  for (const char* file : {"./usr/bin/vextril", "./usr/bin/vextcfg", "./usr/share/man/man1/vextril.1.gz",
                           "./usr/bin/vext-spool", "./usr/lib/systemd/system/vext-spool.service",
                           "./usr/share/doc/vextril/examples/spool/VEXT.BAT"})
    EXPECT_TRUE(Contains(r.out, file)) << file << "\n" << r.out;

  r = test::RunProgram(OnPath("tar"), {"-tzf", tarball}, out.path());
  EXPECT_TRUE(Contains(r.out, "/bin/vextcfg\n")) << r.out;
}

TEST(ManPages, LintClean) {
  const std::string mandoc = OnPath("mandoc");
  if (mandoc.empty()) GTEST_SKIP() << "mandoc is not installed: the man pages are not linted";
  for (const char* page : {"vextril.1", "vextcfg.1", "vext-sample-board.1", "vext-spool.1"}) {
    // Warnings and worse; style notes include pages not installed on this machine.
    test::ProgramResult r = test::RunProgram(
        mandoc, {"-T", "lint", "-W", "warning", VEXT_SOURCE_DIR "/man/" + std::string(page)},
        VEXT_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << page;
    EXPECT_EQ(r.out + r.err, "") << page;
  }
}

}  // namespace
}  // namespace vext
