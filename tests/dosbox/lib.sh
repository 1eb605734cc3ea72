# What the DOSBox tests share; sourced. Sets src, work (removed at the end unless
# KEEP is set), pass/fail with the count in failures, and dosbox_run.
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
skip() { echo "skipped: $*"; }
dosbox_cleanup() { [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"; }

# dosbox_run DIR [MEMSIZE_MB [SECONDS]]: DOSBox at cycles=max with C: at DIR (none
# when DIR is -), the autoexec lines of standard input and then exit; killed after
# SECONDS (300), so that a hang fails the test rather than hanging it. Returns
# timeout's status (124 for a kill).
dosbox_run() {
  local dir=$1 memsize=${2:-16} seconds=${3:-300} conf
  conf=$(mktemp -p "$work" dosbox.XXXX)
  {
    printf '[sdl]\noutput=surface\n[dosbox]\nmemsize=%s\n[mixer]\nnosound=true\n' "$memsize"
    printf '[speaker]\npcspeaker=false\n[cpu]\ncycles=max\n[autoexec]\n'
    [ "$dir" != - ] && printf 'mount c "%s"\nc:\n' "$dir"
    cat
    printf 'exit\n'
  } > "$conf"
  timeout -k 5 "$seconds" dosbox -conf "$conf" -noconsole >/dev/null 2>&1
}
