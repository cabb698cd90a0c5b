# Cross-builds the Linux program for s390x (big-endian) with Debian's g++-s390x-linux-gnu.
set(COMBPERM_CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(COMBPERM_CROSS_LOADER /lib/ld64.so.1)
set(COMBPERM_DEBIAN_ARCH s390x)
set(COMBPERM_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
