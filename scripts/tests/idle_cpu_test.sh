#!/usr/bin/env bash
# Runs scripts/idle_cpu.sh on two fake programs whose threads report their CPU
# time in a fake process tree (KAPROL_PROC), past 2.147 s of CPU, and checks
# the figures it prints. Each fake answers the script's reads through FIFOs in
# the order the script reads, so the first and the second sample differ
# without any timing.
# Usage: idle_cpu_test.sh <source folder>
set -euo pipefail
src="${1:?source folder}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin" "$work/proc"

# fake <name> <ns before> <ns after> <wake-ups before> <wake-ups after>: a
# program with two threads; the second has used 2.5 s of CPU and stays idle.
fake() {
  cat > "$work/build/bin/$1" <<FAKE
#!/usr/bin/env bash
t="\$KAPROL_PROC/\$\$/task"
mkdir -p "\$t/1" "\$t/2"
printf '2500000000 100 7\n' > "\$t/2/schedstat"
printf 'Name:\tfake\nvoluntary_ctxt_switches:\t5\n' > "\$t/2/status"
mkfifo "\$t/1/schedstat" "\$t/1/status"
printf '$2 100 7\n' > "\$t/1/schedstat"
printf 'Name:\tfake\nvoluntary_ctxt_switches:\t$4\nnonvoluntary_ctxt_switches:\t9\n' > "\$t/1/status"
printf '$3 100 7\n' > "\$t/1/schedstat"
printf 'Name:\tfake\nvoluntary_ctxt_switches:\t$5\nnonvoluntary_ctxt_switches:\t9\n' > "\$t/1/status"
exec sleep 600
FAKE
  chmod +x "$work/build/bin/$1"
}
fake Kaprol3 3000000000 6500000000 10 40
fake Vexamo 1000000000 1250000000 3 3

out="$(KAPROL_IDLE_INNER=1 KAPROL_BUILD_DIR="$work/build" KAPROL_PROC="$work/proc" \
  timeout 60 bash "$src/scripts/idle_cpu.sh" 1)"
echo "$out"
fail=0
expect() {  # pattern: a line of the output that must match
  if ! grep -Eq -- "$1" <<<"$out"; then echo "missing: $1"; fail=1; fi
}
expect '^Kaprol3 +[0-9.]+ % of a core idle \(3\.500 s CPU in [0-9.]+ s\), +[0-9.]+ wake-ups a second$'
expect '^Vexamo +[0-9.]+ % of a core idle \(0\.250 s CPU in [0-9.]+ s\), +0\.0 wake-ups a second$'
exit "$fail"
