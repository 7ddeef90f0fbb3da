# The trimming engine: MP3 frame walker, Xing rewrite and bit-reservoir repair over the
# device file system. Its sources are part of melodeck_ringtone like every file here;
# melodeck_ringtone_trim holds them alone, so that the engine's tests, tool, fuzzer and
# benchmark do not depend on the rest of the ringtone maker.
set(MELODECK_TRIM_ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CBufferedSrcFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CClipwright.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipwrightSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClipwrightTrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSrcFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3FrameFinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3FrameInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3ReservoirRepair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3XingInfo.cpp)
add_library(melodeck_ringtone_trim STATIC ${MELODECK_TRIM_ENGINE_SOURCES})
target_link_libraries(melodeck_ringtone_trim PUBLIC melodeck_platform_vfs melodeck_platform_text)
target_link_libraries(melodeck_ringtone PUBLIC melodeck_platform_vfs melodeck_platform_text)
