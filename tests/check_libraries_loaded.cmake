# Fails if the program names the C++ run-time library, which it needs nothing of, to load.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
if(NOT needed)
  message(FATAL_ERROR "no library is named in ${PROGRAM}: not a dynamic program's headers?")
elseif(needed MATCHES "libstdc\\+\\+[^;]*")
  message(FATAL_ERROR "the program loads ${CMAKE_MATCH_0}")
endif()
message(STATUS "${PROGRAM} loads ${needed}")
