melodeck_add_test(ringtone_trimmer_skin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrimmerSkinLoadTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BmpSliderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/BmpSelectionTest.cpp
  LIBS melodeck_ringtone_skin)
# The window-system host, built from its source alone so that the test does not take
# the rest of the ringtone maker.
melodeck_add_test(ringtone_trimmer_skin_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrimmerSkinWindowHostTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../src/ringtone/WindowTrimHost.cpp
  LIBS melodeck_ringtone_skin melodeck_platform_window)
