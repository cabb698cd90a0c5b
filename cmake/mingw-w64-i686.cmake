# Cross-builds the 32-bit Windows program on Debian with MinGW-w64 (g++-mingw-w64-i686).
set(COMBPERM_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
