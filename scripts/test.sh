#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
#   1. the full build (gcc, -Werror) with all tests;
#   2. the build again under ASan+UBSan (clang) with the tests the budget allows;
#   3. every libFuzzer target under ASan, seeded from fuzz/corpus/<name>.
# Sized to the machine and to a time budget (VL_TIME_BUDGET_MINUTES, default 75): VL_JOBS
# (default nproc) jobs; the main build and every main test always run, and so does every fuzz
# target. The sanitized phase builds only what it runs, runs every test program when its
# estimate fits what the budget leaves, else test programs in priority order while each fits, and
# names those it left out (scripts/lib/sanitize_sizing.sh). The fuzz phase gets VL_FUZZ_MINUTES
# (default 4) of wall time, less if the budget has less left, spread over its targets between
# VL_FUZZ_MIN_SECONDS (default 20) and VL_FUZZ_SECONDS (default 60) each. Prints the
# budget, the sizing, the time each phase took and whether each ran whole.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Compiler caches hit across checkouts in other folders (a fresh clone in CI), and keep files
# compiled with a precompiled header (the sanitized build's; nothing here uses __DATE__ or __TIME__).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
jobs=${VL_JOBS:-$(nproc)}
budget_seconds=$(( ${VL_TIME_BUDGET_MINUTES:-75} * 60 ))
fuzz_max=${VL_FUZZ_SECONDS:-60}
fuzz_min=${VL_FUZZ_MIN_SECONDS:-20}
# A fixed allowance rather than all the budget leaves: on a small machine every target then
# fuzzes for less time instead of the whole run growing by minutes.
fuzz_phase_seconds=$(( ${VL_FUZZ_MINUTES:-4} * 60 ))
(( fuzz_min <= fuzz_max )) || fuzz_min=$fuzz_max
# fitting JOBS KB: JOBS, or as many as the memory now available holds at KB each (at least one).
fitting() {
  local held=$(( $(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo) / $2 ))
  (( held >= 1 )) || held=1
  echo $(( $1 < held ? $1 : held ))
}
# A sanitized test takes several times the memory of a plain one: about 1.5 GB each. Sized again
# when they start, as the main tests are.
size_asan_jobs() { asan_jobs=$(fitting "$jobs" 1500000); }
size_asan_jobs
# The main tests wait on real time for about a quarter of theirs (recordings, sound servers, the
# programs they start): two at a time per job keep the cores busy, at about 1 GB each at most.
# Sized again when they start: other runs on the machine may hold memory by then.
size_test_jobs() {
  test_jobs=$(fitting $(( 2 * jobs )) 1000000)
  (( test_jobs >= jobs )) || test_jobs=$jobs
  # How much longer each main test takes for sharing its cores: the sanitized phase's estimate
  # divides it out again.
  main_test_stretch=$(awk -v t="$test_jobs" -v j="$jobs" 'BEGIN { print t / j }')
}
size_test_jobs
suppressions="$top/scripts/sanitizer"
# What the fuzz phase needs at least: every target for fuzz_min seconds, $jobs at a time, and
# the margin fuzz_all keeps.
fuzz_count=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' | wc -l)
fuzz_reserve_seconds=$(( (fuzz_count + jobs - 1) / jobs * fuzz_min + 60 ))
# shellcheck source=scripts/lib/sanitize_sizing.sh
. "$top/scripts/lib/sanitize_sizing.sh"
times=()
# What each phase ran, printed at the end: whether it ran whole or what it left out.
phases_run=()
disk_left() { df -h --output=avail "$top" | tail -1 | tr -d ' '; }

echo "== $(disk_left) free on disk; budget: $((budget_seconds / 60)) min on $jobs jobs ($(nproc) cores); main tests $test_jobs and sanitized tests $asan_jobs at once;" \
     "fuzzing ${fuzz_min}-${fuzz_max} s per target; the sanitized tests get what the budget leaves after the main phase," \
     "less ${fuzz_reserve_seconds} s kept for fuzzing"

phase() {
  local name=$1; shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  times+=("$(printf '%-22s %4ds' "$name" $((SECONDS - start)))")
  echo "== $name took $((SECONDS - start)) s (${SECONDS} s in all); $(disk_left) left on disk"
}

# Minimal debug info (functions and line tables: enough for a backtrace) keeps the statically
# linked programs and their objects a fraction of their full-debug size: with full info the two
# builds together outgrew the disk of a CI machine.
# Precompiled headers and batched test files (unity builds) take most of the header parsing
# out of a cold build.
configure_main() {
  cmake -S . -B build -G Ninja -DVL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DVL_PCH=ON -DVL_UNITY_TESTS=ON -DVL_MEMORY_GATE=ON
}
build_main() { cmake --build build -j "$jobs"; }
test_main() {
  size_test_jobs
  echo "== main tests $test_jobs at once"
  (cd build && ctest --output-on-failure -j "$test_jobs" --timeout 900)
}
# The main build is not needed once its figures are kept: the sanitized build, about 10 GB,
# needs the room, on a disk that other runs of the suite or other builds may be filling at the
# same time (ccache rebuilds the main build quickly).
clean_main() {
  save_main_figures
  echo "== $(disk_left) left on disk: removing the main build before the sanitized one"
  rm -rf build
}

# Line tables are all the sanitizers' stack traces need; full debug info at -O0 costs a quarter
# more compile time per file and seven times the object size (slower links); -O1 costs a third
# more per file than -O0.
configure_asan() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DVL_SANITIZE=ON -DVL_FUZZ=ON -DVL_WERROR=ON -DVL_BENCH=OFF -DVL_PCH=ON -DVL_UNITY_TESTS=ON -DVL_MEMORY_GATE=ON
}
build_asan_targets() { cmake --build build-asan -j "$jobs" ${1:+--target "$@"}; }
# What every sized plan needs first: the fuzz targets (and so nearly every library) and the
# sanitizer's helpers.
build_asan_base() {
  local src targets=(vl_keep_loaded vl_tls_probe vl_tls_probe_library)
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
  build_measured "${targets[@]}"
}
# intercept_tls_get_addr=0: clang 14's runtime guesses the size of a dynamic TLS block from the
# 16 bytes before it whenever the block starts 16 bytes past a page boundary, which is where its
# own allocator puts small blocks; the leak check at exit then scans a range made of the chunk
# header and crashes ("Tracer caught signal 11"). The blocks stay reachable through the thread's
# TLS vector, so the leak check still sees what they point to.
# The preload keeps every library loaded until the process ends (scripts/sanitizer/keep_loaded).
sanitizer_env() {
  LD_PRELOAD="$top/build-asan/scripts/sanitizer/keep_loaded/libvl_keep_loaded.so" \
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$@"
}
# ctest starts the tests it knows to be long first, from the times in its cost file; a fresh
# sanitized build has none, and on two cores a long test started last stretches the phase. The
# main phase's times order them as well (ctest then keeps the file up to date itself).
seed_asan_test_costs() {
  local costs=build-asan/Testing/Temporary/CTestCostData.txt
  [ -f "$costs" ] || [ ! -f "$figures/test_costs" ] || { mkdir -p "${costs%/*}" && cp "$figures/test_costs" "$costs"; }
}
# test_asan_selected [CTEST_SELECTION...]: all tests when none.
test_asan_selected() {
  seed_asan_test_costs
  (cd build-asan && sanitizer_env ctest --output-on-failure -j "$asan_jobs" --timeout 1800 -E "$asan_left_out" "$@")
}

# Every fuzz_<name>.cpp must have been built: a target skipped by the build fails the phase
# instead of silently not running.
fuzz_targets() {
  local src name
  for src in fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    if [ ! -x "build-asan/fuzz/$name" ]; then
      echo "fuzz target $name was not built" >&2
      return 1
    fi
    echo "$name"
  done
}

fuzz_one() {
  local name=$1 seconds=$2 corpus="build-asan/fuzz-corpus/$1"
  mkdir -p "$corpus"
  sanitizer_env "build-asan/fuzz/$name" "$corpus" "fuzz/corpus/${name#fuzz_}" -max_total_time="$seconds" \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="build-asan/fuzz-$name-" \
    >"build-asan/$name.log" 2>&1
}

fuzz_all() {
  local list targets failed=0 rounds left seconds i j
  list=$(fuzz_targets) || return 1
  mapfile -t targets <<<"$list"
  [ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets" >&2; return 1; }
  # The targets run $jobs at a time; the seconds each gets are the phase's allowance (or what
  # the budget has left, if less), spread over the rounds, within [fuzz_min, fuzz_max].
  rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
  left=$(( budget_seconds - SECONDS - 60 ))
  (( left < fuzz_phase_seconds )) || left=$fuzz_phase_seconds
  seconds=$(( left / rounds ))
  (( seconds < fuzz_max )) || seconds=$fuzz_max
  (( seconds > fuzz_min )) || seconds=$fuzz_min
  echo "${#targets[@]} targets, $jobs at a time, $seconds s each (${left}s for the phase)"
  phases_run+=("fuzz: whole (all ${#targets[@]} targets, $seconds s each)")
  for (( i = 0; i < ${#targets[@]}; i += jobs )); do
    local pids=()
    for (( j = i; j < i + jobs && j < ${#targets[@]}; j++ )); do
      fuzz_one "${targets[$j]}" "$seconds" & pids+=($!)
    done
    for (( j = 0; j < ${#pids[@]}; j++ )); do
      local name=${targets[$((i + j))]}
      if ! wait "${pids[$j]}"; then
        echo "fuzz target $name failed:"; tail -60 "build-asan/$name.log"
        failed=1
      else
        printf '%-28s %s\n' "$name" "$(grep -E 'stat::number_of_executed_units' "build-asan/$name.log" | tail -1)"
      fi
    done
  done
  return $failed
}

# The user's own folders the program writes (preferences, caches, data, projects, the Trash):
# every test has a HOME of its own, and the run ends by checking that these stayed as they were.
user_folders_listing() {
  local home=${HOME:-/nonexistent} dirs=() dir
  for dir in "${XDG_CONFIG_HOME:-$home/.config}" "${XDG_CACHE_HOME:-$home/.cache}" "${XDG_DATA_HOME:-$home/.local/share}"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' found; do dirs+=("$found"); done \
      < <(find "$dir" -mindepth 1 -maxdepth 1 \( -iname 'vorelle*' -o -name Trash \) -print0)
  done
  for dir in "$home/Vorelle Projects" "$home/Documents"; do [ ! -e "$dir" ] || dirs+=("$dir"); done
  (( ${#dirs[@]} == 0 )) || find "${dirs[@]}" -printf '%p %s %T@\n' | sort
}
check_user_folders() {
  local now
  now=$(user_folders_listing)
  if [ "$now" != "$user_folders_before" ]; then
    echo "== the tests changed the user's own folders:"
    diff <(echo "$user_folders_before") <(echo "$now") | head -40
    return 1
  fi
  echo "== the user's own folders are as they were ($(echo -n "$user_folders_before" | grep -c '^' || true) entries)"
}

phase setup bash scripts/setup.sh
user_folders_before=$(user_folders_listing)
phase configure configure_main
phase build build_main
phase test test_main
phases_run+=("main: whole (the build and every test)")
clean_main
phase configure-sanitize configure_asan
phase build-sanitize-base build_asan_base
size_asan_jobs
echo "== sanitized tests $asan_jobs at once"
phase sanitize sanitize_sized
phase fuzz fuzz_all

echo "== times (budget $((budget_seconds / 60)) min)"
printf '%s\n' "${times[@]}"
printf '%-22s %4ds\n' total "$SECONDS"
echo "== phases"
printf '%s\n' "${phases_run[@]}"
check_user_folders
