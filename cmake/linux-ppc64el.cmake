# Cross-builds the program for ppc64el with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
