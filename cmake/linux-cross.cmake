# Included by each Linux cross toolchain file, which sets COMBPERM_DEBIAN_ARCH. Per architecture:
# GNU triplet, processor, the loader its programs name, qemu-user (none: the kernel runs i386's).
set(cross_arm64 aarch64-linux-gnu aarch64 /lib/ld-linux-aarch64.so.1 qemu-aarch64-static)
set(cross_armhf arm-linux-gnueabihf armv7l /lib/ld-linux-armhf.so.3 qemu-arm-static)
set(cross_i386 i686-linux-gnu i686 /lib/ld-linux.so.2)
set(cross_ppc64el powerpc64le-linux-gnu ppc64le /lib64/ld64.so.2 qemu-ppc64le-static)
set(cross_riscv64 riscv64-linux-gnu riscv64 /lib/ld-linux-riscv64-lp64d.so.1 qemu-riscv64-static)
set(cross_s390x s390x-linux-gnu s390x /lib/ld64.so.1 qemu-s390x-static)
set(cross_target ${cross_${COMBPERM_DEBIAN_ARCH}})
list(POP_FRONT cross_target triplet CMAKE_SYSTEM_PROCESSOR loader qemu)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without libc6:ARCH (Debian 12 has none for riscv64), run on the cross compiler's C library.
if(NOT EXISTS ${loader})
  cmake_path(GET loader FILENAME loader_name)
  set(libraries /usr/${triplet}/lib)
  string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--dynamic-linker=${libraries}/${loader_name}
         -Wl,-rpath,${libraries} -Wl,--disable-new-dtags)
endif()
# dpkg-buildflags gives the hardening flags of a package for the target.
set(ENV{DEB_HOST_ARCH} ${COMBPERM_DEBIAN_ARCH})
# ctest runs the test programs under qemu-user; the programs they start reach it by binfmt.
if(qemu)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} REQUIRED)
endif()
