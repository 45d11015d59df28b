# Compiler settings shared by every unit, and the two helpers that declare a unit and its test.

# The windows, the filter and the map are fixed to the last bit, so the compiler must not fuse
# multiplies and adds or reorder floating-point arithmetic anywhere.
set(TESSIVANE_COMPILE_OPTIONS -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
# A 32-bit x86 target would otherwise compute in x87 extended precision, which changes the bits.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "[xX]86|i[3-6]86|AMD64")
    list(APPEND TESSIVANE_COMPILE_OPTIONS -msse2 -mfpmath=sse)
endif()

if(TESSIVANE_SANITIZE)
    list(APPEND TESSIVANE_COMPILE_OPTIONS
         -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(TESSIVANE_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/native/jni/Tessivane)

# tessivane_unit(NAME SOURCES ... [DEPS ...]): one static library per unit of the library.
function(tessivane_unit name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${TESSIVANE_SOURCE_ROOT})
    target_compile_options(${name} PRIVATE ${TESSIVANE_COMPILE_OPTIONS})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# tessivane_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable next to its unit.
function(tessivane_test name)
    if(NOT TESSIVANE_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${TESSIVANE_COMPILE_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    if(TESSIVANE_TEST_FIXTURE)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${TESSIVANE_TEST_FIXTURE})
    endif()
endfunction()
