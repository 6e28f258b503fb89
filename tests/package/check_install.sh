#!/usr/bin/env bash
# What `cmake --install` puts under a prefix: both programs, both manual pages (which must
# render without warnings), the KRAM.CFG template and the sample host folder; and the
# installed kram answers --version with the project's version.
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kram-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
for file in bin/kram bin/kram-inspect share/man/man1/kram.1 share/man/man1/kram-inspect.1 \
            share/kram/KRAM.CFG.template share/kram/sample-host/INFO.2 \
            share/kram/sample-host/INFO.2.txt share/kram/sample-host/KNL2.CFG \
            share/kram/sample-host/KNL.NWS share/doc/kram/README.md; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    failed=1
  fi
done
for page in kram kram-inspect; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "$page.1: $warnings"
    failed=1
  fi
done
got=$("$prefix/bin/kram" --version | tr -d '\r')
if [ "$got" != "kram $version" ]; then
  echo "kram --version said: $got"
  failed=1
fi
# The sample INFO file has the 39 lines its description covers, each ending in CR LF.
lines=$(wc -l < "$prefix/share/kram/sample-host/INFO.2")
crlf=$(grep -c $'\r$' "$prefix/share/kram/sample-host/INFO.2" || true)
if [ "$lines" != 39 ] || [ "$crlf" != 39 ]; then
  echo "sample INFO.2: $lines lines, $crlf with CR LF"
  failed=1
fi
exit $failed
