#!/usr/bin/env bash
# Usage: check_windows_zip.sh ZIP WINE_RUN
# The sysop's Windows download, unpacked as a sysop would unpack it: the files the README
# promises are there (the local INFO.0 among them), every text file has CR LF ends, the
# samples name Windows folders (a drive and backslashes, no POSIX path), and a local visit
# runs from the unpacked files under wine: the zip's kram.exe in a door folder with the zip's
# KRAM.CFG, its line 1 pointing at the unpacked sample host folder.
set -euo pipefail
zip=$(realpath "$1")
wine_run=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kram-zip-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch"
top="$scratch/$(basename "$zip" .zip)"
failed=0
fail() {
  echo "$(basename "$zip"): $*"
  failed=1
}

for file in kram.exe kram-inspect.exe README.md LICENSE.txt samples/KRAM.CFG \
            samples/KRAM.CFG.template samples/KNL3.CFG samples/sample-host/INFO.0 \
            samples/sample-host/INFO.2 samples/sample-host/INFO.2.txt \
            samples/sample-host/KNL2.CFG samples/sample-host/KNL.NWS; do
  [ -f "$top/$file" ] || fail "no $file"
done

# Everything but the programs is text, read with Notepad as often as with anything else.
while IFS= read -r -d '' file; do
  name=${file#"$top/"}
  [[ "$name" == *.exe ]] && continue
  bare=$(grep -c -v $'\r$' "$file" || true)
  [ "$bare" -eq 0 ] || fail "$name has $bare lines without CR LF"
done < <(find "$top" -type f -print0)

windows_folder='^[A-Z]:\\(.*\\)?$'
for config in samples/KRAM.CFG samples/KRAM.CFG.template; do
  [ -f "$top/$config" ] || continue
  host=$(head -n 1 "$top/$config" | tr -d '\r')
  [[ "$host" =~ $windows_folder ]] || fail "$config line 1 is not a Windows folder ending in \\: $host"
done
for config in samples/KNL3.CFG samples/sample-host/KNL2.CFG; do
  [ -f "$top/$config" ] || continue
  bbsdir=$(tr -d '\r' <"$top/$config" | sed -n 's/^BBSDir[[:space:]]*//p')
  [[ "$bbsdir" =~ $windows_folder ]] || fail "$config has BBSDir '$bbsdir', not a Windows folder"
done
if posix=$(grep -rnE '(^|[[:space:]])/[[:alpha:]]+/' "$top/samples"); then
  fail "POSIX paths in the samples: ${posix//"$top/"/}"
fi

# The path wine's drive Z: gives a POSIX path.
on_drive_z() {
  local path="Z:$1"
  echo "${path//\//\\}"
}
if [ -f "$top/samples/KRAM.CFG" ] && [ -f "$top/samples/sample-host/INFO.0" ]; then
  mkdir "$scratch/door"
  cp "$top/kram.exe" "$scratch/door/"
  { printf '%s\r\n' "$(on_drive_z "$top/samples/sample-host/")"
    tail -n +2 "$top/samples/KRAM.CFG"; } >"$scratch/door/KRAM.CFG"
  visit=0
  "$here/local_visit.sh" "$scratch/visit.out" "$wine_run" "$(on_drive_z "$scratch/door/kram.exe")" \
    /N:0 || visit=$?
  [ "$visit" -eq 0 ] || fail "a local visit from the unpacked samples ended with $visit"
  # The caller of a local visit is INFO.0's line 5, counted in the ledger in the door folder.
  grep -q "Demo Dog" "$scratch/door/KRAM.DAT" 2>/dev/null ||
    fail "the local visit left no ledger record for INFO.0's Demo Dog in the door folder"
fi
[ "$failed" -eq 0 ] && echo "$(basename "$zip"): samples, line ends and a local visit under wine checked"
exit "$failed"
