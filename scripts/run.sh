#!/usr/bin/env bash
# Sets up, builds and starts Kaprol3.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAPROL_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cmake --build "$build" --target Kaprol3 kaprol_seed
exec "$build/bin/Kaprol3" "$@"
