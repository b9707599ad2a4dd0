#!/usr/bin/env bash
# test_start_gate_test.sh SCRATCH: the test-start gate starts a test as itself, holds no lock
# while it runs, and holds a start back while the machine's memory is short.
set -euo pipefail
gate=$(cd "$(dirname "$0")/.." && pwd)/test_start_gate.sh
scratch=$1
rm -rf "$scratch"; mkdir -p "$scratch"
export TMPDIR=$scratch
fail() { echo "FAIL: $*"; exit 1; }
meminfo() { printf 'MemTotal: 99999999 kB\nMemAvailable: %s kB\n' "$1" > "$scratch/meminfo"; }
meminfo 99999999
export VL_MEMINFO=$scratch/meminfo

# The test is this process, with its arguments, its exit status, and no descriptor of the lock.
status=0
"$gate" 1000 bash -c 'echo "$# $1 $2" > "$0/args"; ls /proc/$$/fd > "$0/fds"; exit 3' "$scratch" "a b" c || status=$?
(( status == 3 )) || fail "exit status $status, not 3"
[[ $(cat "$scratch/args") == "2 a b c" ]] || fail "arguments: $(cat "$scratch/args")"
! grep -qx 9 "$scratch/fds" || fail "the test holds the gate's descriptor"

# A running test does not hold back the next one's start.
"$gate" 1000 sleep 600 & long=$!
trap 'kill $long 2>/dev/null || true' EXIT
timeout 60 "$gate" 1000 true || fail "a start waited on a running test"

# While memory is short a start waits; once there is memory again it starts.
meminfo 1500
"$gate" 1000 touch "$scratch/started" & held=$!
sleep 1
[[ ! -e $scratch/started ]] || fail "started with 1500 kB left for a test of 1000 kB"
meminfo 4000
for _ in $(seq 600); do [[ -e $scratch/started ]] && break; sleep 0.1; done
[[ -e $scratch/started ]] || fail "did not start once memory was free"
wait $held
echo "PASS"
