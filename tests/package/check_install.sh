#!/usr/bin/env bash
# What `cmake --install` puts under a prefix: both programs, both manual pages (compressed,
# dated, and rendering without warnings), the README, the copyright and the changelog, the
# KRAM.CFG template and the sample host folder with the INFO.0 of a local visit; and the
# installed kram answers --version with the project's version.
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kram-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
for file in bin/kram bin/kram-inspect share/man/man1/kram.1.gz share/man/man1/kram-inspect.1.gz \
            share/kram/KRAM.CFG.template share/kram/sample-host/INFO.0 \
            share/kram/sample-host/INFO.2 share/kram/sample-host/INFO.2.txt \
            share/kram/sample-host/KNL2.CFG share/kram/sample-host/KNL.NWS \
            share/doc/kram/README.md share/doc/kram/copyright share/doc/kram/changelog.gz; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    failed=1
  fi
done
for page in kram kram-inspect; do
  installed="$prefix/share/man/man1/$page.1.gz"
  [ -f "$installed" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$installed" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "$page.1: $warnings"
    failed=1
  fi
  # The date in the title line, which man shows at the foot of every page.
  if ! zcat "$installed" | head -1 | grep -Eq '^\.TH [A-Z-]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" '; then
    echo "$page.1 has no date: $(zcat "$installed" | head -1)"
    failed=1
  fi
done
got=$("$prefix/bin/kram" --version | tr -d '\r')
if [ "$got" != "kram $version" ]; then
  echo "kram --version said: $got"
  failed=1
fi
# The sample INFO files have the 39 lines the description covers, each ending in CR LF, as
# the host game writes them.
for info in INFO.0 INFO.2; do
  sample="$prefix/share/kram/sample-host/$info"
  [ -f "$sample" ] || continue
  lines=$(wc -l < "$sample")
  crlf=$(grep -c $'\r$' "$sample" || true)
  if [ "$lines" != 39 ] || [ "$crlf" != 39 ]; then
    echo "sample $info: $lines lines, $crlf with CR LF"
    failed=1
  fi
done
exit $failed
