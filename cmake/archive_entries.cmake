# Run by cpack before it packs: gives every entry of the archive the same time and mode, whatever
# the build's time, umask and time zone, so that the same sources give the same archive. A .zip
# holds local times, so the entries are timed in UTC.
set(ENV{TZ} UTC0)
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "cpack gives no staging folder")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
execute_process(COMMAND touch -h -d "${CPACK_COMBPERM_ENTRY_TIME}" ${entries}
                COMMAND_ERROR_IS_FATAL ANY)
