# Cross-compiles Glimmerkit for 32-bit Windows, the product, with Debian's MinGW-w64 compilers:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DGK_GKSWF=build/gkswf
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
