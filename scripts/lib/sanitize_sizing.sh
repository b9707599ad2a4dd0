# Sourced by scripts/test.sh: fits the sanitized tests into what the time budget has left.
# Estimates come from this run's main phase (kept in build-figures/, as the main build may be
# removed for room): each step's seconds from its .ninja_log and each test's from ctest's cost
# data, scaled by how much slower the sanitized steps have been so far in the same run.
# Needs from test.sh: budget_seconds, asan_jobs, fuzz_reserve_seconds, build_asan_targets,
# test_asan_selected, and the list phases_run it adds what it ran to.

figures=build-figures
sizing_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The sanitizer makes tests about this much slower until this run has measured its own figure.
asan_test_factor_default=3

# The tests the sanitized phase leaves to the main phase, as a ctest -E pattern: the recording's
# sync and its continuous tone measure sound against time with every core busy, and the
# preview's sync what the eye and ear get on a loaded machine; the sanitizer's slowdown on top
# measures nothing of the recorder or the player. Their code runs sanitized in the recorder's
# and the player's own suites.
asan_left_out='\.(RecordingSync|ContinuousTone|PreviewSync)$'

# The groups in the order they are given up last to first: each library's tests from the lowest
# layer up, then the application's, then the tools' and everything else.
sanitize_groups() {
  local lib
  for lib in $(sed -n '/^set(VL_LAYERS/,/)/p' cmake/vl_layers.cmake | sed 's/set(VL_LAYERS//' | tr -d '"()'); do
    [ -x "build/libs/$lib/${lib}_tests" ] && echo "$lib"
  done
  [ ! -x build/apps/studio/vorelle_tests ] || echo vorelle
  echo rest
}

group_targets() {
  case $1 in
    vorelle) echo vorelle_tests; test_programs "$1" ;;
    rest) run_targets ;;  # whatever the earlier groups left
    *) echo "${1}_tests"; test_programs "$1" ;;
  esac
}

# run_targets: what the sanitized phase runs, as ninja targets: every test program, every program
# a test names on its command line (a tool's test), the fuzz targets and the sanitizer's helpers.
# The tools no test runs, the benchmarks and whatever else the default target holds are not built.
run_targets() { python3 "$sizing_lib/test_programs.py" build-asan; }

# test_programs LABEL: the programs the label's tests start (a tool's test carries the label of
# the library it checks, and names the tool anywhere on its command line), as ninja targets: a
# group's tests run right after its own build, so it builds them too.
test_programs() { python3 "$sizing_lib/test_programs.py" build-asan "$1"; }

group_selection() {
  case $1 in
    rest) echo "-LE ." ;;  # the tests of no library: the tools', the layer check, the runtime probe
    *) echo "-L ^$1\$" ;;
  esac
}

# Keeps what the estimates need from the main build: its step times, the groups, and each
# group's tests with their times.
save_main_figures() {
  local group
  rm -rf "$figures" && mkdir -p "$figures"
  cp build/.ninja_log "$figures/ninja_log"
  cp build/Testing/Temporary/CTestCostData.txt "$figures/test_costs"
  sanitize_groups >"$figures/groups"
  for group in $(cat "$figures/groups"); do
    # shellcheck disable=SC2046 # the selection is words
    (cd build && ctest -N $(group_selection "$group") -E "$asan_left_out") |
      sed -nE 's/^ *Test +#[0-9]+: //p' |
      awk 'NR == FNR { if ($0 == "---") done = 1; if (!done) cost[$1] = $3; next }
           { print $1, ($1 in cost) ? cost[$1] : 1 }' build/Testing/Temporary/CTestCostData.txt - \
      >"$figures/tests-$group"
  done
}

# outputs_to_build [TARGET...]: what these targets (all when none) take that the sanitized build
# has not made yet. (A dry run of ninja stops at the check of the build's globs.)
outputs_to_build() {
  local made=build-asan/.ninja_log
  [ -f "$made" ] || made=/dev/null
  ninja -C build-asan -t commands "$@" | { grep -oE ' -o [^ ]+' || true; } | sed 's/^ -o //' |
    awk -v made_log="$made" 'FILENAME == made_log { made[$4] = 1; next } !($0 in made)' "$made" -
}

# main_build_ms < outputs: the main build's milliseconds for the same outputs; one it has not
# made (a fuzz target's) counts as its mean step.
main_build_ms() {
  awk 'NR == FNR { if (FNR > 1) { ms[$4] = $2 - $1 } next }
       { n++; if ($0 in ms) total += ms[$0]; else unknown++ }
       END { for (o in ms) { all += ms[o]; steps++ }
             mean = steps ? all / steps : 1000
             print int(total + unknown * mean) }' "$figures/ninja_log" -
}

# main_test_ms GROUP...: the main phase's milliseconds for these groups' tests run $asan_jobs at
# a time, but never less than the longest of them. The main phase ran more tests at once than it
# had jobs (main_test_stretch, test.sh's ratio of the two, 1 when unset): a test's time there is
# taken as stretched that much, as if every test kept its core busy.
main_test_ms() {
  local group
  for group in "$@"; do cat "$figures/tests-$group"; done |
    awk -v jobs="$asan_jobs" -v stretch="${main_test_stretch:-1}" \
      '{ s = $2 * 1000 / stretch; total += s; if (s > longest) longest = s }
         END { t = total / jobs; print int(t > longest ? t : longest) }'
}

# Sanitized seconds per main-phase millisecond, measured so far.
measured_build_s=0 measured_build_ms=0 measured_test_s=0 measured_test_ms=0

estimate_seconds() {  # BUILD_MS TEST_MS
  awk -v bms="$1" -v tms="$2" -v bs="$measured_build_s" -v bm="$measured_build_ms" \
      -v ts="$measured_test_s" -v tm="$measured_test_ms" -v tf="$asan_test_factor_default" \
    'BEGIN { br = bm > 0 ? bs / bm : 0.001; tr = tm > 0 ? ts / tm : tf / 1000
             print int(bms * br + tms * tr + 0.5) }'
}

# build_measured [TARGET...]: builds (all when none) and adds to the measured build rate.
build_measured() {
  local ms start
  ms=$(outputs_to_build "$@" | main_build_ms)
  start=$SECONDS
  build_asan_targets "$@" || return 1
  measured_build_s=$((measured_build_s + SECONDS - start)) measured_build_ms=$((measured_build_ms + ms))
}

test_measured() {  # GROUP
  local ms start
  ms=$(main_test_ms "$1")
  start=$SECONDS
  # shellcheck disable=SC2046
  test_asan_selected $(group_selection "$1") || return 1
  measured_test_s=$((measured_test_s + SECONDS - start)) measured_test_ms=$((measured_test_ms + ms))
}

# Everything when the estimate fits what the budget leaves before fuzzing; otherwise group by
# group in priority order while each fits, and then names what was left out.
sanitize_sized() {
  local left need group groups targets skipped=() failed=0
  mapfile -t groups <"$figures/groups"
  left=$(( budget_seconds - SECONDS - fuzz_reserve_seconds ))
  mapfile -t targets < <(run_targets)
  need=$(estimate_seconds "$(outputs_to_build "${targets[@]}" | main_build_ms)" "$(main_test_ms "${groups[@]}")")
  if (( need <= left )); then
    echo "sanitized: every test program (about ${need} s; ${left} s of the budget left before fuzzing)"
    build_measured "${targets[@]}" && test_asan_selected || return 1
    phases_run+=("sanitized: whole (every test program)")
    return
  fi
  echo "sanitized: everything needs about ${need} s, the budget leaves ${left} s before fuzzing:" \
       "test programs in priority order while each fits"
  for group in "${groups[@]}"; do
    left=$(( budget_seconds - SECONDS - fuzz_reserve_seconds ))
    # shellcheck disable=SC2046 # the target list is words
    need=$(estimate_seconds "$(outputs_to_build $(group_targets "$group") | main_build_ms)" \
                            "$(main_test_ms "$group")")
    if (( ${#skipped[@]} > 0 || need > left )); then
      skipped+=("$group (about ${need} s)")
      continue
    fi
    echo "sanitized: $group (about ${need} s of ${left} s left)"
    # shellcheck disable=SC2046
    if ! { build_measured $(group_targets "$group") && test_measured "$group"; }; then failed=1; fi
  done
  if (( ${#skipped[@]} > 0 )); then
    echo "sanitized: LEFT OUT for want of time, ${left} s of the budget left (${fuzz_reserve_seconds} s kept for fuzzing):"
    printf '  %s\n' "${skipped[@]}"
    phases_run+=("sanitized: NOT whole, left out ${skipped[*]}")
  else
    phases_run+=("sanitized: whole (every test program, group by group)")
  fi
  return $failed
}
