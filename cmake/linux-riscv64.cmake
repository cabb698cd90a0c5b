# Cross-builds the Linux program for riscv64 with Debian's g++-riscv64-linux-gnu.
set(COMBPERM_CROSS_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(COMBPERM_DEBIAN_ARCH riscv64)
set(COMBPERM_QEMU qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# Debian 12 builds no riscv64 packages, so the target's C library here may be the cross
# compiler's alone: then the programs name its loader and find their libraries beside it.
set(target_libraries /usr/${COMBPERM_CROSS_TRIPLET}/lib)
if(NOT EXISTS /lib/ld-linux-riscv64-lp64d.so.1)
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,--dynamic-linker=${target_libraries}/ld-linux-riscv64-lp64d.so.1 -Wl,-rpath,${target_libraries}")
endif()
