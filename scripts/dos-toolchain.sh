#!/usr/bin/env bash
# Builds the cross toolchain of the DOS build, for a bare 32-bit x86 target
# (i386-elf): binutils, gcc 12 with C and C++, newlib as the C library and libstdc++
# on it, static, single-threaded. Only Debian's source packages are used; what is
# missing is installed with apt-get (as root, through sudo otherwise).
#
# It is built once into ${VEXT_DOS_TOOLCHAIN:-~/.cache/vextril/dos-toolchain}/KEY,
# KEY being a digest of this script and of the source packages' versions; a later
# run finds it there and only prints its prefix.
#
#   scripts/dos-toolchain.sh            build if needed; stage times, then the prefix
#   scripts/dos-toolchain.sh --prefix   the same, but the prefix is the only stdout
#
# VEXT_DOS_JOBS sets the number of make jobs (default: nproc). The build's output
# goes to KEY.log beside the toolchain.
#
# newlib is built without system calls: the program supplies read, write, open,
# close, lseek, fstat, isatty, sbrk, kill, getpid and _exit (getentropy too where
# std::random_device or arc4random is linked in), links with -nostartfiles, and its
# own start-up stands in for crt0.o: it registers .eh_frame with libgcc
# (__register_frame_info) before exceptions can be thrown, runs .init_array, and
# defines __dso_handle for the C++ run-time.
set -euo pipefail

target=i386-elf
root=${VEXT_DOS_TOOLCHAIN:-$HOME/.cache/vextril/dos-toolchain}
jobs=${VEXT_DOS_JOBS:-$(nproc 2>/dev/null || echo 2)}
script=$(readlink -f "${BASH_SOURCE[0]}")

prefix_only=no
case "${1-}" in
  "") ;;
  --prefix) prefix_only=yes ;;
  *) echo "usage: $0 [--prefix]" >&2; exit 2 ;;
esac
# Messages go to fd 3: stdout, or stderr when stdout carries the prefix alone.
if [ $prefix_only = yes ]; then exec 3>&2; else exec 3>&1; fi
say() { echo "$*" >&3; }

# -- what the build needs ------------------------------------------------------------
sources=(binutils-source gcc-12-source newlib-source)
packages=("${sources[@]}" nasm g++ make patch flex bison texinfo libgmp-dev libmpfr-dev
          libmpc-dev zlib1g-dev bzip2 xz-utils)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
need=()
for p in "${packages[@]}"; do installed "$p" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  say "Installing: ${need[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  # Another apt-get may hold the lock (a test script installing its own packages).
  { $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 \
      install -y -qq --no-install-recommends "${need[@]}"; } </dev/null >&2
fi

versions=$(for p in "${sources[@]}"; do dpkg-query -W -f='${Package} ${Version}\n' "$p"; done)
key=$( { cat "$script"; echo "$versions"; } | sha256sum | cut -c1-16)
prefix=$root/$key

if [ -f "$prefix/.complete" ]; then
  [ $prefix_only = yes ] || say "The $target toolchain was built before."
  echo "$prefix"
  exit 0
fi

# -- one build at a time for a key; whatever an earlier build left is dropped --------
mkdir -p "$root"
exec 9>"$root/.$key.lock"
if ! flock -n 9; then
  say "Another run is building this toolchain; waiting for it."
  flock 9
  if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi
fi
start=$SECONDS
rm -rf "$prefix" "$root/.build-$key".*

# Everything is configured for, and installed into, a temporary prefix; it is moved
# to its place once it works there, and marked complete last. gcc and binutils find
# their parts relative to their own location, so the move does not break them.
tmp=$(mktemp -d "$root/.build-$key.XXXXXX")
log=$root/$key.log
: >"$log"
stage=""
finish() {
  local rc=$?
  rm -rf "$tmp"
  if [ $rc -eq 130 ] || [ $rc -eq 143 ]; then
    echo "The $target toolchain's build was stopped in stage '$stage'; nothing is kept." >&2
  elif [ $rc -ne 0 ] && [ -n "$stage" ]; then
    {
      echo "The $target toolchain failed in stage '$stage' (exit $rc); the end of $log:"
      tail -n 40 "$log"
    } >&2
  fi
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

p=$tmp/prefix
src=$tmp/src
mkdir -p "$p" "$src"
export PATH="$p/bin:$PATH"
host_flags="-O2"
# Sections per function and object, so that a link with --gc-sections drops what
# the program does not use from the C and C++ libraries. The temporary folder's name
# is mapped out: newlib's assert messages carry their source file's path.
target_flags="-O2 -g -ffunction-sections -fdata-sections -ffile-prefix-map=$tmp=/dos-toolchain"

binutils_options=(--target=$target --prefix="$p" --disable-nls --disable-werror
  --disable-multilib --disable-gdb --disable-gdbserver --disable-sim --disable-readline
  --disable-libdecnumber --disable-gprofng --with-system-zlib --without-zstd
  --without-debuginfod)
gcc_options=(--target=$target --prefix="$p" --enable-languages=c,c++ --with-newlib
  --disable-threads --disable-shared --disable-multilib --disable-nls --disable-werror
  --enable-initfini-array --disable-decimal-float --disable-libssp
  --disable-libquadmath --disable-libgomp --disable-libcc1 --disable-gcov
  --disable-libstdcxx-pch --with-system-zlib --without-zstd --without-isl)
newlib_options=(--target=$target --prefix="$p" --disable-nls --disable-multilib
  --disable-newlib-supplied-syscalls --enable-newlib-io-long-long
  --enable-newlib-io-c99-formats)

build_binutils() {
  tar -xf /usr/src/binutils/binutils-*.tar.xz -C "$src"
  mkdir "$tmp/binutils" && cd "$tmp/binutils"
  "$src"/binutils-*/configure "${binutils_options[@]}" CFLAGS="$host_flags" CXXFLAGS="$host_flags"
  make -j"$jobs"
  make install-strip
}

build_gcc() {
  tar -xf /usr/src/gcc-12/gcc-*-dfsg.tar.xz -C "$src"
  cd "$src"/gcc-12.*
  # Debian's tarball lacks the GFDL texinfo files; without Debian's own patch the
  # s-tm-texi step stops the build.
  patch -p2 <  /usr/src/gcc-12/debian/patches/gcc-gfdl-build.diff
  mkdir "$tmp/gcc" && cd "$tmp/gcc"
  "$src"/gcc-12.*/configure "${gcc_options[@]}" CFLAGS="$host_flags" CXXFLAGS="$host_flags" \
    CFLAGS_FOR_TARGET="$target_flags" CXXFLAGS_FOR_TARGET="$target_flags"
  make -j"$jobs" all-gcc all-target-libgcc
  make install-strip-gcc install-target-libgcc
}

build_newlib() {
  tar -xf /usr/src/newlib/newlib-*.tar.xz -C "$src"
  mkdir "$tmp/newlib" && cd "$tmp/newlib"
  # The tarball unpacks into newlib-salsa/. Only newlib: libgloss has nothing for
  # this target but a board monitor's start-up.
  "$src"/newlib-salsa/configure "${newlib_options[@]}" CFLAGS_FOR_TARGET="$target_flags"
  make -j"$jobs" all-target-newlib
  make install-target-newlib
}

build_libstdcxx() {
  # gcc was configured before newlib's headers existed, so its limits.h stands
  # alone; it is made to chain to newlib's (PATH_MAX and the like) the way gcc's
  # build does when it finds the C library's own limits.h.
  local gsrc fixed
  gsrc=$(echo "$src"/gcc-12.*/gcc)
  fixed=$("$p/bin/$target-gcc" -print-file-name=include-fixed)
  for f in "$fixed/limits.h" "$tmp/gcc/gcc/include-fixed/limits.h"; do
    cat "$gsrc/limitx.h" "$gsrc/glimits.h" "$gsrc/limity.h" >"$f"
  done
  cd "$tmp/gcc"
  make -j"$jobs" all-target-libstdc++-v3
  make install-target-libstdc++-v3
  # libtool's files name the temporary prefix, and a static link does not need them.
  find "$p" -name '*.la' -delete
}

run_stage() {
  local t0=$SECONDS
  stage=$1
  say "== $1"
  echo "== $1 ($(date -u +%FT%TZ))" >>"$log"
  ( "build_$1" ) </dev/null >>"$log" 2>&1
  times+=("$(printf '%-10s %5d s' "$1" $((SECONDS - t0)))")
  say "   $1: $((SECONDS - t0)) s"
}

times=()
run_stage binutils
run_stage gcc
run_stage newlib
run_stage libstdcxx
stage=check

# The default architecture must stay the 386, which the DOS programs run on.
arch=$("$p/bin/$target-gcc" -Q --help=target | awk '$1 == "-march=" { print $2 }')
if [ "$arch" != i386 ]; then
  echo "$target-gcc defaults to -march=$arch, not i386" >&2
  exit 1
fi

mv "$p" "$prefix"
# After the move: the compiler still finds newlib's and libstdc++'s headers, and the
# libraries a link needs.
printf '#include <string>\n#include <limits.h>\n#ifndef _LIBC_LIMITS_H_\n#error newlib limits.h\n#endif\nint f(const std::string &s) { if (s.empty()) throw s; return (int)s.size(); }\n' |
  "$prefix/bin/$target-g++" -std=c++20 -x c++ -c -o /dev/null -
for lib in libstdc++.a libc.a libm.a libgcc.a; do
  f=$("$prefix/bin/$target-g++" -print-file-name=$lib)
  if [ ! -f "$f" ]; then
    echo "$lib is not found after the move" >&2
    exit 1
  fi
done

{
  echo "$target toolchain, built $(date -u +%FT%TZ) with $jobs jobs"
  echo "$versions"
  printf '%s\n' "${times[@]}"
  printf '%-10s %5d s\n' total "$((SECONDS - start))"
  echo "binutils: ${binutils_options[*]}"
  echo "gcc:      ${gcc_options[*]}"
  echo "newlib:   ${newlib_options[*]}"
  echo "target libraries' flags: $target_flags"
} | sed -e "s|$p|PREFIX|g" -e "s|$tmp|BUILD|g" >"$prefix/BUILD-INFO"
touch "$prefix/.complete"
stage=""
rm -rf "$tmp"
total=$((SECONDS - start))
say "Built in $((total / 60)) min $((total % 60)) s ($total s); the log is $log."
echo "$prefix"
