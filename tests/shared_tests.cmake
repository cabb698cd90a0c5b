# What the tests of both systems share: the sources that run on either, the program's listing
# beside it, against which the failure locations are checked, the check sites' lines, and the
# check that it throws nothing.
set(shared_test_support_sources
  ${CMAKE_CURRENT_LIST_DIR}/byte_comparison.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_listing.cpp
)
set(shared_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/code_page_932_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_output_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/count_evaluation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_location_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/literal_agreement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_path_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_all_test.cpp
)

set(listing ${CMAKE_BINARY_DIR}/combperm.listing)
add_custom_command(OUTPUT ${listing}
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:combperm>
          -DLISTING=${listing} -P ${CMAKE_CURRENT_LIST_DIR}/list_program.cmake
  DEPENDS combperm ${CMAKE_CURRENT_LIST_DIR}/list_program.cmake)
# The lines of the check sites, in the sources and as addr2line finds them: in the program on
# Linux, in its debug file on Windows.
if(WIN32)
  set(debugging_information ${debug_file})
else()
  set(debugging_information $<TARGET_FILE:combperm>)
endif()
set(lines ${CMAKE_BINARY_DIR}/combperm.lines)
add_custom_command(OUTPUT ${lines}
  COMMAND ${CMAKE_COMMAND} -DADDR2LINE=${CMAKE_ADDR2LINE} -DPROGRAM=${debugging_information}
          -DLISTING=${listing} -DSOURCES=${CMAKE_SOURCE_DIR} -DLINES=${lines}
          -P ${CMAKE_CURRENT_LIST_DIR}/list_check_site_lines.cmake
  DEPENDS combperm ${listing} ${CMAKE_CURRENT_LIST_DIR}/list_check_site_lines.cmake
          ${CMAKE_SOURCE_DIR}/calculator/calculator_program.cpp
          ${CMAKE_SOURCE_DIR}/calculator/count_evaluation.h
          ${CMAKE_SOURCE_DIR}/calculator/dialogue_loop.cpp)
add_custom_target(combperm_listing DEPENDS ${listing} ${lines})

# 32-bit Arm links the unwinder with every unwind table; the check says what it then looks for.
string(REGEX MATCH "^arm" arm_ehabi "${CMAKE_SYSTEM_PROCESSOR}")
add_test(NAME Program.ThrowsNothing
         COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DPROGRAM=$<TARGET_FILE:combperm>
                 -DARM_EHABI=$<BOOL:${arm_ehabi}>
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_no_throw.cmake)
