#!/usr/bin/env bash
# Start-up cost of the tool: `vextril [name] R 1 NONVERBOSE` on a generated board of
# 10,000 users against /bin/true, in one hyperfine run. Prints the ratio of the means
# (goal: 2.0 or less). R writes the user's record on every run; that is part of it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
users=${USERS:-10000}

if ! command -v hyperfine >/dev/null 2>&1; then
  echo "Installing hyperfine"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq hyperfine >/dev/null
fi

build=${BUILD:-build/release}
if [ ! -x "$build/vextril" ] || [ ! -x "$build/vext-sample-board" ]; then
  . scripts/ensure-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vextril vext-sample-board >/dev/null
fi

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
name=$("$build/vext-sample-board" "$board" --users "$users")
cd "$board/ADDON"
export VEXT_DRIVE_C="$board"
vextril="$root/$build/vextril"
"$vextril" "[$name]" R 1 NONVERBOSE >/dev/null   # fails loudly if the board is wrong

csv="$board/result.csv"
hyperfine -N --warmup 50 --min-runs 300 --export-csv "$csv" \
  -n vextril "$vextril '[$name]' R 1 NONVERBOSE" \
  -n true "/bin/true" >&2

# command,mean,stddev,... with the means in seconds
awk -F, '$1 == "vextril" { v = $2 } $1 == "true" { t = $2 }
  END { printf "vextril %.0f us, /bin/true %.0f us, ratio %.2f (goal 2.0 or less)\n", v * 1e6, t * 1e6, v / t }' "$csv"
