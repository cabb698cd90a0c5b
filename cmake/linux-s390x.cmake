# Cross-builds the program for s390x (big-endian) with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
