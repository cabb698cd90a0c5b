# Cross-builds the Linux program for arm64 (64-bit Arm) with Debian's g++-aarch64-linux-gnu.
set(COMBPERM_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COMBPERM_CROSS_LOADER /lib/ld-linux-aarch64.so.1)
set(COMBPERM_DEBIAN_ARCH arm64)
set(COMBPERM_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
