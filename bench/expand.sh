#!/usr/bin/env bash
# Command P against its peers and against itself on pathological inputs. Every pair
# is measured in one run, its commands interleaved round by round, and compared by
# the medians:
#   dense input (a code about every 40 bytes):  vextril P  vs  bench/limit.c (the same
#     replacement from a flat table of the values, page-aligned buffers: the practical
#     limit)  vs  envsubst (the same text with ${NAME} variables)  vs  sed
#   code-free input:  vextril P  vs  cat, with the output on the input's file system
#     and on another (a tmpfs)
#   pathological inputs against their plain counterparts, which write the same:
#     only "&" bytes / code-free; one 64 MiB line / the dense lines; 32,000 codes bound
#     to macros full of codes / 8,000 such codes, each met four times as often;
#     200,000 codes for answer files, 2,000 other files in MISC / codes of no value
# Prints the ratios, the peak memory of P, and the goals with "ok" or "MISSED".
# ROUNDS sets the rounds per pair (default 11).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
rounds=${ROUNDS:-11}
. scripts/ensure-deps.sh
missing=()
[ -x /usr/bin/time ] || missing+=(time)
command -v envsubst >/dev/null 2>&1 || missing+=(gettext-base)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
command -v cc >/dev/null 2>&1 || missing+=(gcc)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build="$repo/build/bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXT_TESTS=OFF >/dev/null
cmake --build "$build" --target vextril vext-sample-board -j 8 >/dev/null
vextril=${VEXTRIL:-$build/vextril}

work=$(mktemp -d "${TMPDIR:-/tmp}/vext-bench.XXXXXX")
other=""
cleanup() { rm -rf "$work"; [ -z "$other" ] || rm -rf "$other"; }
trap cleanup EXIT
cc -O2 -o "$work/limit" bench/limit.c

# Another file system for the outputs: a tmpfs when the input's is not one.
if [ "$(stat -f -c %T "$work")" != tmpfs ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  other=$(mktemp -d /dev/shm/vext-bench.XXXXXX)
fi

"$build/vext-sample-board" "$work/board" >/dev/null
export VEXT_DRIVE_C="$work/board"
cd "$work/board/ADDON"

# The sample board's codes: text items (BBS name, city, handle, last call, real name,
# sysop, profile description) and number items (credit, debit, security level, total
# calls, times on). QQ, XJ and ZY are not defined and stay as written.
defined=(BN CI CR DB HN LO RN SL SN TC TO VD)
undefined=(QQ XJ ZY)
user=("[Night" "Owl]")

# Each code's value, as vextril gives it, for the limit program, sed and envsubst.
printf '&%s\n' "${defined[@]}" > codes.in
"$vextril" "${user[@]}" P codes.in codes.out NONVERBOSE >/dev/null
mapfile -t values < codes.out
: > codes.sed
: > "$work/values"
envlist=""
for i in "${!defined[@]}"; do
  code=${defined[$i]}
  value=${values[$i]}
  printf 's/&%s/%s/g\n' "$code" "$(printf '%s' "$value" | sed -e 's/[\/&]/\\&/g')" >> codes.sed
  printf '%s%s\n' "$code" "$value" >> "$work/values"
  export "V_$code=$value"
  envlist+=" \$V_$code"
done

# 1 MiB of each input, repeated to 64 MiB. The dense text has a code after every
# 37 bytes of ANSI-coloured filler; envsubst's twin has ${V_AB} where the code is defined.
awk -v defined="${defined[*]}" -v undefined="${undefined[*]}" -v dir="$work" '
  BEGIN {
    nd = split(defined, d, " "); nu = split(undefined, u, " ")
    esc = sprintf("%c", 27)
    split("Welcome to the board, caller.|Files: 1204  Messages: 17240|" \
          "Door games reset monthly!  |Upload two files for a ratio.|" \
          "Sysop chat hours: 6pm-11pm. |Read the bulletins first now.", words, "|")
    size = 0; i = 0
    while (size < 1048576) {
      filler = esc "[1;3" (i % 7 + 1) "m" words[i % 6 + 1]   # 37 bytes
      if (i % 10 == 9) { text = "&" u[i % nu + 1]; env = text }
      else { c = d[i % nd + 1]; text = "&" c; env = "${V_" c "}" }
      sep = (i % 2 == 1) ? "\r\n" : " "
      printf "%s%s%s", filler, text, sep > (dir "/dense1.txt")
      printf "%s%s%s", filler, env, sep > (dir "/dense1.env")
      printf "%s%s", filler, sep > (dir "/plain1.txt")
      size += length(filler) + length(text) + length(sep)
      psize += length(filler) + length(sep)
      i++
    }
    for (; psize < 1048576; i++) {
      line = esc "[1;3" (i % 7 + 1) "m" words[i % 6 + 1] ((i % 2 == 1) ? "\r\n" : " ")
      printf "%s", line > (dir "/plain1.txt")
      psize += length(line)
    }
  }'
for name in plain1.txt dense1.txt dense1.env; do
  for _ in $(seq 64); do cat "$work/$name"; done > "$work/${name/1/}"
done
rm -f "$work"/*1.txt "$work"/*1.env
plain="$work/plain.txt"
dense="$work/dense.txt"
tr '\r\n' '  ' < "$dense" > "$work/oneline.txt"
head -c $((64 << 20)) /dev/zero | tr '\0' '&' > "$work/amps.txt"

# The boards of the macro and answer cases, copies of the sample board.
for b in macros macros-plain answers answers-plain; do cp -r "$work/board" "$work/$b"; done
python3 "$repo/bench/pathological.py" macros "$work/macros" "$work/macros-plain" \
  "$work/macros.txt" "$work/macros-plain.txt"
python3 "$repo/bench/pathological.py" answers "$work/answers" "$work/answers-plain" "$work/answers.txt"
sync  # no write-back of the fresh inputs during the measurements

o="$work/out"
ox=${other:-$work}/out
q() { printf "'%s'" "$1"; }
P() { printf "%s '[Night' 'Owl]' P %s %s NONVERBOSE >/dev/null" "$(q "$vextril")" "$(q "$1")" "$(q "$2")"; }

declare -A cmd
cmd[vextril-dense]=$(P "$dense" "$o.vd")
cmd[limit]="$(q "$work/limit") $(q "$work/values") $(q "$dense") $(q "$o.limit")"
cmd[envsubst]="envsubst '$envlist' < $(q "$work/dense.env") > $(q "$o.env")"
cmd[sed]="sed -f codes.sed $(q "$dense") > $(q "$o.sed")"
cmd[vextril-plain]=$(P "$plain" "$o.vp")
cmd[cat]="cat $(q "$plain") > $(q "$o.cat")"
cmd[vextril-plain-x]=$(P "$plain" "$ox.vpx")
cmd[cat-x]="cat $(q "$plain") > $(q "$ox.catx")"
cmd[amps]=$(P "$work/amps.txt" "$o.amps")
cmd[oneline]=$(P "$work/oneline.txt" "$o.line")
cmd[macros]="(cd $(q "$work/macros/ADDON") && VEXT_DRIVE_C=$(q "$work/macros") $(P "$work/macros.txt" "$o.mac"))"
cmd[macros-plain]="(cd $(q "$work/macros-plain/ADDON") && VEXT_DRIVE_C=$(q "$work/macros-plain") $(P "$work/macros-plain.txt" "$o.macp"))"
cmd[answers]="(cd $(q "$work/answers/ADDON") && VEXT_DRIVE_C=$(q "$work/answers") $(P "$work/answers.txt" "$o.ans"))"
cmd[answers-plain]="(cd $(q "$work/answers-plain/ADDON") && VEXT_DRIVE_C=$(q "$work/answers-plain") $(P "$work/answers.txt" "$o.ansp"))"

declare -A median
# measure NAME... : runs the commands in turn, round after round (the order turned
# every round), and keeps each one's median time in seconds.
measure() {
  local names=("$@") r n t0 t1
  declare -A times=()
  eval "${cmd[$1]}"  # warm-up: inputs and binaries in the page cache
  for ((r = 0; r < rounds; r++)); do
    local order=("${names[@]}")
    ((r % 2)) && order=($(printf '%s\n' "${names[@]}" | tac))
    for n in "${order[@]}"; do
      t0=$EPOCHREALTIME
      eval "${cmd[$n]}"
      t1=$EPOCHREALTIME
      times[$n]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }') "
    done
  done
  for n in "${names[@]}"; do
    median[$n]=$(printf '%s\n' ${times[$n]} | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf '  %-16s median %8.4f s\n' "$n" "${median[$n]}"
  done
}
ratio() { awk -v a="${median[$1]}" -v b="${median[$2]}" 'BEGIN { printf "%.3f", a / b }'; }
goal() {  # goal LABEL A B LIMIT
  local r
  r=$(ratio "$2" "$3")
  printf '%-44s %7s   goal <= %-5s %s\n' "$1" "$r" "$4" \
    "$(awk -v r="$r" -v g="$4" 'BEGIN { print (r <= g) ? "ok" : "MISSED" }')"
}
peak() {  # peak resident memory in MiB of one run of the shell command
  /usr/bin/time -f %M -o "$work/mem" sh -c "${cmd[$1]}" && awk '{ printf "%.1f", $1 / 1024 }' "$work/mem"
}

if [ -n "$other" ]; then across="and on $(stat -f -c %T "$other") (another file system)"
else across="only (no writable tmpfs for another file system)"; fi
echo "Inputs: $(du -h "$plain" | cut -f1) code-free, $(du -h "$dense" | cut -f1) dense" \
     "($(tr -cd '&' < "$dense" | wc -c) codes); outputs on $(stat -f -c %T "$work") $across"
echo "Dense:"; measure vextril-dense limit envsubst
echo "Dense against sed (3 rounds):"; rounds_saved=$rounds; rounds=3; measure vextril-dense sed; rounds=$rounds_saved
echo "Code-free, one file system:"; measure vextril-plain cat
if [ -n "$other" ]; then echo "Code-free, output on another file system:"; measure vextril-plain-x cat-x; fi
echo "Only ampersands / code-free:"; measure amps vextril-plain
echo "One 64 MiB line / dense lines:"; measure oneline vextril-dense
echo "32,000 codes with macro values / 8,000 of them:"; measure macros macros-plain
echo "200,000 answer-file codes / codes of no value:"; measure answers answers-plain

same() { cmp -s "$1" "$2" && echo "identical" || echo "DIFFERENT"; }
echo
echo "Outputs: dense vs limit $(same "$o.vd" "$o.limit"), vs envsubst $(same "$o.vd" "$o.env")," \
     "vs sed $(same "$o.vd" "$o.sed"); code-free vs cat $(same "$o.vp" "$o.cat");" \
     "macros vs plain $(same "$o.mac" "$o.macp"); answers vs plain $(same "$o.ans" "$o.ansp")"
echo
goal "dense: vextril / limit" vextril-dense limit 1.0
goal "dense: vextril / envsubst" vextril-dense envsubst 0.09
printf '%-44s %7s\n' "dense: vextril / sed" "$(ratio vextril-dense sed)"
goal "code-free: vextril / cat" vextril-plain cat 1.15
[ -z "$other" ] || goal "code-free, across file systems: vextril / cat" vextril-plain-x cat-x 1.15
goal "only ampersands / code-free" amps vextril-plain 2
goal "one 64 MiB line / dense lines" oneline vextril-dense 2
goal "32,000 macro codes / 8,000 macro codes" macros macros-plain 2
goal "200,000 answer codes / codes of no value" answers answers-plain 2
worst=0
for n in vextril-dense vextril-plain amps oneline macros answers; do
  m=$(peak "$n")
  printf '%-44s %5s MiB\n' "peak memory: $n" "$m"
  worst=$(awk -v a="$worst" -v b="$m" 'BEGIN { print (b > a) ? b : a }')
done
printf '%-44s %5s MiB   goal <= 4     %s\n' "peak memory of P, worst" "$worst" \
  "$(awk -v w="$worst" 'BEGIN { print (w <= 4) ? "ok" : "MISSED" }')"
