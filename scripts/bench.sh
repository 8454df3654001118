#!/usr/bin/env bash
# Installs what is missing, builds an optimised tree in build-release/ and runs
# the benchmarks on a generated season (2,000 pigeons, 60 races, 300 entries a
# race). Not part of the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$here/build-release} BUILD_TYPE=Release
bash "$here/scripts/build.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in "$BUILD_DIR"/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5 "$@"
done
