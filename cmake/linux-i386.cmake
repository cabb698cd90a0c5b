# Cross-builds the program for i386 with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
