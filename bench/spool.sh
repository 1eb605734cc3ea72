#!/usr/bin/env bash
# The door's cost: a request through vext-spool (the batch's rename of VEXT.REQ to
# the answer's VEXT.END appearing, the way VEXT.BAT sees it) against a direct run of
# vextril (start to exit), for the same command on a sample board, the two
# interleaved round by round and compared by the medians. Prints both and the ratio;
# the goal is that a request is noticed within a few tens of milliseconds.
# ROUNDS sets the rounds (default 41). Needs the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${BUILD:-build/release}" && pwd)
rounds=${ROUNDS:-41}
work=$(mktemp -d)
trap 'kill $spool 2>/dev/null; rm -rf "$work"' EXIT
"$build/vext-sample-board" "$work/board" --generation G4 >/dev/null
mkdir -p "$work/spool/1"
VEXT_DRIVE_C=$work/board "$build/vext-spool" --addon "$work/board/ADDON" "$work/spool" 2>/dev/null &
spool=$!
sleep 0.3
python3 - "$build/vextril" "$work" "$rounds" <<'PY'
import os, statistics, subprocess, sys, time
vextril, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
node = os.path.join(work, "spool", "1")
request = b"VEXT1\r\n=1\r\n=[Night\r\n=Owl]\r\n=R\r\n=1\r\nEND\r\n"
env = dict(os.environ, VEXT_DRIVE_C=os.path.join(work, "board"))
spooled, direct = [], []
for _ in range(rounds):
    for name in ("VEXT.TXT", "VEXT.END"):
        try: os.remove(os.path.join(node, name))
        except FileNotFoundError: pass
    with open(os.path.join(node, "VEXT.NEW"), "wb") as f: f.write(request)
    start = time.perf_counter()
    os.rename(os.path.join(node, "VEXT.NEW"), os.path.join(node, "VEXT.REQ"))
    while not os.path.exists(os.path.join(node, "VEXT.END")): time.sleep(0.0002)
    spooled.append(time.perf_counter() - start)
    start = time.perf_counter()
    subprocess.run([vextril, "[Night", "Owl]", "R", "1"], cwd=os.path.join(work, "board", "ADDON"),
                   env=env, stdout=subprocess.DEVNULL, check=True)
    direct.append(time.perf_counter() - start)
s, d = statistics.median(spooled), statistics.median(direct)
print(f"request through vext-spool: median {s * 1000:.2f} ms (max {max(spooled) * 1000:.2f} ms)")
print(f"direct run of vextril:      median {d * 1000:.2f} ms")
print(f"ratio spool / direct: {s / d:.2f}")
print(f"goal: noticed within a few tens of milliseconds: {'ok' if s < 0.030 else 'MISSED'}")
PY
