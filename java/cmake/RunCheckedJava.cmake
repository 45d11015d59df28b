# Runs one Java program under -Xcheck:jni and fails when it fails or when the VM's JNI checks
# report anything: a JNI misuse in the library is a failure even when the program's own checks
# pass.
#
#   cmake -DJAVA=<java> -DARGUMENTS=<arg|arg|...> [-DENVIRONMENT=<NAME=VALUE|...>]
#         -P RunCheckedJava.cmake
#
# Lists are separated by '|' so that they survive being passed through ctest as one argument.
if(NOT JAVA OR NOT ARGUMENTS)
    message(FATAL_ERROR "usage: cmake -DJAVA=<java> -DARGUMENTS=<arg|arg|...>"
                        " [-DENVIRONMENT=<NAME=VALUE|...>] -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()

string(REPLACE "|" ";" arguments "${ARGUMENTS}")
if(ENVIRONMENT)
    string(REPLACE "|" ";" environment "${ENVIRONMENT}")
    foreach(setting IN LISTS environment)
        string(FIND "${setting}" "=" split)
        string(SUBSTRING "${setting}" 0 ${split} name)
        math(EXPR split "${split} + 1")
        string(SUBSTRING "${setting}" ${split} -1 value)
        set(ENV{${name}} "${value}")
    endforeach()
endif()

execute_process(COMMAND "${JAVA}" -Xcheck:jni ${arguments}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")

# -Xcheck:jni reports a misuse as "WARNING in native method: ..." and some checks, such as a
# local reference overflow or a call inside a critical region, as "Warning: ...".
string(REGEX MATCHALL "[^\n]*(WARNING in native method|Warning: )[^\n]*" warnings "${output}")
if(warnings)
    string(REPLACE ";" "\n" warnings "${warnings}")
    message(FATAL_ERROR "the VM's JNI checks reported:\n${warnings}")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "java exited with ${status}")
endif()
