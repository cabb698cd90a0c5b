# Cross-builds the Linux program for ppc64el with Debian's g++-powerpc64le-linux-gnu.
set(COMBPERM_CROSS_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(COMBPERM_CROSS_LOADER /lib64/ld64.so.2)
set(COMBPERM_DEBIAN_ARCH ppc64el)
set(COMBPERM_QEMU qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
