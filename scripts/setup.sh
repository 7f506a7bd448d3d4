#!/usr/bin/env bash
# Installs what the build needs (only what is missing) and configures the build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAPROL_BUILD_DIR:-$here/build}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev libzip-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libgmp-dev openssl ca-certificates libssl3)
# The copy tool's benchmark compares its runs with rsync's.
packages+=(rsync)
# The check of the windows' includes is a Python script.
packages+=(python3)
# The kill tests of the saves and of the updater stop them inside system calls.
packages+=(strace)
# The same tests on a real FAT folder, as on a stick: an image made by
# mkfs.vfat and mounted through FUSE (skipped where /dev/fuse is missing).
packages+=(fusefat dosfstools)
# The window place tests draw real frames: their own X server with openbox,
# the program driven and its windows read with xdotool and wmctrl.
packages+=(xvfb xauth openbox xdotool wmctrl)
# They read the frames from the X server and end a session as a desktop does.
packages+=(libxcb1-dev libsm-dev libice-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
