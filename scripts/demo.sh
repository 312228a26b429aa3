#!/usr/bin/env bash
# Sets up the machine, builds the plug-in, the headless host and the sample data, and runs
# the example session on the sample data. Output goes to out/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh native
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the example session runs: the runner, the module with its resources and the
# sample data folder (the tests and benchmarks are built by scripts/test.sh).
cmake --build build -j"$(nproc)" --target kelvo-host tavrik tavrik-sample
mkdir -p out
./build/app/kelvo-host --out out "$@"
