# Cross-builds the program for arm64 (64-bit Arm) with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
