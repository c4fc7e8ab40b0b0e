# Cross-compiles Glimmerkit for Windows (i686) with Debian's MinGW-w64 compilers, the -posix
# variants (the default thread model has no std::thread or std::mutex).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DGK_GKSWF=build/gkswf
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${GK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
