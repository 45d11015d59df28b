# Fails unless the DLL LIBRARY exports exactly one entry, by the name EXPECTED, and imports none
# of the GCC runtime's DLLs (they are linked in: the DLL must load with Windows' own DLLs alone).
# OBJDUMP is the target's objdump, which reads the export and import tables (objdump -p).
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE tables RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump -p failed on ${LIBRARY}")
endif()

# Every entry of the export address table, named or not (one exported by ordinal alone is an
# export too), then the names.
if(NOT tables MATCHES "Export Address Table[ \t]+([0-9a-fA-F]+)\n")
    message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
math(EXPR entries "0x${CMAKE_MATCH_1}")
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" name_table "${tables}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" name_lines "${name_table}")
set(names "")
foreach(line IN LISTS name_lines)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${line}")
    list(APPEND names "${name}")
endforeach()
if(NOT entries EQUAL 1 OR NOT names STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "${LIBRARY} exports ${entries} entries, named:\n${names}\n"
                        "expected only ${EXPECTED}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${tables}")
foreach(import IN LISTS imports)
    if(import MATCHES "lib(stdc\\+\\+|gcc_|winpthread)")
        message(FATAL_ERROR "${LIBRARY} needs a GCC runtime DLL: ${import}")
    endif()
endforeach()
message(STATUS "exports: ${names}; ${imports}")
