#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
# Usage: scripts/test.sh [--sanitize]   (--sanitize: a separate build with ASan and UBSan)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh native

build=build
flags=(-DTAVRIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIK_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DTAVRIK_WERROR=ON -DTAVRIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
