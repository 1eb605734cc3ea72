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

# check_cases DIR [HOST]: each entry "NAME|...|...|WANT" of the array cases against
# DIR/OUTk.TXT, its lines against WANT's extended regular expressions (one a line,
# joined by '~'); where HOST is not empty, DIR/HOSTk.TXT, the test host's account of
# the run, must begin "ok" too.
check_cases() {
  local c=$1 host=${2:-} k=0 entry name want good i
  local -a patterns got
  for entry in "${cases[@]}"; do
    k=$((k + 1))
    IFS='|' read -r name _ _ want <<< "$entry"
    IFS='~' read -r -a patterns <<< "$want"
    mapfile -t got < <(tr -d '\r' < "$c/OUT$k.TXT" 2>/dev/null)
    good=$(( ${#got[@]} == ${#patterns[@]} ))
    for i in "${!patterns[@]}"; do
      [[ "${got[$i]:-}" =~ ${patterns[$i]} ]] || good=0
    done
    if [ -n "$host" ] && ! head -1 "$c/HOST$k.TXT" 2>/dev/null | grep -q '^ok'; then
      good=0 got+=("host: $(head -1 "$c/HOST$k.TXT" 2>&1 | tr -d '\r')")
    fi
    if [ $good = 1 ]; then pass "$name"; else fail "$name: got"; printf '  %s\n' "${got[@]}"; fi
  done
}

# run_case_groups DIR [HOST [SECONDS]]: the array cases ("NAME|CONF|COMMAND|WANT") run
# under CAPTURE in DIR, one DOSBox (of at most SECONDS, 60) for each CONF: "-" the
# default, "/WORDS" the test host loaded with those words, else configuration lines
# joined by ';'. A COMMAND's lines before its last, joined by ';', run first. Where
# HOST is the test host's command, its account of each run goes to HOSTk.TXT. Then
# check_cases DIR HOST.
run_case_groups() {
  local c=$1 host=${2:-} seconds=${3:-60} conf this cmd entry k args
  local -a confs=() lines extra
  for entry in "${cases[@]}"; do
    IFS='|' read -r _ conf _ _ <<< "$entry"
    [[ " ${confs[*]} " == *" $conf "* ]] || confs+=("$conf")
  done
  for conf in "${confs[@]}"; do
    lines=() k=0
    for entry in "${cases[@]}"; do
      k=$((k + 1))
      IFS='|' read -r _ this cmd _ <<< "$entry"
      [ "$this" == "$conf" ] || continue
      while [[ "$cmd" == *";"* ]]; do lines+=("${cmd%%;*}"); cmd=${cmd#*;}; done
      lines+=("CAPTURE OUT$k.TXT $cmd")
      [ -n "$host" ] && lines+=("$host /CHECK > HOST$k.TXT")
    done
    extra=() args=
    case $conf in
      -) ;;
      /*) args=$conf ;;
      *) IFS=';' read -r -a extra <<< "$conf" ;;
    esac
    printf '%s\n' "${lines[@]}" 'ECHO done>DONE.TXT' |
      DOSBOX_PRELOAD_ARGS=$args DOSBOX_TIMEOUT=$seconds dosbox_run "$c" "${extra[@]}"
    [ $? -eq 124 ] && fail "DOSBox ($conf) did not end within $seconds s"
    grep -q done "$c/DONE.TXT" 2>/dev/null || fail "DOSBox ($conf) did not reach its last line"
    rm -f "$c/DONE.TXT"
  done
  check_cases "$c" "$host"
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
