# What an install puts where, and on Windows the .zip made of it by cpack; the Debian package
# is made by dpkg-buildpackage from debian/, which installs what the Linux side puts here.
include(GNUInstallDirs)

file(STRINGS LICENSE COMBPERM_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

if(WIN32)
  # The version resource, which Windows shows in the program's properties. The linker puts it
  # after the code and the data, so it moves no code: the failure locations stay the same.
  enable_language(RC)
  set(COMBPERM_DESCRIPTION "Calculator of combinations and permutations")
  configure_file(packaging/combperm.rc.in combperm.rc @ONLY)
  target_sources(combperm PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/combperm.rc)

  # The README for Windows users names the processor the program beside it is built for.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(COMBPERM_WINDOWS_ARCHITECTURE "x86, 32-bit")
  else()
    set(COMBPERM_WINDOWS_ARCHITECTURE "x86-64")
  endif()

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

  # One folder, named as the archive: the program, stripped, and what to read beside it.
  install(PROGRAMS ${CMAKE_BINARY_DIR}/stripped/combperm.exe DESTINATION .)
  install(FILES ${readme} ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  # The 64-bit and the 32-bit program each have an archive, named by the processor.
  set(CPACK_PACKAGE_FILE_NAME combperm-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The entries are timed at SOURCE_DATE_EPOCH when it is given, else at the newest changelog
  # entry, as dpkg-buildpackage times the Debian package.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(CPACK_COMBPERM_ENTRY_TIME "@$ENV{SOURCE_DATE_EPOCH}")
  else()
    file(STRINGS debian/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" CPACK_COMBPERM_ENTRY_TIME "${signature}")
  endif()
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/archive_entries.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/archive_repack.cmake)

  # The program's debugging information goes into a file of its own beside the archive, with
  # which MinGW's addr2line turns a failure location into its line of code. Stripping moves no
  # code, so the failure locations stay what they are. Both tools write a time into the header
  # unless SOURCE_DATE_EPOCH is set: 0 leaves it empty, as the linker does.
  set(debug_file ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.debug)
  add_custom_command(TARGET combperm POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:combperm> ${debug_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/stripped
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_STRIP} -o ${CMAKE_BINARY_DIR}/stripped/combperm.exe $<TARGET_FILE:combperm>
    VERBATIM)

  set(CPACK_PACKAGE_NAME combperm)
  set(CPACK_PACKAGE_VENDOR "the combperm authors")
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
  include(CPack)
else()
  if(COMBPERM_HARDENING)
    include(cmake/hardening.cmake)
  endif()

  # Unstripped, so that the package's build makes its debugging symbols from it; an install of
  # one's own strips it with --strip.
  install(TARGETS combperm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Manual pages, the changelog and the README go compressed, as Debian has them; -n leaves out
  # the name and time, so that the same sources give the same bytes.
  set(compressed ${CMAKE_BINARY_DIR}/compressed)
  set(documents man/combperm.1 man/ja/combperm.1 debian/changelog README.md)
  set(compressed_documents)
  foreach(document ${documents})
    set(output ${compressed}/${document}.gz)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${document} > ${output}
      DEPENDS ${CMAKE_SOURCE_DIR}/${document} VERBATIM)
    list(APPEND compressed_documents ${output})
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})
  install(FILES ${compressed}/man/combperm.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${compressed}/man/ja/combperm.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  install(FILES ${compressed}/debian/changelog.gz ${compressed}/README.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
