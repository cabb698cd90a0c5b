# Cross-builds the program for riscv64 with Debian's cross compiler.
set(COMBPERM_DEBIAN_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
