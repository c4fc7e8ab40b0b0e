# Cross-compiles Glimmerkit for 64-bit Windows with Debian's MinGW-w64 compilers; its tests run
# under wine64:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DGK_GKSWF=build/gkswf
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GK_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)  # tests run under wine64
