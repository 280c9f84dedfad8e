# The release packages, made by the `package` target (CPack): on Windows a zip
# to unpack and install by hand, natively a Debian package. Included at the end
# of the top-level CMakeLists.txt, after every target exists.

if(YAXO_SANITIZE OR YAXO_FUZZ)
  # A package must never ship sanitizer builds: it would need the sanitizer
  # runtimes and stop on the first leak report. Build it with --preset release.
  message(STATUS "Sanitizer build: no package target (use the release preset)")
  return()
endif()

set(YAXO_PACKAGE_SUMMARY "tsume-shogi screen saver")

if(WIN32)
  # Notepad and the users of a Japanese Windows read Shift-JIS with CR LF;
  # the source is UTF-8 and carries the version.
  configure_file(${CMAKE_SOURCE_DIR}/resources/readme_windows.txt ${CMAKE_BINARY_DIR}/generated/README.utf8.txt @ONLY)
  set(readme_txt ${CMAKE_BINARY_DIR}/generated/README.txt)
  add_custom_command(OUTPUT ${readme_txt}
    COMMAND sh -c "iconv -f UTF-8 -t CP932 '${CMAKE_BINARY_DIR}/generated/README.utf8.txt' > '${readme_txt}.sjis' && LC_ALL=C sed 's/$/\\r/' '${readme_txt}.sjis' > '${readme_txt}'"
    DEPENDS ${CMAKE_BINARY_DIR}/generated/README.utf8.txt
    COMMENT "README.txt in Shift-JIS with CR LF" VERBATIM)
  add_custom_target(package_readme ALL DEPENDS ${readme_txt})

  # Everything sits at the top of the zip's one folder: the saver finds
  # yaxo.ykz and yaxo.ini beside itself.
  install(TARGETS yaxo yaxo-check RUNTIME DESTINATION .)
  install(FILES ${readme_txt} ${CMAKE_SOURCE_DIR}/resources/yaxo.ykz ${CMAKE_SOURCE_DIR}/resources/yaxo.ini
                ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "yaxo-${PROJECT_VERSION}-win64")
else()
  if(TARGET yaxo-check)
    install(TARGETS yaxo-check RUNTIME DESTINATION bin)
  endif()
  if(TARGET yaxo)
    # The page carries the version; Debian keeps manual pages compressed,
    # without a time stamp (-n).
    configure_file(${CMAKE_SOURCE_DIR}/resources/yaxo.6.in ${CMAKE_BINARY_DIR}/generated/yaxo.6 @ONLY)
    set(man_page ${CMAKE_BINARY_DIR}/generated/yaxo.6.gz)
    add_custom_command(OUTPUT ${man_page}
      COMMAND sh -c "gzip -9nc '${CMAKE_BINARY_DIR}/generated/yaxo.6' > '${man_page}.new' && mv '${man_page}.new' '${man_page}'"
      DEPENDS ${CMAKE_BINARY_DIR}/generated/yaxo.6
      COMMENT "yaxo.6.gz" VERBATIM)
    add_custom_target(package_man_page ALL DEPENDS ${man_page})
    install(FILES ${man_page} DESTINATION share/man/man6)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/yaxo RENAME copyright)
  # The sample collection, for ~/.config/yaxo/yaxo.ykz.
  install(FILES ${CMAKE_SOURCE_DIR}/resources/yaxo.ykz DESTINATION share/doc/yaxo/examples)

  set(CPACK_GENERATOR DEB)
  # The hack and its xml go to XScreenSaver's absolute paths, so the package is
  # staged with DESTDIR and /usr as its prefix.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries come from dpkg-shlibdeps; the fonts are drawn by name, so
  # they are declared here: a face fontconfig does not know falls back to IPA Mincho.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho | fonts-noto-cjk")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver")
  # CPack puts the summary in front and indents the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "yaxo shows tsume-shogi problems (shogi mating problems, fairy pieces and
rebirth squares included) from a Shift-JIS collection file and replays each
solution move by move. It runs as an XScreenSaver hack or in a window of its
own; yaxo-render draws what it shows to PNG or SVG, and yaxo-check says why a
record of a collection does not load.")
endif()

set(CPACK_PACKAGE_NAME yaxo)
set(CPACK_PACKAGE_VENDOR "the yaxo authors")
set(CPACK_PACKAGE_CONTACT "the yaxo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${YAXO_PACKAGE_SUMMARY}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
