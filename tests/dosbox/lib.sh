# Helpers of the DOSBox tests, sourced once $src is set: counted results, the folders
# of a test of the DOS programs, and a headless run of Debian's DOSBox.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# program_test_setup [BUILD_DIR [DOS_BUILD_DIR]]: $build and $dosbuild, the native
# and the DOS build a test compares (build/release and build/dos of the tree where
# not named), and $work, a folder of its own removed at the end unless KEEP is set.
program_test_setup() {
  build=$(cd "${1:-$src/build/release}" && pwd)
  dosbuild=$(cd "${2:-$src/build/dos}" && pwd)
  work=$(mktemp -d)
  trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
}

# dosbox_run DIR [LINE...]: DOSBox with C: at DIR, the configuration LINEs (whole
# sections, such as "[dosbox]" "memsize=4") and the autoexec lines of standard
# input, for at most DOSBOX_TIMEOUT seconds (300); the status is timeout's (124:
# it hung). DOSBOX_PRELOAD, where set, is a resident test host (a .COM file) that
# the run loads first from drive Y:, with the words of DOSBOX_PRELOAD_ARGS. Run again
# as "NAME /CHECK" it prints one line for the run just ended, beginning "ok" where the
# caller kept the host's rules and gave back all it took, and forgets that run.
dosbox_run() {
  local dir=$1 conf
  shift
  conf=$(mktemp -p "$work" dosbox.XXXX)
  {
    printf '[sdl]\noutput=surface\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n'
    printf '[cpu]\ncycles=max\n'
    if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi
    printf '[autoexec]\nmount c "%s"\n' "$dir"
    if [ -n "${DOSBOX_PRELOAD:-}" ]; then
      printf 'mount y "%s"\ny:\\%s %s\n' "$(dirname "$DOSBOX_PRELOAD")" \
        "$(basename "$DOSBOX_PRELOAD")" "${DOSBOX_PRELOAD_ARGS:-}"
    fi
    printf 'c:\n'
    cat
    printf 'exit\n'
  } > "$conf"
  timeout "${DOSBOX_TIMEOUT:-300}" dosbox -conf "$conf" -noconsole >/dev/null 2>&1
}
