# melodeck_add_fuzzer(NAME SOURCES f.cpp LIBS ...): a fuzz target whose seed corpus is
# corpus/NAME/ beside its CMakeLists.txt.
# With MELODECK_FUZZ (clang): the libFuzzer binary NAME.
# Otherwise: NAME_replay, the same entry point under a plain main that feeds it every
# seed once, and the CTest NAME_replay, so that every build's tests catch a parser that
# no longer survives its corpus (a few seconds, not a fuzzing run).
function(melodeck_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(MELODECK_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
  else()
    if(NOT TARGET melodeck_fuzz_replay_main)  # compiled once for every target
      add_library(melodeck_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    endif()
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE melodeck_fuzz_replay_main ${F_LIBS})
    add_test(NAME ${name}_replay
             COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set_tests_properties(${name}_replay PROPERTIES LABELS fuzz TIMEOUT 60)
  endif()
endfunction()
