# One static library per folder of src/, each linking only the layers below
# it, bottom to top:
#
#   text -> problem -> rules -> records -> solver -> settings -> display -> shell
#
# A file that needs Win32 ends in _win32.cpp and a POSIX twin in _posix.cpp;
# each joins its folder's library in the build of its platform. The _x11.cpp
# halves need Cairo, Pango and Xlib and are built by cmake/x11.cmake. The
# entry points (main_*.cpp) belong to the programs, not to a library.
#
# A static library does not stop a file from including a header of a layer
# above it: every file sees all of src/. check_layers.cmake reads the includes
# and fails the build on one that goes the wrong way, before any library is
# compiled; linking only downward then also fails on a call that does.
set(YAXO_LAYERS text problem rules records solver settings display shell)
string(JOIN "," YAXO_LAYERS_ARG ${YAXO_LAYERS})  # for check_layers.cmake

file(GLOB_RECURSE yaxo_layer_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.inc)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${YAXO_LAYERS_ARG}
          -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
  DEPENDS ${yaxo_layer_files} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that each layer includes only itself and the layers below"
  VERBATIM)
add_custom_target(yaxo_layer_check DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)

# The sources of src/<folder>/ for this platform, without the X11 halves and
# the entry points, into the variable out; a folder without any is an error.
function(yaxo_layer_sources folder out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_(posix|x11)\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_(win32|x11)\\.cpp$")
  endif()
  list(FILTER sources EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "src/${folder}/ has no sources for this platform")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

set(below "")
foreach(layer IN LISTS YAXO_LAYERS)
  yaxo_layer_sources(${layer} sources)
  add_library(yaxo_${layer} STATIC ${sources})
  target_link_libraries(yaxo_${layer} PUBLIC ${below})
  add_dependencies(yaxo_${layer} yaxo_layer_check)
  set(below yaxo_${layer})
endforeach()

# Headers are named from src/ ("text/cp932.h"); yaxo_version.h holds the
# version above, for --version and the version resource.
target_include_directories(yaxo_text PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/yaxo_version.h.in ${CMAKE_BINARY_DIR}/generated/yaxo_version.h @ONLY)
if(WIN32)
  target_compile_definitions(yaxo_text PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(yaxo_display PUBLIC gdi32 user32)
  target_link_libraries(yaxo_shell PUBLIC comctl32 comdlg32 imm32 gdi32 user32 shell32 ole32 uuid)
endif()
