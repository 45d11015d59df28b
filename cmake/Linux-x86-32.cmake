# Builds for 32-bit x86 Linux on an x86-64 Debian machine, with Debian's multiarch i386
# libraries (g++-multilib, libgtest-dev:i386). The library ships as a 32-bit DLL, so its size
# arithmetic and exact tables are also tested on a 32-bit target. scripts/test.sh configures it
# with -DTESSIVANE_FFT=BUILTIN, as the DLL has no FFTW (FFTW would need libfftw3-dev:i386).
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
