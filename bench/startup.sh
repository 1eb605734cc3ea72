#!/usr/bin/env bash
# Start-up cost of the tool: `vextril [name] R 1 NONVERBOSE` against /bin/true, on a
# generated board of 10,000 users (an index tree as the host builds it) and on one of
# 16,384 users whose USERS.IDX is a list of 32,767 entries, the name sought the last. The three commands run in turns of hyperfine runs (ROUNDS turns,
# default 5, the order turned every time); each is compared by the median of its
# medians. R writes the user's record on every run; that is part of it.
# Goal: 2.0 or less for both boards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
users=${USERS:-10000}
rounds=${ROUNDS:-5}

missing=()
command -v hyperfine >/dev/null 2>&1 || missing+=(hyperfine)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build=${BUILD:-build/release}
if [ ! -x "$build/vextril" ] || [ ! -x "$build/vext-sample-board" ]; then
  . scripts/ensure-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 8 --target vextril vext-sample-board >/dev/null
fi
vextril="$root/$build/vextril"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$("$build/vext-sample-board" "$work/tree" --users "$users")
"$build/vext-sample-board" "$work/list" --users 16384 >/dev/null
last=$(python3 bench/pathological.py list-index "$work/list")
for b in tree list; do
  name=$([ $b = tree ] && echo "$tree" || echo "$last")
  (cd "$work/$b/ADDON" && VEXT_DRIVE_C="$work/$b" "$vextril" "[$name]" R 1 NONVERBOSE >/dev/null) ||
    { echo "the $b board is wrong: [$name] not found" >&2; exit 1; }
done

declare -A medians
# One hyperfine run of a command, executed directly (no shell), from the board's
# add-on directory with its drive C:.
run() {
  local n=$1 dir env command
  case $n in
    tree) dir="$work/tree/ADDON"; env="$work/tree"; command="$vextril '[$tree]' R 1 NONVERBOSE" ;;
    list) dir="$work/list/ADDON"; env="$work/list"; command="$vextril '[$last]' R 1 NONVERBOSE" ;;
    true) dir="$work"; env="$work"; command="/bin/true" ;;
  esac
  (cd "$dir" && VEXT_DRIVE_C="$env" hyperfine -N --warmup 20 --runs 150 \
     --export-csv "$work/$n.csv" "$command" >/dev/null 2>&1)
  medians[$n]+="$(awk -F, 'NR == 2 { print $4 }' "$work/$n.csv") "
}
names=(tree list true)
for ((r = 0; r < rounds; r++)); do
  order=("${names[@]}")
  ((r % 2)) && order=(true list tree)
  for n in "${order[@]}"; do run "$n"; done
done
median() { printf '%s\n' ${medians[$1]} | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
t=$(median true)
for n in tree list; do
  m=$(median "$n")
  label=$([ $n = tree ] && echo "$users users, index tree" || echo "list-shaped index of 32,767")
  awk -v v="$m" -v t="$t" -v l="$label" 'BEGIN {
    r = v / t
    printf "%-34s vextril %6.0f us, /bin/true %5.0f us, ratio %.2f   goal <= 2.0 %s\n",
           l, v * 1e6, t * 1e6, r, (r <= 2.0) ? "ok" : "MISSED" }'
done
