#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: WINE PROGRAM ARGS... Now and then
# wine fails to start a program at all, before a line of it runs: "Application could
# not be started, or no application associated with the specified file.
# ShellExecuteEx failed", or "wine client error:0: recvmsg: Connection reset by peer"
# when its server goes away as the program starts. Such a start is tried again, up to
# three times in all; a program that started (its GoogleTest banner is out) ends the
# run with its own exit code.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ] || ! grep -qE 'ShellExecuteEx failed|wine client error' "$out" ||
     grep -q '^\[==========\]' "$out"; then
    break
  fi
  [ "$attempt" -lt 3 ] && { echo "wine-run.sh: wine did not start $2 (attempt $attempt); again"; sleep 2; }
done
cat "$out"
exit "$rc"
