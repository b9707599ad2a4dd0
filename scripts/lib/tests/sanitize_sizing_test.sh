#!/usr/bin/env bash
# The sizing's group-by-group plan on a tree shaped like the project's: a budget too small for the
# whole phase makes it run group by group, and a group whose test starts a tool (named only as an
# argument) must build that tool before the group's tests run.
#   sanitize_sizing_test.sh WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
rm -rf "$work" && mkdir -p "$work" && cp -r "$here/sizing_fixture/." "$work"
cd "$work"
# The fixture's own plain compiles, whatever cache or sanitizer environment the caller runs in.
unset CCACHE_BASEDIR LD_PRELOAD

# What scripts/test.sh gives the sizing: the main phase first, then an unbuilt sanitized tree.
cmake -S . -B build -G Ninja >/dev/null
cmake --build build >/dev/null
(cd build && ctest >/dev/null)
cmake -S . -B build-asan -G Ninja >/dev/null
asan_jobs=1 fuzz_reserve_seconds=0 phases_run=()
build_asan_targets() { cmake --build build-asan ${1:+--target "$@"}; }
test_asan_selected() { (cd build-asan && ctest --output-on-failure "$@"); }
# shellcheck source=scripts/lib/sanitize_sizing.sh
. "$here/../sanitize_sizing.sh"
save_main_figures
# The rest group's tests are made to need hours: the whole phase cannot fit, the library's can.
echo "everything_else 36000" >>"$figures/tests-rest"
budget_seconds=$(( SECONDS + 600 ))

status=0
sanitize_sized >sizing.log 2>&1 || status=$?
cat sizing.log
fail() { echo "FAILED: $*"; exit 1; }
(( status == 0 )) || fail "the sized phase exited $status"
grep -q "test programs in priority order" sizing.log || fail "the whole-phase plan ran"
grep -q "^sanitized: vl_a " sizing.log || fail "the vl_a group did not run"
grep -q "vl_a_tool.runs .*Passed" sizing.log || fail "the tool's test did not pass"
# vl_a's test takes over a second, so the rate it measures makes the rest group's hours not fit.
grep -q "^  rest (about" sizing.log || fail "the rest group was not named as left out"
[[ "${phases_run[*]}" == *"NOT whole, left out rest"* ]] || fail "phases: ${phases_run[*]}"
echo "group plan: ok"
