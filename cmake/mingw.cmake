# What both Windows tool chains share (cmake/mingw-i686.cmake, cmake/mingw-x86_64.cmake set
# GK_MINGW_TRIPLE first): Debian's MinGW-w64 compilers, the -posix variants (the default thread
# model has no std::thread or std::mutex), and libraries from their own system root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${GK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
