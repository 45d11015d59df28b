#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need (whatever is missing).
# With --x86-32 also what the 32-bit x86 test build needs: Debian's i386 architecture, added to
# dpkg if it is not there, and the multiarch compiler and GoogleTest (that build uses the kit's
# built-in FFT, not FFTW).
# With --windows also what the 32-bit Windows cross-build needs: mingw-w64's i686 compiler, and
# Wine with its 32-bit loader (from the i386 architecture) to run the tests. Its GoogleTest is
# built from libgtest-dev's sources. Wine comes without its recommended packages (fonts, audio,
# graphics drivers), which the tests do not use and which would make the install far longer.
# The flags can be given together.
set -euo pipefail

packages=(cmake g++ make pkg-config binutils libfftw3-dev libgtest-dev libbenchmark-dev
          openjdk-17-jdk-headless junit5)
windows_packages=()
i386=false
for flag in "$@"; do
    case "$flag" in
        --x86-32)
            i386=true
            packages+=(g++-multilib libgtest-dev:i386)
            ;;
        --windows)
            i386=true
            windows_packages+=(g++-mingw-w64-i686 wine wine32:i386)
            ;;
        *)
            echo "setup.sh: unknown flag '$flag' (known: --x86-32, --windows)" >&2
            exit 2
            ;;
    esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if $i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi

# The packages of a list that are not installed yet.
missing_of() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || echo "$p"
    done
}
missing=()
mapfile -t missing < <(missing_of "${packages[@]}")
missing_windows=()
if [ ${#windows_packages[@]} -gt 0 ]; then
    mapfile -t missing_windows < <(missing_of "${windows_packages[@]}")
fi
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ]; then
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get install -y -q "${missing[@]}"
fi
if [ ${#missing_windows[@]} -gt 0 ]; then
    $sudo apt-get install -y -q --no-install-recommends "${missing_windows[@]}"
fi
