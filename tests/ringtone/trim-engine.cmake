# The trimming engine's tests: byte-built frame streams, and one integration test that
# cuts real GStreamer-encoded audio (skipped when the elements are missing).
melodeck_add_test(trim_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TrimStreamBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrimFrameHeaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrimBufferedFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipwrightOpenTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipwrightSelectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipwrightTrimTest.cpp
  LIBS melodeck_ringtone_trim)
melodeck_add_test(trim_gst_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TrimStreamBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClipwrightGstreamerTest.cpp
  LIBS melodeck_ringtone_trim
  LABELS integration)
melodeck_add_test(trim_command_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TrimStreamBuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrimCommandTest.cpp
    ${CMAKE_SOURCE_DIR}/tools/melodeck-trim/TrimCommand.cpp
  LIBS melodeck_ringtone_trim)
target_include_directories(trim_command_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/melodeck-trim)
