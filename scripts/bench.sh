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
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5 "$@"
done

# Whole-process start-up to a usable main window on the season, splash minimum
# left out: wall time and peak memory of each run.
season=$(mktemp -d)
trap 'rm -rf "$season"' EXIT
"$BUILD_DIR/bench/tools/make_season" "$season"
echo "== start-up (whole process, season database)"
for i in 1 2 3 4 5; do
  /usr/bin/time -o "$season/time.txt" -f "wall %e s, peak memory %M KB" \
    "$BUILD_DIR/bench/tools/startup_once" "$season" >"$season/out.txt" 2>/dev/null
  echo "  $(cat "$season/out.txt"); whole process: $(cat "$season/time.txt")"
done
