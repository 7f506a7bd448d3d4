#!/usr/bin/env bash
# Idle cost: starts Kaprol3 and Vexamo side by side under xvfb, each with a
# fresh temporary HOME, lets them settle, then prints the share of one core
# each used over the next N seconds (default 30), read from /proc.
# Usage: scripts/idle_cpu.sh [seconds]   (needs a build, and xvfb-run: apt-get install xvfb)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAPROL_BUILD_DIR:-$here/build}"
seconds="${1:-30}"
proc="${KAPROL_PROC:-/proc}"  # tests point this at a fake process tree

if [ -z "${KAPROL_IDLE_INNER:-}" ]; then
  export KAPROL_IDLE_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb bash "$0" "$seconds"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start() {  # name: starts build/bin/<name> with its own HOME
  mkdir -p "$work/$1"
  HOME="$work/$1" XDG_DATA_HOME="$work/$1/.local/share" XDG_CONFIG_HOME="$work/$1/.config" \
    "$build/bin/$1" >/dev/null 2>&1 &
  pids+=("$!")
}

# Sums in bash, whose arithmetic is 64-bit: mawk's printf "%d" stops at
# 2147483647, which a process reaches after 2.147 s of CPU.
cpu_ns() {  # pid: CPU time of all its threads so far, in ns
  local f ns rest s=0
  for f in "$proc/$1"/task/*/schedstat; do
    read -r ns rest 2>/dev/null < "$f" || continue  # a thread that just ended
    s=$(( s + ns ))
  done
  echo "$s"
}
wakeups() {  # pid: times its threads were woken so far
  local f key n s=0
  for f in "$proc/$1"/task/*/status; do
    { while read -r key n; do
        if [ "$key" = "voluntary_ctxt_switches:" ]; then s=$(( s + n )); fi
      done < "$f"; } 2>/dev/null || continue
  done
  echo "$s"
}

start Kaprol3
start Vexamo
sleep 5  # start-up and the first paints are not idle
before=() woken=()
for p in "${pids[@]}"; do before+=("$(cpu_ns "$p")"); woken+=("$(wakeups "$p")"); done
t0="$(date +%s.%N)"
sleep "$seconds"
t1="$(date +%s.%N)"
names=(Kaprol3 Vexamo)
for i in 0 1; do
  cpu="$(( $(cpu_ns "${pids[$i]}") - before[i] ))"
  woke="$(( $(wakeups "${pids[$i]}") - woken[i] ))"
  awk -v n="${names[$i]}" -v d="$cpu" -v w="$woke" -v t0="$t0" -v t1="$t1" \
    'BEGIN { t = t1 - t0; printf "%-8s %6.2f %% of a core idle (%.3f s CPU in %.1f s), %5.1f wake-ups a second\n", n, 100 * d / 1e9 / t, d / 1e9, t, w / t }'
done
