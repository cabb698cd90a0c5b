# Cross-builds the Linux program for i386 with Debian's g++-i686-linux-gnu; an x86-64 kernel runs it.
set(COMBPERM_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(COMBPERM_CROSS_LOADER /lib/ld-linux.so.2)
set(COMBPERM_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
