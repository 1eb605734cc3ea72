// What `cmake --install` and cpack make of the build, lintian's and the man pages'
// lint, and the release's statements that configuring checks.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// Whether an ELF program asks for no program interpreter: it was linked statically.
bool LinkedStatically(const std::string& path) {
  const test::Bytes file = test::ReadFileBytes(path);
  Elf64_Ehdr header;
  if (file.size() < sizeof header) return false;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.e_ident[EI_CLASS] != ELFCLASS64) return false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    const std::size_t at = header.e_phoff + std::size_t{i} * header.e_phentsize;
    Elf64_Phdr entry;
    if (at + sizeof entry > file.size()) return false;
    std::memcpy(&entry, file.data() + at, sizeof entry);
    if (entry.p_type == PT_INTERP) return false;
  }
  return true;
}

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// LICENSE's text after its copyright line and the empty line below it.
std::string LicenseTerms() {
  const std::string license = test::ReadFileText(VEXT_SOURCE_DIR "/LICENSE");
  const std::size_t notice = license.find("\nCopyright (c) ");
  const std::size_t terms = license.find("\n\n", notice + 1);
  return terms == std::string::npos ? "" : license.substr(terms + 2);
}

TEST(Install, PutsProgramsManPagesAndDocumentsUnderThePrefix) {
  test::TempDir prefix;
  test::ProgramResult r = test::RunProgram(
      VEXT_CMAKE_COMMAND, {"--install", VEXT_BINARY_DIR, "--prefix", prefix.path()}, prefix.path());
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  std::vector<std::string> expected = {
      "bin/vext-sample-board",
      "bin/vext-spool",
      "bin/vextcfg",
      "bin/vextril",
      "lib/systemd/system/vext-spool.service",
      "share/doc/vextril/README.md",
      "share/doc/vextril/changelog.gz",
      "share/doc/vextril/copyright",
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
  // lintian's exception for the static tool comes only with a static tool (the
  // sanitizer build links it dynamically).
  if (LinkedStatically(prefix.path() + "/bin/vextril")) {
    expected.push_back("share/lintian/overrides/vextril");
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(test::FilesUnder(prefix.path()), expected);
  // The installed programs run from there, the sample board generator included.
  r = test::RunProgram(prefix.path() + "/bin/vextril", {"--version"}, prefix.path());
  EXPECT_EQ(r.out, std::string("vextril ") + kProgramVersion + "\n" + kCopyrightLine + "\n");
  EXPECT_EQ(test::RunProgram(prefix.path() + "/bin/vext-sample-board", {"board"}, prefix.path()).code, 0);
  EXPECT_TRUE(test::PathExists(prefix.path() + "/board/ADDON/VEXTMCI.DAT"));
  const test::Bytes page = test::ReadFileBytes(prefix.path() + "/share/man/man1/vextril.1.gz");
  ASSERT_GE(page.size(), 2u);
  EXPECT_EQ(page[0], 0x1F);  // gzip
  EXPECT_EQ(page[1], 0x8B);
}

// The Debian documents of the installed tree: the licence in the machine-readable
// copyright format, and the changelog compressed.
TEST(Install, CopyrightAndChangelogComeFromLicenseAndChangelog) {
  test::TempDir prefix;
  test::ProgramResult r = test::RunProgram(
      VEXT_CMAKE_COMMAND, {"--install", VEXT_BINARY_DIR, "--prefix", prefix.path()}, prefix.path());
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string doc = prefix.path() + "/share/doc/vextril/";

  const std::vector<std::string> lines = Lines(test::ReadFileText(doc + "copyright"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  // The Files paragraph: its fields and the licence's text as continuation lines,
  // which unfold to LICENSE's terms.
  auto files = std::find(lines.begin(), lines.end(), "Files: *");
  ASSERT_NE(files, lines.end());
  ASSERT_GE(lines.end() - files, 3);
  EXPECT_EQ(files[1], "Copyright: 2026 The Vextril developers");
  EXPECT_EQ(files[2], "License: Expat");
  std::string terms;
  for (auto line = files + 3; line != lines.end() && line->starts_with(" "); ++line)
    terms += (*line == " ." ? "" : line->substr(1)) + "\n";
  EXPECT_EQ(terms, LicenseTerms());
  for (auto line = files; line != lines.end() && !line->empty(); ++line)
    EXPECT_TRUE(line->starts_with(" ") || Contains(*line, ": ")) << *line;

  const std::string gzip = OnPath("gzip");
  if (gzip.empty()) GTEST_SKIP() << "gzip is not installed";
  r = test::RunProgram(gzip, {"-dc", doc + "changelog.gz"}, prefix.path());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, test::ReadFileText(VEXT_SOURCE_DIR "/CHANGELOG"));
}

struct Packages {
  std::string deb, tarball;
};

// Makes the .deb and the tarball into out; a failure is reported by the caller's
// ASSERTs on the empty names.
Packages MakePackages(const test::TempDir& out) {
  Packages made;
  test::ProgramResult r = test::RunProgram(
      VEXT_CPACK_COMMAND,
      {"--config", VEXT_BINARY_DIR "/CPackConfig.cmake", "-G", "DEB;TGZ", "-B", out.path()},
      out.path());
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const std::string& name : test::FilesUnder(out.path())) {
    if (name.find('/') != std::string::npos) continue;
    if (name.ends_with(".deb")) made.deb = out.path() + "/" + name;
    if (name.ends_with(".tar.gz")) made.tarball = out.path() + "/" + name;
  }
  return made;
}

bool CanMakeDebianPackage() {
  return !OnPath("dpkg-deb").empty() && !OnPath("dpkg-shlibdeps").empty() && !OnPath("file").empty();
}

TEST(Install, CpackMakesADebianPackageAndATarball) {
  if (!CanMakeDebianPackage()) GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps or file is not installed";
  test::TempDir out;
  const Packages made = MakePackages(out);
  const std::string& deb = made.deb;
  const std::string& tarball = made.tarball;
  ASSERT_FALSE(deb.empty());
  ASSERT_FALSE(tarball.empty());
  test::ProgramResult r;

  r = test::RunProgram(OnPath("dpkg-deb"), {"-f", deb, "Package", "Version", "Depends"}, out.path());
  EXPECT_TRUE(Contains(r.out, "Package: vextril\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, std::string("Version: ") + kProgramVersion + "\n")) << r.out;
  // vextcfg's terminal library, found by dpkg-shlibdeps.
  EXPECT_TRUE(Contains(r.out, "libncursesw")) << r.out;
  r = test::RunProgram(OnPath("dpkg-deb"), {"-c", deb}, out.path());
  for (const char* file : {"./usr/bin/vextril", "./usr/bin/vextcfg", "./usr/share/man/man1/vextril.1.gz",
                           "./usr/share/doc/vextril/copyright", "./usr/share/doc/vextril/changelog.gz",
                           "./usr/bin/vext-spool", "./usr/lib/systemd/system/vext-spool.service",
                           "./usr/share/doc/vextril/examples/spool/VEXT.BAT"})
    EXPECT_TRUE(Contains(r.out, file)) << file << "\n" << r.out;

  r = test::RunProgram(OnPath("tar"), {"-tzf", tarball}, out.path());
  EXPECT_TRUE(Contains(r.out, "/bin/vextcfg\n")) << r.out;
}

// Debian's package checker on the whole .deb: no error and no warning, and every
// exception it is told of carries a comment with its reason.
TEST(Install, LintianAcceptsTheDebianPackage) {
  if (!CanMakeDebianPackage()) GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps or file is not installed";
  const std::string lintian = OnPath("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed: the .deb is not checked";
  test::TempDir out;
  const std::string deb = MakePackages(out).deb;
  ASSERT_FALSE(deb.empty());

  // -I shows the informational tags too, so that a failure shows the whole report.
  test::ProgramResult r = test::RunProgram(lintian, {"-I", "--fail-on", "error,warning", deb}, out.path());
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const std::string& line : Lines(r.out))
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;

  const std::string tree = out.path() + "/tree";
  r = test::RunProgram(OnPath("dpkg-deb"), {"-x", deb, tree}, out.path());
  ASSERT_EQ(r.code, 0) << r.err;
  // A build with a dynamic tool has no exceptions at all.
  const std::string overrides = tree + "/usr/share/lintian/overrides";
  if (!test::PathExists(overrides)) return;
  for (const std::string& name : test::FilesUnder(overrides)) {
    bool commented = false;  // a comment above, in the same group of lines
    for (const std::string& line : Lines(test::ReadFileText(overrides + "/" + name))) {
      if (line.starts_with("#")) {
        commented = true;
      } else if (line.find_first_not_of(" \t") == std::string::npos) {
        commented = false;
      } else {
        EXPECT_TRUE(commented) << name << ": no reason for " << line;
      }
    }
  }
}

// Configuring fails when the newest CHANGELOG entry is not project()'s version or
// LICENSE has no copyright line; a tree of the two files and a project that includes
// the check stands for the source tree.
TEST(Release, ConfigureChecksChangelogAndLicense) {
  const std::string changelog =
      "vextril (1.2.0) unstable; urgency=medium\n\n  * A release.\n\n"
      " -- A <a@b.invalid>  Fri, 25 Dec 2026 12:00:00 +0000\n\n"
      "vextril (1.1.0) unstable; urgency=medium\n\n  * The one before.\n\n"
      " -- A <a@b.invalid>  Thu, 24 Dec 2026 12:00:00 +0000\n";
  const std::string license = "MIT License\n\nCopyright (c) 2026 Someone\n\nTerms.\n";
  struct Case {
    const char* what;
    const char* version;
    std::string changelog, license;
    const char* message;  // empty when configuring succeeds
  };
  const Case cases[] = {
      {"agrees", "1.2.0", changelog, license, ""},
      {"older entry on top", "1.3.0", changelog, license,
       "CHANGELOG's newest entry is version 1.2.0, project() says 1.3.0"},
      {"only an older entry agrees", "1.1.0", changelog, license, "is version 1.2.0"},
      {"not an entry", "1.2.0", "Changes\n" + changelog, license, "does not begin with an entry"},
      {"no copyright line", "1.2.0", changelog, "MIT License\n\nTerms.\n", "no line \"Copyright (c)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tree;
    test::WriteFileText(tree.path() + "/CMakeLists.txt",
                        std::string("cmake_minimum_required(VERSION 3.20)\nproject(vextril VERSION ") +
                            c.version + " LANGUAGES NONE)\ninclude(" VEXT_SOURCE_DIR
                            "/cmake/Release.cmake)\n");
    test::WriteFileText(tree.path() + "/CHANGELOG", c.changelog);
    test::WriteFileText(tree.path() + "/LICENSE", c.license);
    test::ProgramResult r = test::RunProgram(
        VEXT_CMAKE_COMMAND, {"-S", tree.path(), "-B", tree.path() + "/build"}, tree.path());
    if (*c.message == '\0') {
      EXPECT_EQ(r.code, 0) << r.out << r.err;
    } else {
      EXPECT_NE(r.code, 0);
      EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
  }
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
