# Cross-compiles Glimmerkit for Windows (x86_64) with Debian's MinGW-w64 compilers, the -posix
# variants (the default thread model has no std::thread or std::mutex).
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DGK_GKSWF=build/gkswf
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)  # tests run under wine64
