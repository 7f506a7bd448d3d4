#!/usr/bin/env bash
# Sets up, builds everything and runs every test; then checks that the tests
# left the build's bin/ as the build made it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAPROL_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cmake --build "$build"
# Taken after the build, so that what the build itself writes there counts as made.
"$here/scripts/bin_sums.sh" list "$build/bin" > "$build/bin-before-tests.sums"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
"$here/scripts/bin_sums.sh" check "$build/bin" "$build/bin-before-tests.sums" || status=1
exit "$status"
