# Installing both programs: the programs and their shared libraries go into
# <prefix>/lib/tessaly, found through the relative run path $ORIGIN; what they read
# and that is the same on every architecture ("Templates", "help", "AutoRun") into
# <prefix>/share/tessaly, where the program folders look for it; the launchers in
# <prefix>/bin link to the programs. Desktop entries, icons, the AppStream metadata
# and the manual pages follow the freedesktop and Debian layouts, and
# "cpack -G DEB" packs the same tree, stripped.
set(_desktop ${PROJECT_SOURCE_DIR}/desktop)
set(_generated_docs)

# Compresses a document at build time as Debian keeps them (gzip -9n: the same bytes
# at every build), and adds it to the documents the build makes.
function(tessaly_gzip_document source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  set(_generated_docs ${_generated_docs} ${output} PARENT_SCOPE)
endfunction()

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
# The programs with what they read beside them as they run (help, templates, the disc's
# start program) and nothing else: what scripts/run.sh builds.
add_custom_target(TessalyPrograms)
add_dependencies(TessalyPrograms ${_programs})
if(TARGET TessalyAutoRun)
  add_dependencies(TessalyPrograms TessalyAutoRun)
endif()
tessaly_collect_shared_libraries(${PROJECT_SOURCE_DIR} _libraries)
list(REMOVE_DUPLICATES _libraries)

install(TARGETS ${_programs} ${_libraries}
  RUNTIME DESTINATION ${TESSALY_INSTALL_DIR}
  LIBRARY DESTINATION ${TESSALY_INSTALL_DIR})

# The folders the build places beside the programs.
foreach(folder Templates help AutoRun)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/${folder} DESTINATION ${TESSALY_DATA_INSTALL_DIR} OPTIONAL)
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
  tessaly_gzip_document(${_desktop}/man/${launcher}.1 ${CMAKE_BINARY_DIR}/desktop/${launcher}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/${launcher}.1.gz DESTINATION share/man/man1)
endforeach()

configure_file(${_desktop}/org.tessaly.Tessaly.metainfo.xml ${CMAKE_BINARY_DIR}/desktop/org.tessaly.Tessaly.metainfo.xml
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.tessaly.Tessaly.metainfo.xml DESTINATION share/metainfo)

# The Debian package, made from a Release build by scripts/package.sh. Its
# dependencies come from the libraries it links (dpkg-shlibdeps), plus what the
# programs use without linking: the fonts the programs name, the spelling
# dictionaries, the image format plugins, and xdg-utils to open pages and folders.
#
# The package's maintainer: whoever makes and hands out the build (the support
# help page sends problem reports to them), e.g. -DTESSALY_PACKAGE_MAINTAINER="Name <address>".
set(TESSALY_PACKAGE_MAINTAINER "The Tessaly developers <developers@tessaly.org>"
  CACHE STRING "The Debian package's maintainer: a name and an address")
set(TESSALY_PACKAGE_VERSION ${PROJECT_VERSION}-1)

# The package's documents: the copyright, and its changelog.
set(_package ${_desktop}/package)
configure_file(${_package}/changelog.in ${CMAKE_BINARY_DIR}/desktop/changelog.Debian @ONLY)
tessaly_gzip_document(${CMAKE_BINARY_DIR}/desktop/changelog.Debian ${CMAKE_BINARY_DIR}/desktop/changelog.Debian.gz)
add_custom_target(TessalyPackageDocs ALL DEPENDS ${_generated_docs})
install(FILES ${_package}/copyright ${CMAKE_BINARY_DIR}/desktop/changelog.Debian.gz DESTINATION share/doc/tessaly)
# What lintian reports that is right for this package, each with its reason.
install(FILES ${_package}/lintian-overrides DESTINATION share/lintian/overrides RENAME tessaly)

set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VENDOR "The Tessaly developers")
set(CPACK_PACKAGE_CONTACT ${TESSALY_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns a folder of photographs into a self-contained web site")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${_package}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries' dependencies: dpkg-shlibdeps on the build's programs and libraries,
# run by the package configuration below. (CPack's own run would also add ldconfig
# calls for the private libraries in /usr/lib/tessaly, which are on no library path.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# adwaita-icon-theme: a theme Qt finds for the toolbar's and menus' freedesktop icons;
# libqt6svg6: Qt's engine of scalable icons, for the programs' own (their windows show
# their desktop entries' icons).
set(TESSALY_PACKAGE_DEPENDS
  "fonts-liberation2, fonts-comic-neue, hunspell-en-us | hunspell-dictionary, xdg-utils, qt6-image-formats-plugins, adwaita-icon-theme, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-de-de, hunspell-fr, hunspell-ru, hunspell-el")
set(CPACK_GENERATOR DEB)
set(_package_objects)
foreach(t IN LISTS _programs _libraries)
  list(APPEND _package_objects "$<TARGET_FILE:${t}>")
endforeach()
configure_file(${_package}/CPackProjectConfig.cmake.in ${CMAKE_BINARY_DIR}/desktop/CPackProjectConfig.cmake.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/desktop/CPackProjectConfig.cmake
  INPUT ${CMAKE_BINARY_DIR}/desktop/CPackProjectConfig.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/desktop/CPackProjectConfig.cmake)
include(CPack)

if(TESSALY_BUILD_TESTS AND TARGET Tessaly)
  # Builds a small site with an installed program folder and with the build tree's,
  # and compares them; the install and the package tests run it on each installed tree.
  add_executable(TessalyInstalledSiteTests ${_desktop}/tests/test_installed_site.cpp
    ${PROJECT_SOURCE_DIR}/app/generator/tests/fixture_driver.cpp)
  target_link_libraries(TessalyInstalledSiteTests PRIVATE TestMainGui TessalyGenerator GTest::gtest)
  target_compile_definitions(TessalyInstalledSiteTests PRIVATE TESSALY_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(TessalyInstalledSiteTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME TessalyInstall
    COMMAND bash ${_desktop}/tests/test_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
            $<TARGET_FILE:TessalyInstalledSiteTests>)
  # The package is made from a Release build of its own, whatever this tree's build:
  # once is enough, so the sanitizer trees leave it out. It builds the programs, so it
  # starts first and may take longer than the other tests; without lintian it skips.
  if(NOT TESSALY_SANITIZE AND NOT TESSALY_TSAN)
    add_test(NAME TessalyPackage
      COMMAND bash ${_desktop}/tests/test_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              $<TARGET_FILE:TessalyInstalledSiteTests>)
    set_tests_properties(TessalyPackage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 COST 10000)
  endif()
endif()
