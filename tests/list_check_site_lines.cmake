# Writes the lines of the check sites, as the sources have them and as addr2line finds them
# from the program's debugging information: a "site NAME FILE:LINE" line for each line of the
# sources that makes a check site, and a "point ADDRESS FILE:LINE" line for each point right
# after a call of a raise in the listing, found at the point less one, since the call does not
# return and the point may already be the next function's.
# Usage: cmake -DADDR2LINE=... -DPROGRAM=... -DLISTING=... -DSOURCES=... -DLINES=... -P this
set(site_files calculator/calculator_program.cpp calculator/count_evaluation.h
    calculator/dialogue_loop.cpp)
set(table "")
foreach(site_file IN LISTS site_files)
  file(STRINGS ${SOURCES}/${site_file} source_lines)
  set(number 0)
  foreach(source_line IN LISTS source_lines)
    math(EXPR number "${number} + 1")
    if(source_line MATCHES "^[^/]*_CHECK_SITE\\((k[A-Za-z0-9]*)\\)")
      string(APPEND table "site ${CMAKE_MATCH_1} ${site_file}:${number}\n")
    endif()
  endforeach()
endforeach()

# A call on each architecture objdump knows (x86, arm64, Thumb, POWER, s390x, RISC-V), in GNU's
# listing or LLVM's; POWER's enters after the first instructions ("<RaiseIntOverflow()+0x8>"),
# and some list their bytes in groups of an instruction word.
set(call_pattern "^ *([0-9a-f]+):[\t ]([0-9a-f ]+)\t(call|callq|calll|bl|blx|brasl|bras|jal|jalr)[\t ][^<]*<(ConsoleStreams::RaisePendingFailure\\(\\)|RaiseIntOverflow\\(\\))(\\+0x[0-9a-f]+)?>")
file(STRINGS ${LISTING} calls REGEX "${call_pattern}")
set(before_points "")
set(points "")
foreach(call IN LISTS calls)
  string(REGEX MATCH "${call_pattern}" _ "${call}")
  set(address ${CMAKE_MATCH_1})
  string(REPLACE " " "" digits "${CMAKE_MATCH_2}")
  string(LENGTH "${digits}" length)
  math(EXPR point "0x${address} + ${length} / 2" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR before_point "${point} - 1" OUTPUT_FORMAT HEXADECIMAL)
  list(APPEND points ${point})
  list(APPEND before_points ${before_point})
endforeach()
if(points)
  execute_process(COMMAND ${ADDR2LINE} -e ${PROGRAM} ${before_points}
                  OUTPUT_VARIABLE places RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ADDR2LINE} cannot read ${PROGRAM}")
  endif()
  string(REGEX REPLACE "\n$" "" places "${places}")
  string(REPLACE "\n" ";" places "${places}")
  foreach(point place IN ZIP_LISTS points places)
    string(APPEND table "point ${point} ${place}\n")
  endforeach()
endif()
file(WRITE ${LINES} "${table}")
