melodeck_add_test(ringtone_trimmer_skin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrimmerSkinLoadTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BmpSliderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/BmpSelectionTest.cpp
  LIBS melodeck_ringtone_skin)
