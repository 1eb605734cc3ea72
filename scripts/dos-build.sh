#!/usr/bin/env bash
# Builds the DOS programs: the cross toolchain first where it is not built yet
# (scripts/dos-toolchain.sh, once; about 7 minutes on 8 cores, 18 on 2),
# then build/dos/VEXTRIL.EXE and VEXTCFG.EXE, and the DOS release of both,
# build/dos/VEXT050.ZIP for 0.5.0 and the same as vextril-VERSION-dos.zip
# (cmake/dos-zip.cmake). Prints VEXTRIL.EXE's path last.
#
#   scripts/dos-build.sh [BUILD_DIR]      (default build/dos)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/dos}
prefix=$(scripts/dos-toolchain.sh --prefix)
cmake -S . -B "$dir" -DVEXT_DOS=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/dos-i386.cmake" -DVEXT_DOS_PREFIX="$prefix" >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" >&2
echo "$dir/VEXTRIL.EXE"
