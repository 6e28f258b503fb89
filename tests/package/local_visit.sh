#!/usr/bin/env bash
# Usage: local_visit.sh OUTPUT COMMAND...
# The README's scripted local visit: past the title with a space, off the street with R, the
# line kept open until the program ends, whose exit status this returns; what the program
# wrote is left in OUTPUT. The README pipes its keys with fixed pauses; here each key goes once
# its screen is shown, since the title discards keys typed ahead and a slow start (wine's
# first, say) would outlast a pause. Every wait is bounded, so a visit that stalls fails.
set -uo pipefail
output=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kram-keys-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/keys"
"$@" <"$scratch/keys" >"$output" 2>"$scratch/stderr" &
program=$!
exec 3>"$scratch/keys"

running() { kill -0 "$program" 2>/dev/null; }
# Up to a minute for a text on the screen; false when it never came.
wait_for() {
  local tenths
  for ((tenths = 0; tenths < 600; tenths++)); do
    LC_ALL=C grep -qF -- "$1" "$output" && return 0
    running || return 1
    sleep 0.1
  done
  return 1
}

sent=""
if wait_for "PAW A KEY!"; then
  printf ' ' >&3
  sent+=" title"
  if wait_for "eturn to Streets"; then
    printf R >&3
    sent+=" street"
  fi
fi
for ((tenths = 0; tenths < 600; tenths++)); do
  running || break
  sleep 0.1
done
if running; then
  echo "local_visit: the visit did not end (keys sent for:${sent:- nothing})" >&2
  kill "$program"
fi
exec 3>&-
wait "$program"
status=$?
if [ "$status" -ne 0 ]; then
  echo "local_visit: exit $status (keys sent for:${sent:- nothing}); standard error:" >&2
  cat "$scratch/stderr" >&2
fi
exit "$status"
