# The Windows build (MinGW-w64, cmake/mingw-*.cmake): where its libraries come from, and how its
# programs are linked. Programs link libgcc, libstdc++ and winpthread statically, so that they
# import system DLLs only.
if(GK_SANITIZE OR GK_TSAN OR GK_FUZZ)
  message(FATAL_ERROR "The sanitizers and fuzz targets are built on Linux only")
endif()

# These machines cannot run 32-bit programs: the i686 build is the product, compiled and linked;
# the tests run in the x86_64 build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(GK_TESTS OFF)
  set(GK_BENCH OFF)
endif()

add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_compile_options(-Wa,-mbig-obj)  # test programs outgrow the object format's section limit
endif()
add_link_options(-static)

# The image's protections: stack canaries in functions with arrays or addresses of locals (GCC's
# libssp, linked statically: it imports only advapi32 for its random guard), address space
# layout randomisation with the relocations it needs kept, 64-bit addresses randomised in full,
# and data execution prevention. The 32-bit player program leaves the NX flag out
# (src/programs/windows_programs.cmake) and turns DEP on at start unless it must stay off.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_link_options(-Wl,--high-entropy-va)
endif()

# The movies are compiled by gkswf, which runs here: the one of a Linux build.
set(GK_GKSWF "" CACHE FILEPATH "gkswf of a Linux build of Glimmerkit (it compiles the movies)")
if(NOT GK_GKSWF OR NOT EXISTS "${GK_GKSWF}")
  message(FATAL_ERROR "The Windows build needs gkswf from a Linux build: -DGK_GKSWF=/path/to/build/gkswf")
endif()
add_executable(gkswf IMPORTED GLOBAL)
set_target_properties(gkswf PROPERTIES IMPORTED_LOCATION "${GK_GKSWF}")

# gk_source_package(NAME FILE VARIABLE): the folder of Debian's source package NAME that
# scripts/setup fetched into .deps/ (apt-get source NAME), checked to hold FILE, in VARIABLE.
function(gk_source_package name file variable)
  file(GLOB candidates LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/.deps/${name}-*")
  list(FILTER candidates EXCLUDE REGEX "\\.(tar|dsc|gz|xz)")
  set(${variable} "${candidates}" CACHE PATH "${name}'s source folder")
  if(NOT EXISTS "${${variable}}/${file}")
    message(FATAL_ERROR "${name}'s source is missing: run scripts/setup (it fetches it into .deps/)")
  endif()
endfunction()

# pugixml has no MinGW package: it is built from Debian's source package.
gk_source_package(pugixml CMakeLists.txt GK_PUGIXML_SOURCE)
set(BUILD_SHARED_LIBS OFF)
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)  # their option()s take the values set here
add_subdirectory(${GK_PUGIXML_SOURCE} ${CMAKE_BINARY_DIR}/pugixml EXCLUDE_FROM_ALL)

# zlib from libz-mingw-w64-dev, its static library.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# GoogleTest from its sources in libgtest-dev.
if(GK_TESTS)
  set(gtest_force_shared_crt ON)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
