# What the cross builds for other Linux architectures share, included by their toolchain files.
# Debian's cross compiler for the triplet, the target's libraries only, and qemu-user to run what
# it builds. Set COMBPERM_CROSS_TRIPLET, CMAKE_SYSTEM_PROCESSOR, COMBPERM_CROSS_LOADER (the
# loader the programs name), COMBPERM_DEBIAN_ARCH and COMBPERM_QEMU before including this file.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${COMBPERM_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${COMBPERM_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${COMBPERM_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's C library is that of its Debian architecture where it is installed (libc6:ARCH,
# with its conversion modules); where it is not (Debian 12 builds no riscv64), the programs name
# the cross compiler's loader and find their libraries beside it (an RPATH, which holds for the
# libraries' own libraries too).
set(cross_libraries /usr/${COMBPERM_CROSS_TRIPLET}/lib)
if(COMBPERM_CROSS_LOADER AND NOT EXISTS ${COMBPERM_CROSS_LOADER})
  cmake_path(GET COMBPERM_CROSS_LOADER FILENAME loader)
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,--dynamic-linker=${cross_libraries}/${loader} -Wl,-rpath,${cross_libraries} -Wl,--disable-new-dtags")
endif()

# The hardening flags are the ones Debian gives a package of the target architecture.
if(COMBPERM_DEBIAN_ARCH)
  set(ENV{DEB_HOST_ARCH} ${COMBPERM_DEBIAN_ARCH})
endif()

# The emulator runs the test programs for ctest and for the listing of their tests; the programs
# that the tests start are run by the kernel, which hands them to qemu-user through binfmt.
if(COMBPERM_QEMU)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${COMBPERM_QEMU} REQUIRED)
endif()
