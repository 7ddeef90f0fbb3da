include(GoogleTest)

# Adds every direct subfolder of DIR that has a CMakeLists.txt; folders without
# one (src/platform) are searched one level further.
function(melodeck_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${child})
      if(EXISTS ${child}/CMakeLists.txt)
        if(NOT rel STREQUAL "tests/support")
          add_subdirectory(${child})
        endif()
      else()
        melodeck_add_subdirs(${rel})
      endif()
    endif()
  endforeach()
endfunction()

# melodeck_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# One GoogleTest binary; every test case becomes a CTest test.
function(melodeck_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} melodeck_testsupport GTest::gmock GTest::gtest_main)
  set(props ENVIRONMENT "MELODECK_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# A folder several components share: every .cpp in it (main.cpp files excepted) joins
# melodeck_<folder>, and each component adds its link dependencies and extra targets in
# a <component>.cmake fragment next to the folder's CMakeLists.txt.
macro(melodeck_shared_folder_library)
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _sources)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp "")
    set(_sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
  endif()
  add_library(melodeck_${_folder} STATIC ${_sources})
  melodeck_include_fragments()
endmacro()

# Includes every <component>.cmake fragment of the current folder (shared test folders).
macro(melodeck_include_fragments)
  file(GLOB _fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_fragment ${_fragments})
    include(${_fragment})
  endforeach()
endmacro()
