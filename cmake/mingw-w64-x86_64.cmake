# Cross-builds the Windows program on Debian with MinGW-w64 (g++-mingw-w64-x86-64).
set(COMBPERM_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
