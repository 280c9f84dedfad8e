# The X11 front end (yaxo over Xlib), yaxo-render and their tests, over Cairo,
# Pango and Xlib found with pkg-config. The _x11.cpp halves join the layer of
# their folder: the Cairo canvas the display (yaxo_display_x11), the X11 host
# and its input the shell (yaxo_shell_x11).
find_package(PkgConfig REQUIRED)
pkg_check_modules(YAXO_X11_DEPS REQUIRED IMPORTED_TARGET
  cairo cairo-png cairo-svg cairo-xlib pango pangocairo fontconfig x11 libpng)

# The X11 half of src/<folder>/, into the variable out; none is an error.
function(yaxo_x11_sources folder out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*_x11.cpp)
  list(FILTER sources EXCLUDE REGEX "/(main|lsan_suppressions)_x11\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "src/${folder}/ has no X11 sources")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

yaxo_x11_sources(display display_x11_sources)
add_library(yaxo_display_x11 STATIC ${display_x11_sources})
target_link_libraries(yaxo_display_x11 PUBLIC yaxo_display PkgConfig::YAXO_X11_DEPS)
add_dependencies(yaxo_display_x11 yaxo_layer_check)

yaxo_x11_sources(shell shell_x11_sources)
add_library(yaxo_shell_x11 STATIC ${shell_x11_sources})
target_link_libraries(yaxo_shell_x11 PUBLIC yaxo_shell yaxo_display_x11)
add_dependencies(yaxo_shell_x11 yaxo_layer_check)

# The LeakSanitizer suppressions of every program that draws: an object of its
# own, since nothing calls them and a static library would leave them out.
add_library(yaxo_lsan_suppressions OBJECT ${CMAKE_SOURCE_DIR}/src/shell/lsan_suppressions_x11.cpp)

add_executable(yaxo ${CMAKE_SOURCE_DIR}/src/shell/main_x11.cpp)
target_link_libraries(yaxo PRIVATE yaxo_shell_x11 yaxo_lsan_suppressions)

file(GLOB render_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/yaxo_render*.cpp)
if(NOT render_sources)
  message(FATAL_ERROR "tools/yaxo_render*.cpp: the sources of yaxo-render are missing")
endif()
# It verifies a line's end as yaxo-check --verify does, with the same code.
add_executable(yaxo-render ${render_sources} ${CMAKE_SOURCE_DIR}/tools/yaxo_check_line_end.cpp)
target_link_libraries(yaxo-render PRIVATE yaxo_shell yaxo_display_x11 yaxo_lsan_suppressions)

# Where XScreenSaver looks for hacks and their settings files (Debian's paths).
set(YAXO_XSCREENSAVER_HACKDIR "/usr/libexec/xscreensaver" CACHE PATH "XScreenSaver's hack directory")
set(YAXO_XSCREENSAVER_CONFIGDIR "/usr/share/xscreensaver/config" CACHE PATH "XScreenSaver's config directory")
install(TARGETS yaxo RUNTIME DESTINATION ${YAXO_XSCREENSAVER_HACKDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/yaxo.xml DESTINATION ${YAXO_XSCREENSAVER_CONFIGDIR})
install(TARGETS yaxo-render RUNTIME DESTINATION bin)

if(YAXO_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB x11_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_x11_test.cpp)
  if(NOT x11_test_sources)
    message(FATAL_ERROR "tests/unit/*_x11_test.cpp: the X11 unit tests are missing")
  endif()
  add_executable(yaxo_x11_tests ${x11_test_sources})
  target_link_libraries(yaxo_x11_tests PRIVATE yaxo_shell_x11 yaxo_lsan_suppressions GTest::gtest_main)
  target_include_directories(yaxo_x11_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit)
  gtest_discover_tests(yaxo_x11_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "x11")
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/x11 ${CMAKE_BINARY_DIR}/tests/x11)
endif()

if(YAXO_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(yaxo_x11_bench ${CMAKE_SOURCE_DIR}/tests/bench/render_x11_bench.cpp
                                ${CMAKE_SOURCE_DIR}/tools/yaxo_render_png.cpp)
  target_include_directories(yaxo_x11_bench PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(yaxo_x11_bench PRIVATE yaxo_shell_x11 benchmark::benchmark benchmark::benchmark_main)
endif()
