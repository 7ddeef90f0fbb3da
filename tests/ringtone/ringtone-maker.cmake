# The trim dialog and the ringtone screen on a headless window system with the scripted
# media control; the real path on GStreamer-encoded audio.
melodeck_add_test(ringtone_dialog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrimDialogStatesTest.cpp
  LIBS melodeck_ringtone melodeck_platform_media_fake)
