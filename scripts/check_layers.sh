#!/usr/bin/env bash
# The tools, the updater and the conversion tester stand on platform/ and
# astro/ only: no file of theirs includes a header of shell/ or navigation/,
# and no CMake file of theirs names a library of those two.
# Usage: check_layers.sh [source folder]; prints each breach, exits 1 on any.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

lower_folders=(tools convtester updater)
upper_headers=$(find shell navigation -name '*.h' -printf '%f\n' | sort -u)
upper_libraries=$(sed -n 's/^[[:space:]]*add_library(\([A-Za-z0-9_]*\).*/\1/p' \
  $(find shell navigation -name CMakeLists.txt) | sort -u)
[ -n "$upper_headers" ] && [ -n "$upper_libraries" ] || { echo "check_layers: nothing to check against"; exit 2; }

breaches=0
while IFS=: read -r file line include; do
  name=${include##*/}
  if grep -qxF -- "$name" <<<"$upper_headers"; then
    echo "$file:$line: includes $include"
    breaches=$((breaches + 1))
  fi
done < <(find "${lower_folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
         xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
         sed -E 's/^([^:]*):([0-9]+):.*"([^"]*)".*/\1:\2:\3/')

while IFS= read -r cmake; do
  for library in $upper_libraries; do
    if grep -qw -- "$library" "$cmake"; then
      echo "$cmake: names $library"
      breaches=$((breaches + 1))
    fi
  done
done < <(find "${lower_folders[@]}" -name CMakeLists.txt)

[ "$breaches" -eq 0 ] && echo "check_layers: tools/, convtester/ and updater/ stand on platform/ and astro/ only"
[ "$breaches" -eq 0 ]
