#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the Release library and runs the demo: a synthetic FMCW
# frame with a few moving targets, its strongest peaks printed and its map written as a PNG.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target demo
