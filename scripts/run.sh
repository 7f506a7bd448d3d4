#!/usr/bin/env bash
# Sets up, builds every program with the files beside it, and starts Kaprol3.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAPROL_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cmake --build "$build" --target kaprol_programs
exec "$build/bin/Kaprol3" "$@"
