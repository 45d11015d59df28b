#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need (whatever is missing).
set -euo pipefail

packages=(cmake g++ make pkg-config binutils libfftw3-dev libgtest-dev libbenchmark-dev
          openjdk-17-jdk-headless junit5)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
