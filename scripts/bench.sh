#!/usr/bin/env bash
# Builds the benchmarks with optimisation (build-bench/) and runs them all, or those named.
#   scripts/bench.sh [BenchName...]
set -euo pipefail
. "$(dirname "$0")/common.sh"
kx_setup
KX_BUILD_DIR=$KX_ROOT/build-bench
if [ ! -f "$KX_BUILD_DIR/build.ninja" ]; then
  cmake -S "$KX_ROOT" -B "$KX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=ON >/dev/null
fi
names=("$@")
# the workstations' load run takes minutes and starts a server: only when named
[ ${#names[@]} -gt 0 ] || mapfile -t names < <(cd "$KX_ROOT/bench" && ls *.cpp | sed 's/\.cpp$//' | grep -vx StanowiskaBench)
cmake --build "$KX_BUILD_DIR" -j "$KX_JOBS" --target "${names[@]}"
cd "$KX_BUILD_DIR/bench"
for b in "${names[@]}"; do
  kx_log "$b"
  "./$b"
done
