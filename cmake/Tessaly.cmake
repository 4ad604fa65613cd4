# tessaly_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest binary and registers its tests with CTest. GUI tests get the
# main that creates a QApplication on the offscreen platform; the others a core main.
function(tessaly_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TESSALY_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE TestMainGui)
  else()
    target_link_libraries(${T_NAME} PRIVATE TestMainCore)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60
    # One value for each property: the discovered tests' property list is flat, so a
    # list of variables in ENVIRONMENT would lose all but its first and the rest.
    # The watchdog: a test that hangs fails instead of holding up the run.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "TESSALY_TEST_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}" TIMEOUT 300)
endfunction()
include(GoogleTest)

# tessaly_add_dpi_tests(<binary> <dpi> <test names...>)
# Runs the binary's named tests once more on a screen of <dpi> dots per inch that Qt
# does not scale: the fonts and the style's sizes grow with the dpi, sizes given in
# pixels stay. Each is registered as "<name>@<dpi>dpi".
function(tessaly_add_dpi_tests binary dpi)
  if(NOT TESSALY_BUILD_TESTS OR NOT TARGET ${binary})
    return()
  endif()
  foreach(name ${ARGN})
    add_test(NAME ${name}@${dpi}dpi COMMAND ${binary} --gtest_filter=${name}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name}@${dpi}dpi PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=${dpi};TESSALY_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

# Registers the binary's named tests once more as "<name>@<suffix>" on the offscreen platform
# with a screen of <width>x<height> pixels and the environment's further settings (once: a
# name registered already is left as it is).
function(tessaly_add_screen_variant binary suffix width height environment)
  set(screen ${CMAKE_BINARY_DIR}/tests/screen-${width}x${height}.json)
  file(WRITE ${screen} "{\"screens\":[{\"name\":\"Screen\",\"x\":0,\"y\":0,\"width\":${width},\"height\":${height},\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}\n")
  foreach(name ${ARGN})
    set(test ${name}@${suffix})
    if(TEST ${test})
      continue()
    endif()
    add_test(NAME ${test} COMMAND ${binary} --gtest_filter=${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen};${environment};TESSALY_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

# tessaly_add_screen_tests(<binary> <dpi> <width> <height> <test names...>)
# Runs the binary's named tests once more on a screen of <width>x<height> pixels and <dpi>
# dots per inch that Qt does not scale. Each is registered as "<name>@<dpi>dpi-<w>x<h>".
function(tessaly_add_screen_tests binary dpi width height)
  if(NOT TESSALY_BUILD_TESTS OR NOT TARGET ${binary})
    return()
  endif()
  tessaly_add_screen_variant(${binary} ${dpi}dpi-${width}x${height} ${width} ${height}
                             "QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=${dpi}" ${ARGN})
endfunction()

# tessaly_add_scale_tests(<binary> <scale> <width> <height> <test names...>)
# Runs the binary's named tests once more on a screen of <width>x<height> pixels that Qt
# scales by <scale> (QT_SCALE_FACTOR): the windows' sizes are in pixels of <scale> screen
# pixels each. Each is registered as "<name>@x<scale>-<w>x<h>".
function(tessaly_add_scale_tests binary scale width height)
  if(NOT TESSALY_BUILD_TESTS OR NOT TARGET ${binary})
    return()
  endif()
  tessaly_add_screen_variant(
    ${binary} x${scale}-${width}x${height} ${width} ${height}
    "QT_ENABLE_HIGHDPI_SCALING=1;QT_SCALE_FACTOR=${scale};QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough" ${ARGN})
endfunction()

# tessaly_add_every_screen_tests(<binary> <test names...> [EXCEPT <screens...>])
# Runs the binary's named tests on the screens of laptops (1600x1000 and 1600x900 pixels)
# at 96, 144 and 192 dpi and scaled by 1.5 and 2, the windows' frames checked on the screen
# (TESSALY_CHECK_FRAMES). Screens named after EXCEPT ("192dpi-1600x900", "x2-1600x900") are
# left out: windows that do not fit them yet.
function(tessaly_add_every_screen_tests binary)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  foreach(size "1600;1000" "1600;900")
    list(GET size 0 width)
    list(GET size 1 height)
    foreach(dpi 96 144 192)
      if(NOT "${dpi}dpi-${width}x${height}" IN_LIST ARG_EXCEPT)
        tessaly_add_screen_tests(${binary} ${dpi} ${width} ${height} ${ARG_UNPARSED_ARGUMENTS})
        foreach(name ${ARG_UNPARSED_ARGUMENTS})
          set_property(TEST ${name}@${dpi}dpi-${width}x${height} APPEND PROPERTY ENVIRONMENT "TESSALY_CHECK_FRAMES=1")
        endforeach()
      endif()
    endforeach()
    foreach(scale 1.5 2)
      if(NOT "x${scale}-${width}x${height}" IN_LIST ARG_EXCEPT)
        tessaly_add_scale_tests(${binary} ${scale} ${width} ${height} ${ARG_UNPARSED_ARGUMENTS})
        foreach(name ${ARG_UNPARSED_ARGUMENTS})
          set_property(TEST ${name}@x${scale}-${width}x${height} APPEND PROPERTY ENVIRONMENT "TESSALY_CHECK_FRAMES=1")
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()

# A globbed target's Qt code generation does not notice files added by a re-glob
# (it keeps its old list of headers and links fail on missing vtables). When the
# folder's file list changes, drop the generator's timestamp so it runs again.
function(tessaly_refresh_autogen target)
  string(JOIN "\n" list ${ARGN})
  set(listFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_globbed.txt)
  set(old "")
  if(EXISTS ${listFile})
    file(READ ${listFile} old)
  endif()
  if(NOT old STREQUAL list)
    file(WRITE ${listFile} "${list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# tessaly_glob_library(<target> SHARED|STATIC LIBS <public links...>)
# A library made of every .cpp in the calling folder (not its sub-folders), so that
# several people can add files to one library without touching its CMakeLists.
# Nothing is defined while the folder has no sources yet.
function(tessaly_glob_library target kind)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_library(${target} ${kind} ${srcs} ${hdrs})
  tessaly_refresh_autogen(${target} ${srcs} ${hdrs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_LIBS})
endfunction()

# tessaly_glob_tests(<name> [GUI] LIBS <links...>)
# One test binary from every test_*.cpp in the calling folder.
function(tessaly_glob_tests name)
  cmake_parse_arguments(G "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixture_*.cpp)
  if(NOT srcs)
    return()
  endif()
  tessaly_refresh_autogen(${name} ${srcs} ${helpers})
  if(G_GUI)
    tessaly_add_test(NAME ${name} SOURCES ${srcs} ${helpers} LIBS ${G_LIBS} GUI)
  else()
    tessaly_add_test(NAME ${name} SOURCES ${srcs} ${helpers} LIBS ${G_LIBS})
  endif()
endfunction()
