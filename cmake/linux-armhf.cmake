# Cross-builds the program for armhf (32-bit Arm, Thumb-2) with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
