#!/usr/bin/env bash
# Runs scripts/bin_sums.sh on a folder of its own: a list taken, then one
# file changed, one added, one removed, a folder and a link added, a link
# turned elsewhere; the check must name each, fail, and pass on a folder
# left as it was (also one whose files were only touched).
# Usage: bin_sums_test.sh <source folder>
set -euo pipefail
src="${1:?source folder}"
sums="$src/scripts/bin_sums.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin/sub"
printf 'a\n' > "$bin/settings.ini"
printf 'b\n' > "$bin/kolvex.ini"
printf 'c\n' > "$bin/sub/gone.txt"
printf 'd\n' > "$bin/with two  blanks.txt"
ln -s kolvex.ini "$bin/link"
bash "$sums" list "$bin" > "$work/before"

fail=0
expect() {  # pattern: a line of the output that must match
  if ! grep -Eq -- "$1" <<<"$out"; then echo "missing: $1"; fail=1; fi
}

touch -d '2001-01-01' "$bin/settings.ini"
if out="$(bash "$sums" check "$bin" "$work/before")"; then :; else echo "$out"; echo "unchanged folder failed"; fail=1; fi
echo "$out"
expect '^.*bin: as the build made it$'

printf '[VantorForm]\n' >> "$bin/settings.ini"
printf 'e\n' > "$bin/new.txt"
rm "$bin/sub/gone.txt"
mkdir "$bin/Backup"
ln -sf settings.ini "$bin/link"
printf 'D\n' > "$bin/with two  blanks.txt"
if out="$(bash "$sums" check "$bin" "$work/before")"; then echo "$out"; echo "a changed folder passed"; fail=1; fi
echo "$out"
expect '^changed: settings\.ini$'
expect '^changed: with two  blanks\.txt$'
expect '^changed: link$'
expect '^added: new\.txt$'
expect '^added: Backup$'
expect '^removed: sub/gone\.txt$'
expect 'bin: 6 entries differ from what the build made there$'
if grep -q 'kolvex' <<<"$out"; then echo "an unchanged file was named"; fail=1; fi
exit "$fail"
