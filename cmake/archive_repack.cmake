# Run by cpack after it packs: packs the archive again with zip, in the order of the entries'
# names and without the extra fields in which cpack puts each file's status change time, which no
# build can fix, so that the same sources give the same archive.
set(ENV{TZ} UTC0)
get_filename_component(staging "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
get_filename_component(folder "${CPACK_TEMPORARY_DIRECTORY}" NAME)
file(GLOB_RECURSE entries RELATIVE "${staging}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT entries)
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${archive}")
  execute_process(COMMAND zip -X -D -9 -q "${archive}" ${entries}
                  WORKING_DIRECTORY "${staging}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
