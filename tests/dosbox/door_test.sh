#!/usr/bin/env bash
# The door through the spool folder in Debian's DOSBox, headless: VEXT.BAT run as the
# host runs a door (COMMAND /C and the expanded line) against vext-spool, compared
# with a direct run of vextril on a copy of the board. Usage: door_test.sh BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build/release}" && pwd)
work=$(mktemp -d)
spool_pid=
cleanup() {
  [ -n "$spool_pid" ] && kill "$spool_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
. "$src/tests/dosbox/lib.sh"

# The shipped VEXTWAIT.COM is what its source assembles to.
if command -v as >/dev/null && command -v ld >/dev/null &&
   as --32 -o "$work/vextwait.o" "$src/samples/vextwait.s" 2>/dev/null &&
   ld -m elf_i386 -Ttext=0x100 --oformat=binary -o "$work/VEXTWAIT.COM" "$work/vextwait.o" 2>/dev/null; then
  cmp -s "$work/VEXTWAIT.COM" "$src/samples/VEXTWAIT.COM" && pass "VEXTWAIT.COM is built from vextwait.s" ||
    fail "VEXTWAIT.COM differs from what vextwait.s assembles to"
else
  echo "skipped: no GNU as and ld for 32-bit x86 here, VEXTWAIT.COM not compared with its source"
fi

# The extra callers: a blank, ECHO's switches, a leading dot, a percent sign, a
# quote, brackets, 36 characters, a ']' followed by a command letter, and the real
# name of Night Owl (record 1) as a handle (record 15).
handles=("On" "Off" ".dot" "100%" 'q"uote' "[br]" "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" "x] D" "x"
         "Mary Jones")

# make_board DIR GEN: a sample board with the extra callers, VEXT.BAT and the spool
# folder. The batch is given a capture of what it shows (DOSBox loses a redirection
# of the whole batch at its first redirected line) and a wait of $wait seconds.
wait=15
make_board() {
  local dir=$1 gen=$2 args=()
  for h in "${handles[@]}"; do args+=(--user "$h"); done
  "$build/vext-sample-board" "$dir" --generation "$gen" "${args[@]}" >/dev/null || return 1
  cp "$src/samples/sample_screen.ans" "$dir/ADDON/SCREEN.ANS"
  mkdir -p "$dir/VEXT/SPOOL"
  cp "$src/samples/VEXTWAIT.COM" "$dir/VEXT/SPOOL/"
  sed -e "s/^\\.\\.\\\\VEXTWAIT 30 /..\\\\VEXTWAIT $wait /" \
      -e 's/^TYPE VEXT.TXT\r$/&\n>>C:\\SHOWN.TXT TYPE VEXT.TXT\r/' \
      -e 's/^\(ECHO\.VEXT\.BAT:.*\)\r$/&\n>>C:\\SHOWN.TXT \1\r/' \
      "$src/samples/VEXT.BAT" > "$dir/VEXT/VEXT.BAT"
}

start_spool() {  # start_spool BOARD [LOG]
  VEXT_DRIVE_C=$1 "$build/vext-spool" --addon "$1/ADDON" "$1/VEXT/SPOOL" 2>>"${2:-$1/spool.log}" &
  spool_pid=$!
  sleep 0.2
}
stop_spool() {
  [ -n "$spool_pid" ] && kill "$spool_pid" && wait "$spool_pid" 2>/dev/null
  spool_pid=
}

# The host's line after its codes are replaced, as the batch's words: the node and
# the tool's words. Each case is run in DOSBox (COMMAND /C, as the host runs a door)
# and directly, with the words DOS would give the tool.
cases=(
  '[Night Owl] R 100'
  '[Night Owl] B 25'
  '[Zephyr] C 1 Salem'
  '[Zephyr] F 2 Amiga'
  '[Acid Rain] N Pays'
  '[Acid Rain] S Eugene'
  '[Moondog] V B'
  '[Moondog] W Hello'
  '[Night Owl] P SCREEN.ANS SCREEN.OUT'
  '[Blue Thunder] D'
  'HELP R'
  '[Nobody Here] R 5'
  '[Night Owl] X'
)
for h in "${handles[@]}"; do cases+=("[$h] R 7"); done

for gen in G0 G1 G2 G4; do
  dos=$work/$gen/dos direct=$work/$gen/direct
  make_board "$dos" "$gen" && make_board "$direct" "$gen" || { fail "$gen: boards"; continue; }
  start_spool "$dos"
  {
    k=0
    for c in "${cases[@]}"; do
      k=$((k + 1))
      echo "COMMAND /C C:\\VEXT\\VEXT.BAT 1 ${c//%/%%}"
      echo "REN C:\\SHOWN.TXT CASE$k.TXT"
    done
  } | dosbox_run "$dos"
  stop_spool
  k=0
  mapfile -t codes < <(grep -o 'exit code [0-9]*$' "$dos/spool.log" | awk '{print $3}')
  for c in "${cases[@]}"; do
    k=$((k + 1))
    read -r -a words <<< "$c"
    out=$(cd "$direct/ADDON" && VEXT_DRIVE_C=$direct "$build/vextril" "${words[@]}")
    code=$?
    shown=$(iconv -f CP437 -t UTF-8 "$dos/CASE$k.TXT" 2>/dev/null | tr -d '\r')
    [ "$shown" == "$out" ] || { fail "$gen: $c: the output differs"; diff <(echo "$out") <(echo "$shown") | head -5; }
    [ "${codes[$((k - 1))]:-none}" == "$code" ] || fail "$gen: $c: exit code ${codes[$((k - 1))]:-none}, direct $code"
  done
  if diff -r -x VEXT -x 'CASE*.TXT' -x spool.log "$direct" "$dos" >/dev/null; then
    pass "$gen: ${#cases[@]} lines through VEXT.BAT give the files of direct runs"
  else
    fail "$gen: the board's files differ"; diff -rq -x VEXT -x 'CASE*.TXT' -x spool.log "$direct" "$dos"
  fi
  [ -z "$(ls -A "$dos/VEXT/SPOOL/1")" ] || fail "$gen: the exchange left files: $(ls "$dos/VEXT/SPOOL/1")"
done

# Text options with blanks: DOSBox's COMMAND /C drops the quotes of the host's line,
# so the sysop's own batch, run with %N, CALLs VEXT.BAT with them.
gen=G4 dos=$work/quotes/dos direct=$work/quotes/direct
make_board "$dos" $gen && make_board "$direct" $gen
printf '@CALL C:\\VEXT\\VEXT.BAT %%1 [Night Owl] W "Hi   there, 100%%%%"\r\n' > "$dos/VEXT/MSG.BAT"
printf '@CALL C:\\VEXT\\VEXT.BAT %%1 [Zephyr] S "New City"\r\n' > "$dos/VEXT/CITY.BAT"
start_spool "$dos"
# And the tool's exit code as the ERRORLEVEL of a CALL (3: no such user).
printf '%s\n' 'COMMAND /C C:\VEXT\MSG.BAT 1' 'REN C:\SHOWN.TXT CASE1.TXT' \
  'COMMAND /C C:\VEXT\CITY.BAT 1' 'REN C:\SHOWN.TXT CASE2.TXT' \
  'CALL C:\VEXT\VEXT.BAT 1 [Nobody Here] R 5' 'IF ERRORLEVEL 3 IF NOT ERRORLEVEL 4 ECHO three>C:\LEVEL.TXT' |
  dosbox_run "$dos"
stop_spool
(cd "$direct/ADDON" && VEXT_DRIVE_C=$direct "$build/vextril" '[Night Owl]' W '"Hi' 'there,' '100%"' >/dev/null &&
 VEXT_DRIVE_C=$direct "$build/vextril" '[Zephyr]' S '"New' 'City"' >/dev/null)
grep -q three "$dos/LEVEL.TXT" && pass "ERRORLEVEL is the tool's exit code" || fail "ERRORLEVEL after a CALL"
rm -f "$dos/LEVEL.TXT" "$dos/SHOWN.TXT"
if diff -r -x VEXT -x 'CASE*.TXT' -x spool.log "$direct" "$dos" >/dev/null; then
  pass "quoted options through a CALL from the sysop's batch"
else
  fail "quoted options"; diff -rq -x VEXT -x 'CASE*.TXT' -x spool.log "$direct" "$dos"
fi

# The node form on a multinode board: node 1 has "x] D" on line (record 13), node 2
# is active with no one on it, node 3 has "Mary Jones" (record 15), whose handle is
# Night Owl's real name. Only R runs, for the node's own record; user X stays, and
# Night Owl's record is as it was.
for gen in G2 G4; do
  dos=$work/node$gen/dos direct=$work/node$gen/direct
  make_board "$dos" $gen && make_board "$direct" $gen
  for b in "$dos" "$direct"; do
    printf '\x01' | dd of="$b/RG/RENEGADE.DAT" bs=1 seek=1798 conv=notrunc status=none
    { printf '\x0d\x00'; head -c 126 /dev/zero; printf '\x01'; head -c 99 /dev/zero
      printf '\x00\x00'; head -c 126 /dev/zero; printf '\x01'; head -c 99 /dev/zero
      printf '\x0f\x00'; head -c 126 /dev/zero; printf '\x01'; head -c 99 /dev/zero; } > "$b/RG/DATA/MULTNODE.DAT"
  done
  start_spool "$dos"
  printf 'COMMAND /C C:\\VEXT\\VEXT.BAT %s * R 9\nREN C:\\SHOWN.TXT CASE%s.TXT\n' 1 1 2 2 3 4 | dosbox_run "$dos"
  stop_spool
  record() {  # record BOARD N: user record N of USERS.DAT (the sample's 6 users and the extra ones)
    local users=$1/RG/DATA/USERS.DAT
    dd if="$users" bs=$(($(stat -c %s "$users") / (6 + ${#handles[@]}))) skip="$2" count=1 status=none | od -An -tx1
  }
  if grep -q 'Crediting MARY JONES9 credits' "$dos/CASE4.TXT" && grep -q ' UserNum   : 15' "$dos/CASE4.TXT" &&
     [ "$(record "$direct" 1)" == "$(record "$dos" 1)" ] && [ "$(record "$direct" 15)" != "$(record "$dos" 15)" ]; then
    pass "$gen: the node form acts on the node's record where its handle is another user's real name"
  else
    fail "$gen: the node form with a shared name"; tail -5 "$dos/CASE4.TXT"
  fi
  # What the direct run does for him, through the in-process entry the service uses:
  # no direct command line can name "x] D" at all.
  if grep -q 'Crediting X\] D9 credits' "$dos/CASE1.TXT" && grep -q 'No user is on line at node 2' "$dos/CASE2.TXT" &&
     cmp -s "$direct/RG/DATA/USERS.IDX" "$dos/RG/DATA/USERS.IDX" &&
     ! cmp -s "$direct/RG/DATA/USERS.DAT" "$dos/RG/DATA/USERS.DAT"; then
    pass "$gen: the node form runs for the caller at the node, and only the line's command"
  else
    fail "$gen: the node form"; cat "$dos/CASE1.TXT" "$dos/CASE2.TXT" 2>/dev/null | tail -5
  fi
  # Multinode off: the answer says so, nothing runs.
  printf '\x00' | dd of="$dos/RG/RENEGADE.DAT" bs=1 seek=1798 conv=notrunc status=none
  cp "$dos/RG/DATA/USERS.DAT" "$work/users.before"
  start_spool "$dos"
  printf 'COMMAND /C C:\\VEXT\\VEXT.BAT 1 * R 9\nREN C:\\SHOWN.TXT CASE3.TXT\n' | dosbox_run "$dos"
  stop_spool
  if grep -q 'does not run multinode' "$dos/CASE3.TXT" && cmp -s "$work/users.before" "$dos/RG/DATA/USERS.DAT"; then
    pass "$gen: multinode off: the node form says so and runs nothing"
  else
    fail "$gen: multinode off"; cat "$dos/CASE3.TXT"
  fi
done

# Two DOSBox instances as nodes 1 and 2 at once on one board: every R and W lands.
dos=$work/two/dos direct=$work/two/direct
make_board "$dos" G4 && make_board "$direct" G4
lines() {  # lines NODE AMOUNT
  for k in 1 2 3 4 5 6; do
    echo "COMMAND /C C:\\VEXT\\VEXT.BAT $1 [Night Owl] R $2"
    echo "COMMAND /C C:\\VEXT\\VEXT.BAT $1 [Night Owl] W from-node-$1"
  done
}
start_spool "$dos"
lines 1 10 | dosbox_run "$dos" & first=$!
lines 2 7 | dosbox_run "$dos"
wait $first
stop_spool
for k in 1 2 3 4 5 6; do
  for n in 1 2; do
    amount=$([ $n = 1 ] && echo 10 || echo 7)
    (cd "$direct/ADDON" && VEXT_DRIVE_C=$direct "$build/vextril" '[Night' 'Owl]' R $amount >/dev/null &&
     VEXT_DRIVE_C=$direct "$build/vextril" '[Night' 'Owl]' W from-node-$n >/dev/null)
  done
done
sorted() { od -An -v -tx1 -w163 "$1" | sort; }
if cmp -s "$direct/RG/DATA/USERS.DAT" "$dos/RG/DATA/USERS.DAT" &&
   [ "$(sorted "$direct/RG/DATA/SHORTMSG.DAT")" == "$(sorted "$dos/RG/DATA/SHORTMSG.DAT")" ] &&
   [ "$(grep -c 'exit code 0' "$dos/spool.log")" = 24 ]; then
  pass "two nodes at once: every credit and message landed"
else
  fail "two nodes at once"; grep -c 'exit code 0' "$dos/spool.log"
fi

# The service down: the batch ends after its wait with its line, nothing is written,
# and its request is gone (a later start of the service does not run it).
wait=2
dos=$work/down/dos
make_board "$dos" G2
cp -r "$dos" "$work/down/before"
printf 'COMMAND /C C:\\VEXT\\VEXT.BAT 1 [Night Owl] R 100\nREN C:\\SHOWN.TXT CASE1.TXT\n' | dosbox_run "$dos"
start_spool "$dos"
sleep 0.5
stop_spool
if grep -q 'did not answer; nothing was run' "$dos/CASE1.TXT" &&
   diff -r -x VEXT -x 'CASE*.TXT' -x spool.log "$work/down/before" "$dos" >/dev/null &&
   [ -z "$(ls -A "$dos/VEXT/SPOOL/1")" ]; then
  pass "service down: the batch gives up with its line and nothing is written"
else
  fail "service down"; cat "$dos/CASE1.TXT"; ls "$dos/VEXT/SPOOL/1"
fi

# The service started while a request waits: it is answered once.
wait=15
dos=$work/late/dos direct=$work/late/direct
make_board "$dos" G2 && make_board "$direct" G2
printf 'COMMAND /C C:\\VEXT\\VEXT.BAT 1 [Night Owl] R 100\nREN C:\\SHOWN.TXT CASE1.TXT\n' | dosbox_run "$dos" & box=$!
sleep 2
start_spool "$dos"
wait $box
stop_spool
(cd "$direct/ADDON" && VEXT_DRIVE_C=$direct "$build/vextril" '[Night' 'Owl]' R 100 >/dev/null)
if diff -r -x VEXT -x 'CASE*.TXT' -x spool.log "$direct" "$dos" >/dev/null && grep -q 'Crediting' "$dos/CASE1.TXT"; then
  pass "service started late: the waiting request is answered once"
else
  fail "service started late"; cat "$dos/CASE1.TXT"
fi

exit $((failures > 0))
