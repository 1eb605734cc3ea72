#!/usr/bin/env bash
# The screen check against command P over the same screens: a board's worth of them
# (FILES files, 2 MB in all by default), ANSI colour sequences and a code about every
# 40 bytes, some codes bound to macros, a few undefined. Measured, each the median of
# ROUNDS rounds (default 7), the two interleaved round by round:
#   vextril --check --quiet over all the files, in one run;
#   vextril [user] P for each file in turn, as the BBS would run it for one caller.
# Prints both times, the ratio check/P, and the goals (the check under 0.3 s, at most
# 1.5x P's time) with "ok" or "MISSED".
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
rounds=${ROUNDS:-7}
files=${FILES:-200}
bytes=${BYTES:-2000000}
command -v python3 >/dev/null 2>&1 || { echo "bench/check.sh needs python3" >&2; exit 1; }

build="$repo/build/bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXT_TESTS=OFF >/dev/null
cmake --build "$build" --target vextril vext-sample-board -j 6 >/dev/null
vextril=${VEXTRIL:-$build/vextril}

work=$(mktemp -d "${TMPDIR:-/tmp}/vext-check-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/vext-sample-board" "$work/board" >/dev/null
export VEXT_DRIVE_C="$work/board"
cd "$work/board/ADDON"
mkdir screens out

python3 - "$files" "$bytes" <<'EOF'
import random, sys
files, total = int(sys.argv[1]), int(sys.argv[2])
random.seed(7)
# The sample board's codes (text and number items, a macro, a profile), and three
# that are not defined.
codes = ["BN", "CI", "CR", "DB", "HN", "LO", "RN", "SL", "SN", "TC", "TO", "VD", "MA"]
undefined = ["QQ", "XJ"]
words = "the of and to in is you that it he was for on are as with his they at be".split()
per = total // files
for n in range(files):
    out = bytearray()
    while len(out) < per:
        out += b"\x1b[1;3%dm" % random.randint(0, 7)
        line = " ".join(random.choice(words) for _ in range(6))
        out += line.encode() + b" &" + random.choice(codes).encode()
        if random.random() < 0.01:
            out += b" &" + random.choice(undefined).encode()
        out += b"\r\n"
    open("screens/S%03d.ANS" % n, "wb").write(bytes(out[:per]))
EOF

python3 - "$vextril" "$rounds" <<'EOF'
import glob, os, statistics, subprocess, sys, time
vextril, rounds = sys.argv[1], int(sys.argv[2])
screens = sorted(glob.glob("screens/*.ANS"))
size = sum(os.path.getsize(f) for f in screens)
loop = "for f in screens/*.ANS; do \"$0\" \"[Night Owl]\" P \"$f\" out/x.ans NONVERBOSE >/dev/null; done"
def check():
    return subprocess.run([vextril, "--check", "--quiet"] + screens, stdout=subprocess.DEVNULL).returncode
def p_all():
    subprocess.run(["bash", "-c", loop, vextril], check=True)
assert check() in (0, 1)
times = {"check": [], "P": []}
for _ in range(rounds):
    for name, run in (("check", check), ("P", p_all)):
        start = time.perf_counter()
        run()
        times[name].append(time.perf_counter() - start)
c, p = statistics.median(times["check"]), statistics.median(times["P"])
print(f"{len(screens)} screens, {size} bytes, median of {rounds} rounds")
print(f"  vextril --check (one run):       {c:.4f} s   goal < 0.3 s: {'ok' if c < 0.3 else 'MISSED'}")
print(f"  vextril P (one run per screen):  {p:.4f} s")
print(f"  ratio check / P:                 {c / p:.3f}   goal <= 1.5: {'ok' if c / p <= 1.5 else 'MISSED'}")
EOF
