#!/usr/bin/env bash
# The native Windows build, tested under wine: builds vextril.exe and vextcfg.exe for
# x86-64 and i686 with mingw-w64, runs the platform, core, tool and editor tests under
# wine, runs the exes on a sample board beside the Linux build (every command; console
# output, exit code and every file of the board byte for byte), drives vextcfg.exe in
# tmux, runs six nodes at once on one board, and makes the zips (build/win64/*.zip,
# build/win32/*.zip).
# Installs what it needs (Debian). The i686 exes are tested only where wine32 can be
# installed. Run from the top of the repository; test.sh calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

apt_install() {
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null
}

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-i686-posix)
command -v wine >/dev/null 2>&1 || need+=(wine wine64)
# GoogleTest is built from its sources for Windows.
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  apt_install "${need[@]}"
fi
# 32-bit programs need wine32 from the i386 architecture; without it the i686 exes
# are built but not run.
wine32=yes
if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
  echo "Installing wine32 (i386)"
  if ! { $sudo dpkg --add-architecture i386 && apt_install wine32:i386; } >/dev/null 2>&1; then
    wine32=no
    echo "wine32 cannot be installed here: the i686 exes are built, not tested."
  fi
fi

# wine's own prefix in the build tree; no Mono or Gecko downloads, no debug chatter.
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== wine prefix"
  wineboot -i >/dev/null 2>&1 || true
fi

# The Linux build the Windows exes are compared with.
linux=build/release
if [ ! -x "$linux/vextril" ] || [ ! -x "$linux/vext-sample-board" ]; then
  cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$linux" -j "$jobs" --target vextril vext-sample-board
fi

for arch in x86_64 i686; do
  if [ "$arch" = x86_64 ]; then dir=build/win64; else dir=build/win32; fi
  echo "== Windows $arch build"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && rm -f ./*.zip && cpack -G ZIP >/dev/null && ls ./*.zip)
  # Nothing to ship but the exes: only Windows' own DLLs are imported.
  for exe in "$dir"/vextril.exe "$dir"/vextcfg.exe; do
    if $arch-w64-mingw32-objdump -p "$exe" | grep "DLL Name" | grep -qi "lib.*\.dll"; then
      echo "$exe needs a DLL that is not Windows' own:"
      $arch-w64-mingw32-objdump -p "$exe" | grep "DLL Name"
      exit 1
    fi
  done
  if [ "$arch" = i686 ] && [ "$wine32" = no ]; then continue; fi
  echo "== Windows $arch tests under wine"
  (cd "$dir" && ctest --output-on-failure </dev/null)
done

winpath() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }

e2e=build/windows-e2e
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- vextcfg.exe in a terminal (wine's console runs in tmux) ----

echo "== vextcfg.exe under wine in tmux"
cfg=$e2e/cfg
rm -rf "$cfg"
"$linux/vext-sample-board" "$cfg" >/dev/null
sock=vext-windows-$$
term() { tmux -L "$sock" "$@"; }
screen() { term capture-pane -p -t cfg; }
wait_for() {
  for _ in $(seq 1 150); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.2
  done
  fail "vextcfg.exe: '$1' never appeared"
  screen
  return 1
}
keys() { term send-keys -t cfg "$@"; sleep 0.3; }
trap 'tmux -L "$sock" kill-server 2>/dev/null || true' EXIT
term new-session -d -s cfg -x 80 -y 25 -c "$cfg/ADDON" \
  "env VEXT_DRIVE_C='$(winpath "$cfg")' wine '$(winpath build/win64/vextcfg.exe)'; echo \"EXIT:\$?\" >'$PWD/$cfg/rc'; sleep 5"
if wait_for "Choose configuration"; then
  # A second editor in the same directory says so and ends, touching nothing.
  second=0
  (cd "$cfg/ADDON" && wine "$OLDPWD/build/win64/vextcfg.exe") </dev/null >"$cfg/second.txt" 2>&1 || second=$?
  [ "$second" = 1 ] && grep -qF "vextcfg is already running in this directory." "$cfg/second.txt" ||
    fail "a second vextcfg.exe: exit $second, $(cat "$cfg/second.txt")"
  # An MCI code: QQ for item 1, the caller's handle.
  keys 2 && wait_for "Caption" &&
    keys F2 && wait_for "MCI Letters" &&
    keys -l qq && keys Enter DC && keys -l 1 && keys Enter && wait_for "User: Handle" &&
    keys q && wait_for "Choose configuration" &&
    # The first level: security level 40, a met and a not-met screen.
    keys 3 && wait_for "Level Editor" &&
    keys -l a && keys DC && keys -l 40 && keys Enter && wait_for "SL: 40" &&
    keys -l 6met.ans && keys Enter && wait_for "met Input: MET.ANS" &&
    keys -l 7met.out && keys Enter && wait_for "met Output: MET.OUT" &&
    keys -l 8notmet.ans && keys Enter && wait_for "NOT met Input: NOTMET.ANS" &&
    keys -l 9notmet.out && keys Enter && wait_for "NOT met Output: NOTMET.OUT" &&
    keys Escape && wait_for "Choose configuration" &&
    keys q || true
  for _ in $(seq 1 50); do [ -f "$cfg/rc" ] && break; sleep 0.2; done
  [ "$(cat "$cfg/rc" 2>/dev/null)" = "EXIT:0" ] || fail "vextcfg.exe did not end with 0: $(cat "$cfg/rc" 2>/dev/null)"
fi
# The code works in the Linux tool; the level file holds the new level. The board
# checks below use both.
printf 'Hello &QQ\r\n' >"$cfg/ADDON/IN.TXT"
cfgRoot=$(realpath "$cfg")
(cd "$cfg/ADDON" && VEXT_DRIVE_C=$cfgRoot "$OLDPWD/$linux/vextril" "[Zephyr]" P IN.TXT OUT.TXT NONVERBOSE) >/dev/null 2>&1 || true
[ "$(cat "$cfg/ADDON/OUT.TXT" 2>/dev/null)" = $'Hello Zephyr\r' ] || fail "the code from vextcfg.exe did not expand: $(cat "$cfg/ADDON/OUT.TXT" 2>/dev/null)"
level=$(od -An -tu2 -j296 -N2 "$cfg/ADDON/VEXTLEVS.DAT" 2>/dev/null | tr -d ' ')
[ "$level" = 40 ] || fail "VEXTLEVS.DAT holds security level '$level', not 40"
[ ! -e "$cfg/ADDON/MCITEMP.!!!" ] && [ ! -e "$cfg/ADDON/VEXTLEVS.!!!" ] || fail "a temporary file was left behind"

# The 32-bit editor through its menu.
if [ "$wine32" = yes ]; then
  rm -f "$cfg/rc"
  term new-session -d -s cfg32 -x 80 -y 25 -c "$cfg/ADDON" \
    "env VEXT_DRIVE_C='$(winpath "$cfg")' wine '$(winpath build/win32/vextcfg.exe)'; echo \"EXIT:\$?\" >'$PWD/$cfg/rc'; sleep 5"
  for _ in $(seq 1 150); do term capture-pane -p -t cfg32 | grep -qF "Choose configuration" && break; sleep 0.2; done
  term send-keys -t cfg32 Right Right Left Left q
  for _ in $(seq 1 50); do [ -f "$cfg/rc" ] && break; sleep 0.2; done
  [ "$(cat "$cfg/rc" 2>/dev/null)" = "EXIT:0" ] ||
    fail "the 32-bit vextcfg.exe: $(cat "$cfg/rc" 2>/dev/null) $(term capture-pane -p -t cfg32)"
fi

# vextril.exe on a console: the banner's glyphs, in colour (the capture shows the
# colours as SGR sequences).
rm -f "$cfg/rc"
term new-session -d -s tool -x 80 -y 25 -c "$cfg/ADDON" \
  "wine '$(winpath build/win64/vextril.exe)' HELP CMDINFO; echo \"EXIT:\$?\" >'$PWD/$cfg/rc'; sleep 5"
for _ in $(seq 1 50); do [ -f "$cfg/rc" ] && break; sleep 0.2; done
console=$(term capture-pane -p -t tool)
grep -qF "Vextril for Renegade" <<<"$console" && grep -qF "░▒▓" <<<"$console" &&
  term capture-pane -e -p -t tool | grep -qE $'\e\\[[0-9;]*(3[0-7]|9[0-7])m' ||
  fail "vextril.exe on a console: no coloured banner: $console"

# A window smaller than 80x25, and no console at all: a clear line and exit code 1.
rm -f "$cfg/rc"
term new-session -d -s small -x 70 -y 20 -c "$cfg/ADDON" \
  "wine '$(winpath build/win64/vextcfg.exe)'; echo \"EXIT:\$?\" >'$PWD/$cfg/rc'; sleep 5"
for _ in $(seq 1 50); do [ -f "$cfg/rc" ] && break; sleep 0.2; done
term capture-pane -p -t small | grep -qF "The console window is 70x20; vextcfg needs at least 80x25." ||
  fail "vextcfg.exe in a 70x20 window: $(term capture-pane -p -t small)"
[ "$(cat "$cfg/rc" 2>/dev/null)" = "EXIT:1" ] || fail "vextcfg.exe in a small window did not end with 1"
redirected=0
(cd "$cfg/ADDON" && wine "$OLDPWD/build/win64/vextcfg.exe") </dev/null >"$cfg/redirected.txt" 2>&1 || redirected=$?
[ "$redirected" = 1 ] && grep -qF "vextcfg needs a console window" "$cfg/redirected.txt" ||
  fail "vextcfg.exe without a console: exit $redirected, $(cat "$cfg/redirected.txt")"

# ---- The exes on a board, beside the Linux build ----

# Command lines as the BBS hands them to the tool: words split at blanks, quotes kept.
cases=(
  'HELP CMDINFO'
  'HELP S'
  '[Night Owl] R 50'
  '[night owl] B 25'
  '[Zephyr] V b'
  '[Zephyr] V 7'
  '[Zephyr] F 2 "Amiga 1200"'
  '[Zephyr] F 5 "bad"'
  '[Acid Rain] N "Pays on time"'
  '[Acid Rain] S "90210"'
  '[Mary Jones] S 90210'
  '[Moondog] W "Welcome back, see the new files!"'
  '[Moondog] C 1'
  '[Night Owl] C 1 "&CT"'
  '[Acid Rain] C 1 "Portland, OR"'
  '[Zephyr] C 2'
  '[Sysop] M'
  '[Sysop] T'
  '[Sysop] X'
  '[Nobody Here] R 5'
  '[Blue Thunder] P ..\SCREEN.ANS OUT.ANS "Door game night is Friday!" NONVERBOSE'
  '[Blue Thunder] P C:\SCREEN.ANS C:/ADDON/OUT2.ANS'
  '[Blue Thunder] P C:\NOPE\SCREEN.ANS OUT3.ANS'
  '[Blue Thunder] P OUT.ANS out.ans'
  '[Blue Thunder] D'
  '[Blue Thunder] R 5'
)

board_checks() {
  local exe=$1 name=$2
  local root=$e2e/$name
  rm -rf "$root"
  mkdir -p "$root"
  "$linux/vext-sample-board" "$root/lin" >/dev/null
  cp samples/sample_screen.ans "$root/lin/SCREEN.ANS"
  # The codes and the level made with vextcfg.exe, and the level's screens.
  cp "$cfg/ADDON/"VEXT*.DAT "$root/lin/ADDON/"
  printf 'Welcome &QQ, SL &SL\r\n\x1aTRAILER' >"$root/lin/ADDON/MET.ANS"
  printf 'Sorry &QQ, SL &SL\r\n' >"$root/lin/ADDON/NOTMET.ANS"
  cp -a "$root/lin" "$root/win"
  local lin win
  lin=$(realpath "$root/lin")
  win=$(winpath "$root/win")
  local bat
  bat=$(winpath "$root")\\run.bat
  local n=0
  for line in "${cases[@]}"; do
    n=$((n + 1))
    local linRc=0 winRc=0
    # The DOS words, one argument each: the tool rebuilds the same line from them.
    (cd "$root/lin/ADDON" && set -f && VEXT_DRIVE_C=$lin "$OLDPWD/$linux/vextril" $line) \
      >"$root/lin.out" 2>&1 </dev/null || linRc=$?
    # A batch file hands the line over exactly as typed.
    printf '@"%s" %s\r\n' "$(winpath "$exe")" "$line" >"$root/run.bat"
    (cd "$root/win/ADDON" && VEXT_DRIVE_C=$win wine cmd /c "$bat") \
      >"$root/win.out" 2>&1 </dev/null || winRc=$?
    if [ "$linRc" != "$winRc" ]; then fail "$name case $n ($line): exit $winRc, Linux $linRc"; fi
    if ! cmp -s "$root/lin.out" "$root/win.out"; then
      fail "$name case $n ($line): console output differs"
      diff "$root/lin.out" "$root/win.out" | head -10 || true
    fi
    if ! diff -r "$root/lin" "$root/win" >/dev/null; then
      fail "$name case $n ($line): board files differ"
      diff -rq "$root/lin" "$root/win" || true
      cp -a "$root/lin/." "$root/win/"  # the next cases start alike again
    fi
  done
  for f in OUT.ANS OUT2.ANS; do
    [ -s "$root/win/ADDON/$f" ] || fail "$name: P wrote no $f"
  done
  # P through standard input and output: bytes unchanged (no CR LF added, no end at
  # Ctrl-Z), the console on standard error.
  printf '\x1b[1m&NM\r\nline\n\x1a&NM tail\x00\xff' >"$root/stdin.ans"
  local mode
  for mode in in out; do
    local words='[Zephyr] P "" STDIN.OUT'
    if [ "$mode" = out ]; then words='[Zephyr] P ..\SCREEN.ANS ""'; fi
    (cd "$root/lin/ADDON" && set -f && VEXT_DRIVE_C=$lin "$OLDPWD/$linux/vextril" $words) \
      <"$root/stdin.ans" >"$root/lin.std" 2>/dev/null || true
    printf '@"%s" %s\r\n' "$(winpath "$exe")" "$words" >"$root/run.bat"
    (cd "$root/win/ADDON" && VEXT_DRIVE_C=$win wine cmd /c "$bat") \
      <"$root/stdin.ans" >"$root/win.std" 2>/dev/null || true
    cmp -s "$root/lin.std" "$root/win.std" || fail "$name: P with standard $mode: the output differs"
  done
  [ -s "$root/lin.std" ] || fail "$name: P to standard output wrote nothing"
  cmp -s "$root/lin/ADDON/STDIN.OUT" "$root/win/ADDON/STDIN.OUT" && [ -s "$root/win/ADDON/STDIN.OUT" ] ||
    fail "$name: P from standard input: the files differ"
  echo "$name: ${#cases[@]} command lines run by $exe and the Linux build"
}

echo "== vextril.exe on a board"
board_checks build/win64/vextril.exe win64
if [ "$wine32" = yes ]; then board_checks build/win32/vextril.exe win32; fi

# ---- Nodes at once: the locks hold between Windows processes ----

echo "== vextril.exe on six nodes at once"
nodes=$e2e/nodes
rm -rf "$nodes"
"$linux/vext-sample-board" "$nodes" >/dev/null
nodesLin=$(realpath "$nodes")
credit() {
  printf '&CR' >"$nodes/ADDON/CR.TXT"
  (cd "$nodes/ADDON" && VEXT_DRIVE_C=$nodesLin "$OLDPWD/$linux/vextril" "[Zephyr]" P CR.TXT CR.OUT NONVERBOSE) >/dev/null 2>&1
  cat "$nodes/ADDON/CR.OUT"
}
before=$(credit)
# No SHORTMSG.DAT to start with: the nodes' first messages race to create it.
rm -f "$nodes/RG/DATA/SHORTMSG.DAT"
messagesBefore=0
printf '@"%s" [Zephyr] R 1 NONVERBOSE\r\n@"%s" [Moondog] W "From a node" NONVERBOSE\r\n' \
  "$(winpath build/win64/vextril.exe)" "$(winpath build/win64/vextril.exe)" >"$nodes/node.bat"
nodeBat=$(winpath "$nodes")\\node.bat
nodesWin=$(winpath "$nodes")
pids=()
for node in 1 2 3 4 5 6; do
  (cd "$nodes/ADDON" && for _ in 1 2 3; do VEXT_DRIVE_C=$nodesWin wine cmd /c "$nodeBat"; done) \
    >"$nodes/node$node.out" 2>&1 </dev/null &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a node's run failed: $(cat "$nodes"/node*.out)"; done
after=$(credit)
messagesAfter=$(($(stat -c %s "$nodes/RG/DATA/SHORTMSG.DAT") / 163))
[ "$after" = $((before + 18)) ] || fail "18 credits from six nodes: $before became $after"
[ "$messagesAfter" = $((messagesBefore + 18)) ] ||
  fail "18 short messages from six nodes: $messagesBefore became $messagesAfter"

if [ "$failures" -gt 0 ]; then
  echo "windows.sh: $failures failures"
  exit 1
fi
echo "windows.sh: all passed"
