#!/usr/bin/env bash
# The build's program folder as a list, to tell what a test run changed there.
#   bin_sums.sh list <folder>          one line per file, link and folder below
#                                      <folder>: its checksum (or link target,
#                                      or "folder"), two blanks, its name
#   bin_sums.sh check <folder> <list>  compares <folder> with a list taken
#                                      before; names each entry that changed,
#                                      was added or was removed, and fails when
#                                      there is one
set -euo pipefail

list() {
  local dir="$1"
  cd "$dir"
  find . -mindepth 1 -printf '%y %P\0' | sort -z | while IFS= read -r -d '' entry; do
    local type="${entry%% *}" name="${entry#* }"
    case "$type" in
      f) local sum
         sum="$(sha256sum < "$name")"
         printf '%s  %s\n' "${sum%% *}" "$name" ;;
      l) printf 'link:%s  %s\n' "$(readlink "$name")" "$name" ;;
      d) printf 'folder  %s\n' "$name" ;;
      *) printf '%s  %s\n' "$type" "$name" ;;
    esac
  done
}

check() {
  local dir="$1" before="$2"
  declare -A was now
  local line
  while IFS= read -r line; do was["${line#*  }"]="${line%%  *}"; done < "$before"
  while IFS= read -r line; do now["${line#*  }"]="${line%%  *}"; done < <(list "$dir")
  local name found=0
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    if [ -z "${now[$name]+x}" ]; then
      echo "removed: $name"
    elif [ -z "${was[$name]+x}" ]; then
      echo "added: $name"
    elif [ "${was[$name]}" != "${now[$name]}" ]; then
      echo "changed: $name"
    else
      continue
    fi
    found=$((found + 1))
  done < <(printf '%s\n' "${!was[@]}" "${!now[@]}" | sort -u)
  if [ "$found" -gt 0 ]; then
    echo "$dir: $found entries differ from what the build made there"
    return 1
  fi
  echo "$dir: as the build made it"
}

case "${1:-}" in
  list) list "${2:?folder}" ;;
  check) check "${2:?folder}" "${3:?list}" ;;
  *) echo "usage: $0 list <folder> | check <folder> <list>" >&2; exit 2 ;;
esac
