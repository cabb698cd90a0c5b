# Writes objdump's listing of a program, its headers and its disassembly, for the tests that
# check failure locations against the code.
# Usage: cmake -DOBJDUMP=... -DPROGRAM=... -DLISTING=... -P list_program.cmake
execute_process(
  COMMAND ${OBJDUMP} --private-headers --disassemble --wide --demangle ${PROGRAM}
  OUTPUT_FILE ${LISTING}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${LISTING})
  message(FATAL_ERROR "${OBJDUMP} cannot list ${PROGRAM}")
endif()
