# Cross-builds the Linux program for riscv64 with Debian's g++-riscv64-linux-gnu.
set(COMBPERM_CROSS_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(COMBPERM_CROSS_LOADER /lib/ld-linux-riscv64-lp64d.so.1)
set(COMBPERM_DEBIAN_ARCH riscv64)
set(COMBPERM_QEMU qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

