#!/usr/bin/env bash
# Sets up a Debian 12 machine, then builds and runs every test in the Release build that users
# get and in a build under AddressSanitizer and UndefinedBehaviorSanitizer, and the C++ tests in a
# 32-bit x86 Release build. That build stands for the 32-bit Windows DLL, which has no FFTW: it
# uses the kit's built-in FFT. Last, it cross-builds the 32-bit Windows DLL itself with mingw-w64
# and runs the C++ tests under Wine (GoogleTest built from Debian's sources with the same
# compiler), with checks of the DLL's one export and of the DLL loaded and called as the VM does.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --x86-32 --windows
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

cmake -S . -B build/x86-32 -DCMAKE_BUILD_TYPE=Release --toolchain cmake/Linux-x86-32.cmake \
    -DTESSIVANE_JAVA=OFF -DTESSIVANE_BENCHMARKS=OFF -DTESSIVANE_FFT=BUILTIN
cmake --build build/x86-32 -j "$jobs"
ctest --test-dir build/x86-32 --output-on-failure -j "$jobs"

cmake -S . -B build/windows-x86-32 -DCMAKE_BUILD_TYPE=Release \
    --toolchain cmake/Windows-x86-32-mingw.cmake \
    -DTESSIVANE_JAVA=OFF -DTESSIVANE_BENCHMARKS=OFF -DTESSIVANE_FFT=BUILTIN \
    -DTESSIVANE_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build build/windows-x86-32 -j "$jobs"
ctest --test-dir build/windows-x86-32 --output-on-failure -j "$jobs"
