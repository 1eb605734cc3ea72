#!/usr/bin/env bash
# Command P against its peers on 64 MiB inputs, in one hyperfine run:
#   code-free input:  vextril P  vs  cat in > out
#   dense input (a code about every 40 bytes, text and number items and a few
#   undefined codes):  vextril P  vs  envsubst (the same text with ${NAME}
#   variables)  vs  sed (one s/&AB/value/g per code)
# Prints the time ratios and the peak memory of each command.
# Goals: code-free <= 1.3 x cat; dense <= 0.15 x envsubst; peak memory < 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
. scripts/ensure-deps.sh
missing=()
command -v hyperfine >/dev/null 2>&1 || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
command -v envsubst >/dev/null 2>&1 || missing+=(gettext-base)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build="$repo/build/bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXT_TESTS=OFF >/dev/null
cmake --build "$build" --target vextril vext-sample-board -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
vextril="$build/vextril"

work=$(mktemp -d "${TMPDIR:-/tmp}/vext-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/vext-sample-board" "$work/board"
export VEXT_DRIVE_C="$work/board"
cd "$work/board/ADDON"

# The sample board's codes: text items (BBS name, city, handle, last call, real name,
# sysop, profile description) and number items (credit, debit, security level, total
# calls, times on). QQ, XJ and ZY are not defined and stay as written.
defined=(BN CI CR DB HN LO RN SL SN TC TO VD)
undefined=(QQ XJ ZY)
user=("[Night" "Owl]")

# Each code's value, as vextril gives it, for the sed script and the environment.
printf '&%s\n' "${defined[@]}" > codes.in
"$vextril" "${user[@]}" P codes.in codes.out NONVERBOSE >/dev/null
mapfile -t values < codes.out
: > codes.sed
envlist=""
for i in "${!defined[@]}"; do
  code=${defined[$i]}
  value=${values[$i]}
  printf 's/&%s/%s/g\n' "$code" "$(printf '%s' "$value" | sed -e 's/[\/&]/\\&/g')" >> codes.sed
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
sync  # no write-back of the fresh inputs during the first measurement
plain="$work/plain.txt"
dense="$work/dense.txt"
denseEnv="$work/dense.env"
o="$work/out"

echo "Inputs: $(du -h "$plain" | cut -f1) code-free, $(du -h "$dense" | cut -f1) dense" \
     "($(grep -o '&' "$dense" | wc -l) codes)"
q() { printf "'%s'" "$1"; }
cmdVextrilPlain="$(q "$vextril") '[Night' 'Owl]' P $(q "$plain") $(q "$o.vp") NONVERBOSE >/dev/null"
cmdCat="cat $(q "$plain") > $(q "$o.cat")"
cmdVextrilDense="$(q "$vextril") '[Night' 'Owl]' P $(q "$dense") $(q "$o.vd") NONVERBOSE >/dev/null"
cmdEnvsubst="envsubst '$envlist' < $(q "$denseEnv") > $(q "$o.env")"
cmdSed="sed -f codes.sed $(q "$dense") > $(q "$o.sed")"

hyperfine --style basic --warmup 1 --min-runs 10 --export-csv "$work/times.csv" \
  -n vextril-plain "$cmdVextrilPlain" -n cat "$cmdCat" \
  -n vextril-dense "$cmdVextrilDense" -n envsubst "$cmdEnvsubst" -n sed "$cmdSed"

same() { cmp -s "$1" "$2" && echo "identical" || echo "DIFFERENT"; }
echo
echo "Outputs: code-free vs cat $(same "$o.vp" "$o.cat");" \
     "dense vs envsubst $(same "$o.vd" "$o.env"), vs sed $(same "$o.vd" "$o.sed")"

mean() { awk -F, -v n="$1" '$1 == n { print $2 }' "$work/times.csv"; }
median() { awk -F, -v n="$1" '$1 == n { print $4 }' "$work/times.csv"; }
peak() {  # peak resident memory in MiB of one run of the shell command
  /usr/bin/time -f %M -o "$work/mem" sh -c "exec $1" && awk '{ printf "%.1f", $1 / 1024 }' "$work/mem"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo
printf '%-15s %10s %12s %12s\n' command "mean (s)" "median (s)" "peak (MiB)"
for n in vextril-plain cat vextril-dense envsubst sed; do
  case $n in
    vextril-plain) c=$cmdVextrilPlain ;; cat) c=$cmdCat ;; vextril-dense) c=$cmdVextrilDense ;;
    envsubst) c=$cmdEnvsubst ;; sed) c=$cmdSed ;;
  esac
  printf '%-15s %10.4f %12.4f %12s\n' "$n" "$(mean "$n")" "$(median "$n")" "$(peak "$c")"
done
both() { echo "$(ratio "$(mean "$1")" "$(mean "$2")") (medians $(ratio "$(median "$1")" "$(median "$2")"))"; }
echo
echo "code-free: vextril / cat      = $(both vextril-plain cat)   goal <= 1.3"
echo "dense:     vextril / envsubst = $(both vextril-dense envsubst)   goal <= 0.15"
echo "dense:     vextril / sed      = $(both vextril-dense sed)"
echo "peak memory goal: below 16 MiB"
