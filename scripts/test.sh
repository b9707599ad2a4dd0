#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
#   1. the full build (gcc, -Werror) with all tests;
#   2. the pure libraries under ASan+UBSan (clang) with their tests;
#   3. each libFuzzer target for VL_FUZZ_SECONDS (default 60) under ASan.
# Prints the time each phase took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Compiler caches hit across checkouts in other folders (a fresh clone in CI).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
jobs=${VL_JOBS:-$(nproc)}
fuzz_seconds=${VL_FUZZ_SECONDS:-60}
pure_libs="vl_core;vl_json;vl_image;vl_http;vl_project;vl_engine;vl_export;vl_recording;vl_platform;vl_media;vl_capture"
times=()

phase() {
  local name=$1; shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  times+=("$(printf '%-22s %4ds' "$name" $((SECONDS - start)))")
}

configure_main() {
  cmake -S . -B build -G Ninja -DVL_WERROR=ON
}
build_main() { cmake --build build -j "$jobs"; }
test_main() { (cd build && ctest --output-on-failure -j "$jobs" --timeout 900); }

configure_asan() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVL_SANITIZE=ON -DVL_FUZZ=ON -DVL_WERROR=ON "-DVL_ONLY_LIBS=$pure_libs"
}
build_asan() { cmake --build build-asan -j "$jobs"; }
test_asan() {
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" --timeout 900)
}

fuzz_all() {
  local targets=() pids=() failed=0
  for bin in build-asan/fuzz/fuzz_*; do
    [ -x "$bin" ] && targets+=("$bin")
  done
  for bin in "${targets[@]}"; do
    local name corpus
    name=$(basename "$bin")
    corpus="build-asan/fuzz-corpus/$name"
    mkdir -p "$corpus"
    "$bin" "$corpus" "fuzz/corpus/${name#fuzz_}" -max_total_time="$fuzz_seconds" \
      -print_final_stats=1 -artifact_prefix="build-asan/fuzz-$name-" >"build-asan/$name.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "fuzz target ${targets[$i]} failed:"; tail -60 "build-asan/$(basename "${targets[$i]}").log"
      failed=1
    else
      echo "$(basename "${targets[$i]}"): $(grep -E 'stat::number_of_executed_units' "build-asan/$(basename "${targets[$i]}").log" | tail -1)"
    fi
  done
  return $failed
}

phase setup bash scripts/setup.sh
phase configure configure_main
phase build build_main
phase test test_main
phase configure-sanitize configure_asan
phase build-sanitize build_asan
phase test-sanitize test_asan
phase fuzz fuzz_all

echo "== times"
printf '%s\n' "${times[@]}"
