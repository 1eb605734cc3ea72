/*
 * Runs a program in a forked child and waits for it, then returns its exit code and the text of
 * both output streams, and lists the files of a directory tree. The child reports its own setup
 * failures only through exit codes 125 to 127, which a caller sees like the program's own.
 */
#include "tests/e2e/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/board.h"

namespace vext::test {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         int stdinFd) {
  // Both streams go to files, read once the program has ended: no pipe can fill up.
  TempDir captureDir;
  const std::string outPath = captureDir.path() + "/stdout";
  const std::string errPath = captureDir.path() + "/stderr";
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    int in = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(125);
    // Comes before execv, so a relative program path is looked up from dir.
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult r;
  // Death by a signal gives -1, as does a failed fork.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFileText(outPath);
  r.err = ReadFileText(errPath);
  return r;
}

std::vector<std::string> FilesUnder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) files.push_back(fs::relative(e.path(), dir).string());
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vext::test
