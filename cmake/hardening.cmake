# The flags dpkg-buildflags gives a Debian package's programs for every hardening feature, less
# those it gives for none (its optimisation and debugging flags); the program stays a PIE.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    foreach(features +all -all)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${features}
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags${features} UNIX_COMMAND "${flags}")
    endforeach()
    list(REMOVE_ITEM flags+all ${flags-all})
    set(hardening_${kind} ${flags+all})
  endforeach()
else()
  set(hardening_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
  string(JOIN " " built_in ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${hardening_LDFLAGS})
  message(NOTICE "dpkg-buildflags is not here (dpkg-dev): the program gets the hardening flags "
                 "of Debian 12 built in: ${built_in}")
endif()
foreach(target combperm_core combperm)
  target_compile_options(${target} PRIVATE ${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
endforeach()
target_link_options(combperm PRIVATE ${hardening_LDFLAGS})
