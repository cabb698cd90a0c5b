# What the cross builds for other Linux architectures share, included by their toolchain files.
# Debian's cross compiler for the triplet, the target's libraries only, and qemu-user to run what
# it builds. Set COMBPERM_CROSS_TRIPLET and CMAKE_SYSTEM_PROCESSOR before including this file.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${COMBPERM_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${COMBPERM_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${COMBPERM_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The hardening flags are the ones Debian gives a package of the target architecture.
if(COMBPERM_DEBIAN_ARCH)
  set(ENV{DEB_HOST_ARCH} ${COMBPERM_DEBIAN_ARCH})
endif()

# The tests start the program themselves, so the kernel runs it through binfmt either way; the
# emulator named here runs the test programs for ctest and tells the tests what runs them.
if(COMBPERM_QEMU)
  find_program(CMAKE_CROSSCOMPILING_EMULATOR ${COMBPERM_QEMU} REQUIRED)
endif()
