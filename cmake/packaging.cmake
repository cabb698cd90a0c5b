# What an install puts where, and the packages made of it: a Debian package on Linux and a
# .zip on Windows, each by cpack.
include(GNUInstallDirs)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive calculator of combinations and permutations")
file(STRINGS LICENSE COMBPERM_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

if(WIN32)
  # The version resource, which Windows shows in the program's properties. The linker puts it
  # after the code and the data, so it moves no code: the failure locations stay the same.
  enable_language(RC)
  set(COMBPERM_DESCRIPTION "Calculator of combinations and permutations")
  configure_file(packaging/combperm.rc.in combperm.rc @ONLY)
  target_sources(combperm PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/combperm.rc)

  # The README for Windows users is kept in UTF-8 and goes out in code page 932 (Shift_JIS)
  # with CR LF line ends. Notepad reads that right on a Japanese Windows, whose ANSI code page
  # is 932, and so does "type" after "chcp 932", the way the README gives to read the program's
  # output; "type" would show UTF-8 garbled there, even with a byte order mark. Elsewhere the
  # Japanese part is as hard to read as the program's output, and the English part, plain
  # ASCII, reads right.
  configure_file(packaging/README.txt.in README-utf-8.txt @ONLY NEWLINE_STYLE CRLF)
  set(readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
  add_custom_command(OUTPUT ${readme}
    COMMAND iconv -f UTF-8 -t CP932 -o ${readme} ${CMAKE_CURRENT_BINARY_DIR}/README-utf-8.txt
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/README-utf-8.txt VERBATIM)
  add_custom_target(windows_readme ALL DEPENDS ${readme})
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  # One folder, named as the archive: the program and what to read beside it.
  install(TARGETS combperm RUNTIME DESTINATION .)
  install(FILES ${readme} ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  # The 64-bit and the 32-bit program each have an archive, named by the processor.
  set(CPACK_PACKAGE_FILE_NAME combperm-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The program is compiled and linked as Debian builds a package's programs: with the flags
  # that dpkg-buildflags gives for every hardening feature, less those it gives for none, which
  # leaves out its own optimisation and debugging flags. The failure locations stay offsets
  # within the image, since the program stays position independent.
  if(COMBPERM_HARDENING)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    function(dpkg_buildflags kind features output)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${features}
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      set(${output} ${flags} PARENT_SCOPE)
    endfunction()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      dpkg_buildflags(${kind} +all with)
      dpkg_buildflags(${kind} -all without)
      list(REMOVE_ITEM with ${without})
      set(hardening_${kind} ${with})
    endforeach()
    foreach(target combperm_core combperm)
      target_compile_options(${target} PRIVATE ${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
    endforeach()
    target_link_options(combperm PRIVATE ${hardening_LDFLAGS})
    # Lintian looks for fortify in the checked functions a program calls, and this one calls
    # none; its override says why.
    install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME combperm)
  endif()

  install(TARGETS combperm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Manual pages and the changelog go compressed, as Debian has them; -n leaves out the name
  # and time, so that the same sources give the same bytes.
  set(compressed ${CMAKE_BINARY_DIR}/compressed)
  set(pages man/combperm.1 man/ja/combperm.1 packaging/changelog)
  set(compressed_pages)
  foreach(page ${pages})
    set(output ${compressed}/${page}.gz)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${page} > ${output}
      DEPENDS ${CMAKE_SOURCE_DIR}/${page} VERBATIM)
    list(APPEND compressed_pages ${output})
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed_pages})
  install(FILES ${compressed}/man/combperm.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${compressed}/man/ja/combperm.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  install(FILES ${compressed}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

  set(CPACK_GENERATOR DEB)
  # A cross build's package is of its target's architecture.
  if(COMBPERM_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${COMBPERM_DEBIAN_ARCH})
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(COMBPERM_MAINTAINER "combperm authors <maintainers@combperm.invalid>" CACHE STRING
      "The Maintainer of the Debian package")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${COMBPERM_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Its dependencies are read off the program by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Stripping moves no code, so the failure locations stay what they are.
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_NAME combperm)
set(CPACK_PACKAGE_VENDOR "the combperm authors")
# The long description, under the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "combperm asks for the total count n and the count taken k and prints the
number of combinations nCk and of permutations nPk, in checked 32-bit
arithmetic. Its texts are Japanese, in Shift_JIS for files and pipes and in
the locale's character set at a terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
