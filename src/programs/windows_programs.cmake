# The Windows programs: glimmerkit.exe on the Win32 desktop, with the bridge movie, the icon and
# the manifest as resources (src/resources/windows/).
if(NOT TARGET gk_win32)
  message(FATAL_ERROR "the Windows program needs the Windows backend (gk_win32, src/backends/win32/)")
endif()
set(GK_RESOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/windows)
set(GK_BRIDGE_SWF ${CMAKE_BINARY_DIR}/bridge.swf)
configure_file(${GK_RESOURCE_DIR}/glimmerkit.rc.in ${CMAKE_CURRENT_BINARY_DIR}/glimmerkit.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/glimmerkit.rc PROPERTIES
  OBJECT_DEPENDS "${GK_BRIDGE_SWF};${GK_RESOURCE_DIR}/glimmerkit.ico;${GK_RESOURCE_DIR}/glimmerkit.manifest")

add_executable(glimmerkit WIN32 programs/glimmerkit_windows.cpp ${CMAKE_CURRENT_BINARY_DIR}/glimmerkit.rc)
target_link_libraries(glimmerkit PRIVATE gk_program gk_win32)
add_dependencies(glimmerkit gk_resources gk_demo_movies)  # the bridge movie; the demo skin beside it
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # A 32-bit player library loaded from memory is not an image the system knows, and with data
  # execution prevention on, 32-bit Windows refuses its exception handlers (SEH) and ends the
  # process at the first exception inside it. The 32-bit program therefore does not opt in at
  # link time: it turns DEP on at start for every other player source
  # (backends/win32/player/data_execution.h). After the tool chain's --nxcompat, this one wins.
  target_link_options(glimmerkit PRIVATE -Wl,--disable-nxcompat)
endif()
