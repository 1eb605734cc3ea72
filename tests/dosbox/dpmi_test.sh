#!/usr/bin/env bash
# The DOS start-up's way 1 (a DPMI client) in Debian's DOSBox, headless, under our
# DPMI 0.9 test host (dpmi_host.asm, loaded first from drive Y:): the stub with the
# test payload (startup_payload.asm) under CAPTURE.COM, each case followed by the
# host's account of it ("DPMIHOST /CHECK": its rules kept, everything given back).
# With a DOS build, also VEXTRIL.EXE and VEXTCFG.EXE against the native programs
# under the host (dos_tool_test.sh and editor_test.sh with DOSBOX_PRELOAD).
# Usage: dpmi_test.sh [BUILD_DIR DOS_BUILD_DIR]
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
. "$src/tests/dosbox/lib.sh"

c=$work/c
mkdir -p "$c" "$work/y"
payload() { nasm -f bin "$@" "$src/tests/dosbox/startup_payload.asm"; }
if ! nasm -f bin -I "$src/platform/dos/startup/" -o "$work/stub.exe" "$src/platform/dos/startup/stub.asm" ||
   ! payload -o "$work/payload.bin" || ! payload -DMINHEAP=0x10000000 -o "$work/big.bin" ||
   ! payload -DFAILHOOK=1 -o "$work/hook.bin" || ! payload -DFAILHOOK=2 -o "$work/hook2.bin" ||
   ! nasm -f bin -o "$c/CAPTURE.COM" "$src/tests/dosbox/capture.asm" ||
   ! nasm -f bin -o "$work/y/DPMIHOST.COM" "$src/tests/dosbox/dpmi_host.asm"; then
  echo "FAIL: nasm"
  exit 1
fi
for p in payload:P big:BIG hook:HOOK hook2:HOOK2; do
  cat "$work/stub.exe" "$work/${p%%:*}.bin" > "$c/${p#*:}.EXE"
done
export DOSBOX_PRELOAD=$work/y/DPMIHOST.COM

bss_end=$(od -An -tu4 -j12 -N4 "$work/payload.bin" | tr -d ' ')
big_kib=$(( ((bss_end + 16384 + 268435456 + 4095) / 4096) * 4 ))
ok_line() { echo "payload: tail=\\[run $1\\] mode=1 esp=ok bss=ok file=ok ints=ok last=ok"; }
stops=' the program stops\.'

# The cases: NAME | DOSBox configuration ("-": the default, 16 MiB) | the command,
# run under CAPTURE | what it prints (extended regular expressions, one a line,
# joined by '~'). After each, the host's account must begin "ok".
cases=(
  "a run: tail, file, BIOS calls, last byte, code|-|P.EXE run 7|^$(ok_line 7)\$~^ERRORLEVEL 007\$"
  "division by zero|-|P.EXE div|^Exception 00h at 00000800;$stops\$~^ERRORLEVEL 255\$"
  "general protection fault|-|P.EXE gp|^Exception 0Dh at 00000810;$stops\$~^ERRORLEVEL 255\$"
  "the program's own end after an exception|-|HOOK.EXE div|^ERRORLEVEL 100\$"
  "the program's own end after a general protection fault|-|HOOK.EXE gp|^ERRORLEVEL 113\$"
  "a fault in the program's own end: the start-up's line|-|HOOK2.EXE div|^Exception 00h at [0-9A-F]{8};$stops\$~^ERRORLEVEL 255\$"
  "Ctrl-C: int 23h in a real-mode call, to the protected-mode handler|-|P.EXE ctrlc|^ERRORLEVEL 255\$"
  "a payload asking more than there is|-|BIG.EXE run 1|^Not enough memory: $big_kib KiB needed, [0-9]+ KiB free\.\$~^ERRORLEVEL 255\$"
  "a run after every kind of end|-|P.EXE run 9|^$(ok_line 9)\$~^ERRORLEVEL 009\$"
  "memsize=1: no extended memory|[dosbox];memsize=1|P.EXE run 7|^Not enough memory: [0-9]+ KiB needed, 0 KiB free\.\$~^ERRORLEVEL 255\$"
  "memsize=4|[dosbox];memsize=4|P.EXE run 5|^$(ok_line 5)\$~^ERRORLEVEL 005\$"
)

confs=()
for entry in "${cases[@]}"; do
  IFS='|' read -r _ conf _ _ <<< "$entry"
  [[ " ${confs[*]} " == *" $conf "* ]] || confs+=("$conf")
done
for conf in "${confs[@]}"; do
  lines=() k=0
  for entry in "${cases[@]}"; do
    k=$((k + 1))
    IFS='|' read -r _ this cmd _ <<< "$entry"
    [ "$this" == "$conf" ] && lines+=("CAPTURE OUT$k.TXT $cmd" "Y:\\DPMIHOST.COM /CHECK > HOST$k.TXT")
  done
  extra=()
  [ "$conf" != - ] && IFS=';' read -r -a extra <<< "$conf"
  printf '%s\n' "${lines[@]}" 'ECHO done>DONE.TXT' | DOSBOX_TIMEOUT=60 dosbox_run "$c" "${extra[@]}"
  [ $? -eq 124 ] && fail "DOSBox ($conf) did not end within 60 s"
  grep -q done "$c/DONE.TXT" 2>/dev/null || fail "DOSBox ($conf) did not reach its last line"
  rm -f "$c/DONE.TXT"
done

k=0
for entry in "${cases[@]}"; do
  k=$((k + 1))
  IFS='|' read -r name _ _ want <<< "$entry"
  IFS='~' read -r -a patterns <<< "$want"
  mapfile -t got < <(tr -d '\r' < "$c/OUT$k.TXT" 2>/dev/null)
  good=$(( ${#got[@]} == ${#patterns[@]} ))
  for i in "${!patterns[@]}"; do
    [[ "${got[$i]:-}" =~ ${patterns[$i]} ]] || good=0
  done
  host=$(head -1 "$c/HOST$k.TXT" 2>/dev/null | tr -d '\r')
  [[ "$host" == ok* ]] || good=0
  if [ $good = 1 ]; then pass "$name"; else fail "$name: got"; printf '  %s\n' "${got[@]}" "host: $host"; fi
done

exit $((failures > 0))
