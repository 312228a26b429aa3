#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
# Usage: scripts/test.sh [--sanitize]   (--sanitize: a separate clang build with ASan and UBSan)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-DTAVRIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIK_BENCH=ON)
skip=()
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/setup.sh sanitize
  build=build-clang-asan
  flags=(-DTAVRIK_WERROR=ON -DTAVRIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  # Two batch runs make dozens of whole figures (four generate runs, twenty fits); unoptimised
  # and instrumented they take over five minutes each. The release run above covers them; the
  # other batch tests still run their code under the sanitizers here.
  skip=(-E '^(Generate[.]SameSeedSameBytesForAnyWorkersAndShards|Fit[.]ReachesTheMeasurementsOfTwentyGeneratedFigures)$')
else
  bash scripts/setup.sh native
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${skip[@]}"
