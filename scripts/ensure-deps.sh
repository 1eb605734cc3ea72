#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing (Debian; apt-get as
# root, through sudo otherwise). Sourced by demo.sh and test.sh.
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/ncurses.h ] || need+=(libncurses-dev)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
# The DOS zip's README.TXT and the zip itself are made by Python scripts (cmake/).
command -v python3 >/dev/null 2>&1 || need+=(python3)
# The man pages' linter, and what cpack needs to compute a .deb's dependencies.
command -v mandoc >/dev/null 2>&1 || need+=(mandoc)
command -v dpkg-shlibdeps >/dev/null 2>&1 || need+=(dpkg-dev)
command -v file >/dev/null 2>&1 || need+=(file)
# The tool links statically: the C library's static archive comes with libc6-dev.
[ -f /usr/lib/x86_64-linux-gnu/libc.a ] || [ -f /usr/lib/libc.a ] || need+=(libc6-dev)
# clang builds the sanitizer tests and the fuzz targets.
command -v clang++ >/dev/null 2>&1 || need+=(clang)
ensure_install() {
  echo "Installing: $*"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}
if [ ${#need[@]} -gt 0 ]; then ensure_install "${need[@]}"; fi
# clang's sanitizer and fuzzer runtimes are a package of their own on newer releases.
if [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
  major=$(clang++ -dumpversion | cut -d. -f1)
  ensure_install "libclang-rt-$major-dev" || ensure_install "libclang-common-$major-dev"
fi
# Debian's package checker, which the tests run on the .deb: installed where it can
# be; where not, that test says so and is skipped.
if ! command -v lintian >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  echo "Installing: lintian"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq lintian; } >/dev/null 2>&1 ||
    echo "lintian cannot be installed here: the .deb is not checked."
fi
