#!/usr/bin/env bash
# VEXTRIL.EXE named on the door's line, as the host runs a door in Debian's DOSBox:
# COMMAND /C with the expanded line, from the host's directory C:\RG, the add-on in
# C:\VEXT. Quoted words must reach the tool whole (DOSBox's COMMAND /C drops the
# quotes), the add-on's files are found beside the EXE, and DOS's current directory
# is the host's after every door. Each case against the native vextril on a copy of
# the board. Usage: door_quote_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/dosbox/lib.sh"
program_test_setup "$@"

for side in dos native; do
  "$build/vext-sample-board" "$work/$side" >/dev/null || { fail "board"; exit 1; }
  mv "$work/$side/ADDON" "$work/$side/VEXT"
  cp "$src/samples/sample_screen.ans" "$work/$side/VEXT/SCREEN.ANS"
done
cp "$dosbuild/VEXTRIL.EXE" "$work/dos/VEXT/"
cp "$src/samples/VEXTRIL.BAT" "$work/dos/VEXT/"
mkdir "$work/dos/OUT"

# "how|out|line": how the line is run (door: COMMAND /C C:\VEXT\VEXTRIL.EXE LINE;
# path: COMMAND /C VEXTRIL LINE, found on the PATH; bat: the same through
# VEXTRIL.BAT; prompt: the EXE typed at DOS's prompt, whose
# quotes DOSBox keeps, as MS-DOS's and FreeDOS's COMMAND keep them on a door's line
# too), and the file the tool's lines land in: OUT\Kn.TXT, where the case's own
# line sends them (the door's run is redirected as a whole), or the file that DOSBox
# makes of a quoted '>' in the host's directory.
cases=(
  'door||[Zephyr] W "Hello there friend"'
  'door||[Zephyr] C 1 "New York"'
  'door||[Acid Rain] S "90210"'
  'door||[Moondog] F 2 "Amiga 500"'
  'door|RG/10|[Night Owl] W "Price >10 today"'
  'door|RG/B|[Moondog] W "a>b" and more'
  'door||[Night Owl] P SCREEN.ANS SCREEN.OUT'
  'path||[Blue Thunder] N "On the path"'
  'bat||[Acid Rain] N "Pays de Loire"'
  'bat||[Zephyr] W "Hello friend" and eight more words, gathered in VEXTARGS'
  'prompt||[Night Owl] N "Lone Pine"'
)
k=0
{
  printf 'cd \\RG\nSET PATH=Z:\\;C:\\VEXT\n'
  for c in "${cases[@]}"; do
    k=$((k + 1)) how=${c%%|*} line=${c#*|*|}
    case $how in
      door) printf 'COMMAND /C C:\\VEXT\\VEXTRIL.EXE %s' "$line" ;;
      path) printf 'COMMAND /C VEXTRIL %s' "$line" ;;
      bat) printf 'COMMAND /C C:\\VEXT\\VEXTRIL.BAT %s' "$line" ;;
      prompt) printf 'C:\\VEXT\\VEXTRIL.EXE %s' "$line" ;;
    esac
    printf ' > C:\\OUT\\K%d.TXT\n' "$k"
    printf 'CD > C:\\OUT\\D%d.TXT\n' "$k"
  done
  # The host's own files still open by its relative names.
  printf 'COPY RENEGADE.DAT C:\\OUT\\HOST.DAT > NUL\n'
} | dosbox_run "$work/dos" || fail "DOSBox did not end by itself"

# The native output as a DOS file holds it: CP437, each line end CR LF.
dos_text() { iconv -f UTF-8 -t CP437 "$1" | perl -pe 's/(?<!\r)\n/\r\n/g'; }
k=0
before=$failures
for c in "${cases[@]}"; do
  k=$((k + 1)) out=${c#*|} line=${c#*|*|}
  out=${out%%|*}
  read -r -a words <<< "$line"
  (cd "$work/native/VEXT" && VEXT_DRIVE_C=$work/native "$build/vextril" "${words[@]}" \
    > "$work/native.$k" 2>/dev/null)
  got=$work/dos/${out:-OUT/K$k.TXT}
  if ! cmp -s <(dos_text "$work/native.$k") "$got"; then
    fail "$line: the output differs"
    diff <(dos_text "$work/native.$k" | cat -A) <(cat -A "$got" 2>&1) | head -6
  fi
  [ "$(tr -d '\r\n' < "$work/dos/OUT/D$k.TXT" 2>/dev/null)" = 'C:\RG' ] ||
    fail "$line: the current directory afterwards is '$(tr -d '\r\n' < "$work/dos/OUT/D$k.TXT" 2>&1)', not C:\\RG"
  [ -z "$out" ] || rm -f "$got"
done
cmp -s "$work/dos/OUT/HOST.DAT" "$work/dos/RG/RENEGADE.DAT" ||
  fail "the host's RENEGADE.DAT did not open by its relative name after the doors"
[ $failures = "$before" ] &&
  pass "quoted words through COMMAND /C, VEXTRIL.BAT and the prompt: the tool's lines as native, DOS's current directory the host's after each"

rm -rf "$work/dos/OUT" "$work/dos/VEXT/VEXTRIL.EXE" "$work/dos/VEXT/VEXTRIL.BAT"
if diff -r "$work/native" "$work/dos" >/dev/null; then
  pass "the add-on's files found beside the EXE, the boards' files as native"
else
  fail "the boards' files differ"
  diff -rq "$work/native" "$work/dos" | head -5
fi
exit $((failures > 0))
