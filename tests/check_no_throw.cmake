# Fails if the program holds a C++ throw or the unwinder, which 32-bit Arm links all the same for
# the unwind tables of the run-time's own division routines.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
set(forbidden "__cxa_throw|__cxa_allocate_exception|__gxx_personality")
if(NOT PROCESSOR MATCHES "^arm")
  string(APPEND forbidden "|_Unwind_RaiseException")
endif()
string(REGEX MATCHALL "[^ \n]*(${forbidden})[^ \n]*" found "${symbols}")
if(found)
  message(FATAL_ERROR "the program holds ${found}")
endif()
