#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need (whatever is missing).
# With --x86-32 also what the 32-bit x86 test build needs: Debian's i386 architecture, added to
# dpkg if it is not there, and the multiarch compiler and GoogleTest (that build uses the kit's
# built-in FFT, not FFTW).
set -euo pipefail

packages=(cmake g++ make pkg-config binutils libfftw3-dev libgtest-dev libbenchmark-dev
          openjdk-17-jdk-headless junit5)
x86_32=false
if [ "${1:-}" = "--x86-32" ]; then
    x86_32=true
    packages+=(g++-multilib libgtest-dev:i386)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if $x86_32 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
