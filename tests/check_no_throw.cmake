# Fails when the program holds a C++ throw or the unwinder: a failure ends it where it is found.
# With -DARM_EHABI=ON it looks for a throw alone: on 32-bit Arm every unwind table links the
# unwinder, and the run-time's own division routines have unwind tables.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${PROGRAM}")
endif()
set(forbidden "__cxa_throw|__cxa_allocate_exception|__gxx_personality")
if(NOT ARM_EHABI)
  string(APPEND forbidden "|_Unwind_RaiseException")
endif()
string(REGEX MATCHALL "[^ \n]*(${forbidden})[^ \n]*" found "${symbols}")
if(found)
  message(FATAL_ERROR "the program holds ${found}")
endif()
message(STATUS "no throw in ${PROGRAM}")
