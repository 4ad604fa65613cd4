# Installing both programs: everything the programs read beside themselves (their
# shared libraries, "Templates", "help", "AutoRun") goes into <prefix>/lib/tessaly,
# found through the relative run path $ORIGIN; the launchers in <prefix>/bin link
# to the programs there. Desktop entries, icons and the AppStream metadata follow
# the freedesktop layout, and "cpack -G DEB" packs the same tree.
set(TESSALY_INSTALL_DIR lib/tessaly)
set(_desktop ${PROJECT_SOURCE_DIR}/desktop)

# Every shared library of the build, from every folder except tests and benchmarks.
function(tessaly_collect_shared_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(NOT sub MATCHES "/(tests|bench)(/|$)")
      tessaly_collect_shared_libraries(${sub} sub_found)
      list(APPEND found ${sub_found})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(_programs)
foreach(p Tessaly Ombrell)
  if(TARGET ${p})
    list(APPEND _programs ${p})
  endif()
endforeach()
tessaly_collect_shared_libraries(${PROJECT_SOURCE_DIR} _libraries)
list(REMOVE_DUPLICATES _libraries)

install(TARGETS ${_programs} ${_libraries}
  RUNTIME DESTINATION ${TESSALY_INSTALL_DIR}
  LIBRARY DESTINATION ${TESSALY_INSTALL_DIR})

# The folders the build places beside the programs.
foreach(folder Templates help AutoRun)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/${folder} DESTINATION ${TESSALY_INSTALL_DIR} OPTIONAL)
endforeach()

# The launchers: relative links, so the installed tree can move as a whole. The
# programs find their folders through the link's target.
foreach(p IN LISTS _programs)
  string(TOLOWER ${p} launcher)
  install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(CREATE_LINK ../${TESSALY_INSTALL_DIR}/${p} \"\${bindir}/${launcher}\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/${launcher}\")")
  install(FILES ${_desktop}/org.tessaly.${p}.desktop DESTINATION share/applications)
  install(FILES ${_desktop}/icons/org.tessaly.${p}.svg DESTINATION share/icons/hicolor/scalable/apps)
endforeach()

configure_file(${_desktop}/org.tessaly.Tessaly.metainfo.xml ${CMAKE_BINARY_DIR}/desktop/org.tessaly.Tessaly.metainfo.xml
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.tessaly.Tessaly.metainfo.xml DESTINATION share/metainfo)

# The Debian package. Its dependencies come from the libraries it links
# (dpkg-shlibdeps), plus what the programs use without linking: the fonts the
# programs name, the spelling dictionaries, the image format plugins, and
# xdg-utils to open pages and folders.
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VENDOR "The Tessaly developers")
# The package's maintainer: whoever makes and hands out the build (the support
# help page sends problem reports to them), e.g. -DCPACK_PACKAGE_CONTACT="Name <address>".
set(CPACK_PACKAGE_CONTACT "The Tessaly developers" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a folder of photographs into a self-contained web site")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' own libraries sit beside them, not on the system's library path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation2, fonts-comic-neue, hunspell-en-us | hunspell-dictionary, xdg-utils, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-de-de, hunspell-fr, hunspell-ru, hunspell-el")
set(CPACK_GENERATOR DEB)
include(CPack)

if(TESSALY_BUILD_TESTS AND TARGET Tessaly)
  # Builds a small site with an installed program folder and with the build tree's,
  # and compares them; the install test runs it on each installed tree.
  add_executable(TessalyInstalledSiteTests ${_desktop}/tests/test_installed_site.cpp
    ${PROJECT_SOURCE_DIR}/app/generator/tests/fixture_driver.cpp)
  target_link_libraries(TessalyInstalledSiteTests PRIVATE TestMainGui TessalyGenerator GTest::gtest)
  target_compile_definitions(TessalyInstalledSiteTests PRIVATE TESSALY_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(TessalyInstalledSiteTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME TessalyInstall
    COMMAND bash ${_desktop}/tests/test_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
            $<TARGET_FILE:TessalyInstalledSiteTests>)
endif()
