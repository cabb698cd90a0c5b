# The tests that run on both Linux and Windows, and what both build them from.
if(CMAKE_CROSSCOMPILING)
  # A cross build compiles libgtest-dev's sources for its target, under the installed names.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ${WIN32} CACHE BOOL "" FORCE)
  set(COMBPERM_GTEST_SOURCES /usr/src/googletest CACHE PATH "The GoogleTest sources")
  # Their sources are not ours to lint, nor their warnings ours to fail on.
  block()
    set(CMAKE_CXX_CLANG_TIDY "")
    add_subdirectory(${COMBPERM_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endblock()
  target_compile_options(gtest PRIVATE -Wno-error)
  target_compile_options(gtest_main PRIVATE -Wno-error)
else()
  find_package(GTest REQUIRED)
endif()

set(shared_test_support_sources byte_comparison.cpp code_listing.cpp)
set(shared_test_sources code_page_932_test.cpp console_input_test.cpp console_output_test.cpp
  count_evaluation_test.cpp dialogue_test.cpp failure_line_test.cpp failure_location_test.cpp
  failure_report_test.cpp failure_test.cpp literal_agreement_test.cpp module_path_test.cpp
  write_all_test.cpp)
list(TRANSFORM shared_test_support_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM shared_test_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

set(listing ${CMAKE_BINARY_DIR}/combperm.listing)
add_custom_command(OUTPUT ${listing}
  COMMAND ${CMAKE_OBJDUMP} --private-headers --disassemble --wide --demangle
          $<TARGET_FILE:combperm> > ${listing}
  DEPENDS combperm VERBATIM)
set(lines ${CMAKE_BINARY_DIR}/combperm.lines)
# addr2line reads the Windows program's lines from its debug file.
add_custom_command(OUTPUT ${lines}
  COMMAND ${CMAKE_COMMAND} -DADDR2LINE=${CMAKE_ADDR2LINE}
          -DPROGRAM=$<IF:$<BOOL:${WIN32}>,${debug_file},$<TARGET_FILE:combperm>>
          -DLISTING=${listing} -DSOURCES=${CMAKE_SOURCE_DIR} -DLINES=${lines}
          -P ${CMAKE_CURRENT_LIST_DIR}/list_check_site_lines.cmake
  DEPENDS combperm ${listing} ${CMAKE_CURRENT_LIST_DIR}/list_check_site_lines.cmake
          ${CMAKE_SOURCE_DIR}/calculator/calculator_program.cpp
          ${CMAKE_SOURCE_DIR}/calculator/count_evaluation.h
          ${CMAKE_SOURCE_DIR}/calculator/dialogue_loop.cpp)
add_custom_target(combperm_listing DEPENDS ${listing} ${lines})

add_test(NAME Program.ThrowsNothing
         COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DPROGRAM=$<TARGET_FILE:combperm>
                 -DPROCESSOR=${CMAKE_SYSTEM_PROCESSOR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_no_throw.cmake)
