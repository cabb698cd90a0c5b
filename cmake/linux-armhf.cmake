# Cross-builds the Linux program for armhf (32-bit Arm, Thumb-2) with Debian's g++-arm-linux-gnueabihf.
set(COMBPERM_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(COMBPERM_CROSS_LOADER /lib/ld-linux-armhf.so.3)
set(COMBPERM_DEBIAN_ARCH armhf)
set(COMBPERM_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
