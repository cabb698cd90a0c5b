# Fails when the program holds a C++ throw or the unwinder: a failure ends it where it is found.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^ \n]*(__cxa_throw|__cxa_allocate_exception|_Unwind_RaiseException|__gxx_personality)[^ \n]*"
       found "${symbols}")
if(found)
  message(FATAL_ERROR "the program holds ${found}")
endif()
message(STATUS "no throw and no unwinder in ${PROGRAM}")
