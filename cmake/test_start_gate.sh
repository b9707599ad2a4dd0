#!/bin/sh
# The test-start gate: test_start_gate.sh KB program args...
# Each test run sizes how many tests it starts at once by the memory free when it begins, so
# several runs of the suite on one machine together start more tests than its memory holds,
# and once it runs out every test slows to a crawl and the ones that wait on time fail. A gated
# test starts only while the machine has memory for it: it waits, for five minutes at most,
# while less than twice KB (what one such test may take) is left. Starts are taken one at a
# time under one lock per user, and when memory is near its end each start leaves the one
# after it a moment, so that tests waiting together do not all start on the same memory freed.
# The lock is closed before the test starts: it neither holds the lock nor passes it on to what
# it starts, and it keeps this process, its signals and its exit status.
need_kb=$(( $1 * 2 )); shift
available_kb() { awk '/^MemAvailable:/ { print $2 }' "${VL_MEMINFO:-/proc/meminfo}"; }
dir=${TMPDIR:-/tmp}/vl-test-gate-$(id -u)
mkdir -p "$dir"
# Five minutes in all, the wait for the lock included: a start held longer would spend the
# test's own time limit.
until=$(( $(date +%s) + 300 ))
exec 9>>"$dir/start"
flock -w 300 9 || true
while [ "$(date +%s)" -lt "$until" ] && [ "$(available_kb)" -lt "$need_kb" ]; do
  sleep 0.5
done
[ "$(available_kb)" -ge $(( need_kb * 2 )) ] || sleep 0.5
exec 9>&-
exec "$@"
