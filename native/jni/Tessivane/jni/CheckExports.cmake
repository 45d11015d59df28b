# Fails unless LIBRARY's dynamic symbol table defines exactly one symbol:
# Java_protocol_Tessivane_process.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "[^\n]* [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "Java_protocol_Tessivane_process")
    message(FATAL_ERROR "${LIBRARY} exports:\n${names}\nexpected only Java_protocol_Tessivane_process")
endif()
message(STATUS "exports: ${names}")
