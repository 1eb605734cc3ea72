# Helpers of the DOSBox tests, sourced after $work is set: counted results and a
# headless run of Debian's DOSBox.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# dosbox_run DIR [LINE...]: DOSBox with C: at DIR, the configuration LINEs (whole
# sections, such as "[dosbox]" "memsize=4") and the autoexec lines of standard
# input, for at most DOSBOX_TIMEOUT seconds (300); the status is timeout's (124:
# it hung).
dosbox_run() {
  local dir=$1 conf
  shift
  conf=$(mktemp -p "$work" dosbox.XXXX)
  {
    printf '[sdl]\noutput=surface\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n'
    printf '[cpu]\ncycles=max\n'
    if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi
    printf '[autoexec]\nmount c "%s"\nc:\n' "$dir"
    cat
    printf 'exit\n'
  } > "$conf"
  timeout "${DOSBOX_TIMEOUT:-300}" dosbox -conf "$conf" -noconsole >/dev/null 2>&1
}
