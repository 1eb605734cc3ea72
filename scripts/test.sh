#!/usr/bin/env bash
# Builds and runs every test twice: a normal build with g++, and one with clang and
# the address and undefined-behaviour sanitizers, so that both compilers see the
# whole tree with -Werror; then the DOSBox tests (scripts/dosbox.sh: the door through
# the spool folder, and the DOS programs with their cross toolchain, built once and
# cached: about 7 minutes on 8 cores and 18 to 20 on 2 the first time), a short run of
# every fuzz target, and the
# Windows build under wine (scripts/windows.sh, about three minutes;
# VEXT_SKIP_WINDOWS=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
summary=()
for variant in release sanitize; do
  dir=build/$variant
  if [ "$variant" = sanitize ]; then
    opts=(-DVEXT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++)
  else
    opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++)
  fi
  echo "== $variant build"
  # A build folder configured with another compiler would have CMake drop its cache,
  # and with it the options above: such a folder starts afresh.
  compiler=${opts[-1]#-DCMAKE_CXX_COMPILER=}
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/.compiler" 2>/dev/null)" != "$compiler" ]; then
    rm -rf "$dir"
  fi
  mkdir -p "$dir" && echo "$compiler" > "$dir/.compiler"
  cmake -S . -B "$dir" "${opts[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" </dev/null) | tee "$dir/ctest.log"
  summary+=("$variant: $(grep -oE '[0-9]+ tests failed out of [0-9]+' "$dir/ctest.log" | tail -1)")
done
# The .deb is checked by lintian in the tests above, where lintian is installed.
if command -v lintian >/dev/null 2>&1; then
  summary+=("lintian: the .deb of each build checked")
else
  summary+=("lintian: not installed, the .deb not checked")
fi
echo "== DOSBox: VEXT.BAT and vext-spool, the DOS programs"
scripts/dosbox.sh build/release
if [ "${VEXT_SKIP_DOS:-}" = 1 ]; then
  summary+=("DOSBox: the door passed; the DOS programs left out")
else
  summary+=("DOSBox: the door and the DOS programs passed")
fi
echo "== fuzz smoke"
scripts/fuzz.sh --smoke
summary+=("fuzz smoke: every target ran clean")
# The Windows build, tested under wine, where wine is installed or can be installed.
if [ "${VEXT_SKIP_WINDOWS:-}" != 1 ] && { command -v wine >/dev/null 2>&1 || command -v apt-get >/dev/null 2>&1; }; then
  echo "== Windows build under wine"
  ./scripts/windows.sh
  summary+=("Windows under wine: all passed")
else
  summary+=("Windows under wine: left out")
fi
echo "== test.sh: all passed"
printf '  %s\n' "${summary[@]}"
