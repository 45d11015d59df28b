# Cross-builds the 32-bit Windows DLL and its C++ tests on a Debian machine with mingw-w64
# (g++-mingw-w64-i686) and runs the tests under Wine (wine, wine32:i386). scripts/test.sh
# configures it with -DTESSIVANE_FFT=BUILTIN (the DLL has no FFTW), with GoogleTest built from
# Debian's sources (-DTESSIVANE_GTEST_SOURCE_DIR=/usr/src/googletest), and without the Java
# parts and the benchmarks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The POSIX-threads variant: GoogleTest needs std::mutex, which the win32-threads one lacks.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries and headers come from the mingw tree only, never from the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime and winpthread are linked in, so that the DLL and the test programs need
# nothing beside them but Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the test programs through Wine, quietly and in a prefix of the build's own (not in
# $HOME). The prompts to install Wine's Mono and Gecko are turned off: nothing here needs them.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" wine)
