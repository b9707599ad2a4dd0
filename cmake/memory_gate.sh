#!/bin/sh
# The build-job gate: memory_gate.sh command args...
# Each build sizes its jobs to the cores, so several builds on one machine (fresh clones' test
# scripts side by side, a developer's build beside the suite's) together start more compiles and
# links than its memory holds, and the kernel then kills whatever it picks, the shell that
# started them included. Every compile and link of every gated build of this user first takes
# one of a fixed number of slots, as many as the machine's memory holds jobs of
# VL_JOB_MEMORY_KB (a batched compile here peaks at about half a gigabyte, a link of a test
# program at about twice that), and keeps it until it ends: the lock is on a descriptor the
# command inherits. A job also waits, for a few minutes at most, while less than a job's memory
# is left to the whole machine (the tests and programs of another run take memory too).
job_kb=${VL_JOB_MEMORY_KB:-1200000}
total_kb=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo)
slots=$(( total_kb / job_kb ))
[ "$slots" -ge 1 ] || slots=1
dir=${TMPDIR:-/tmp}/vl-build-slots-$(id -u)
mkdir -p "$dir"

# Start at a slot of our own so that the waiting jobs do not all try the same one first.
first=$(( $$ % slots ))
while :; do
  i=0
  while [ "$i" -lt "$slots" ]; do
    slot=$(( (first + i) % slots ))
    exec 9>>"$dir/slot-$slot"
    if flock -n 9; then
      waited=0
      while [ "$waited" -lt 600 ] &&
            [ "$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)" -lt "$job_kb" ]; do
        sleep 0.5
        waited=$(( waited + 1 ))
      done
      exec "$@"
    fi
    exec 9>&-
    i=$(( i + 1 ))
  done
  sleep 0.2
done
