# The trimmer skin and its bitmap controls. Their sources are part of melodeck_ringtone
# like every file here; melodeck_ringtone_skin holds them alone (without the window
# adapter), so that their tests and the skin preview take only the canvas and the XML
# reader.
set(MELODECK_TRIMMER_SKIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CBmpBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBmpBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBmpSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBmpSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBmpStatic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrimSkinXml.cpp)
add_library(melodeck_ringtone_skin STATIC ${MELODECK_TRIMMER_SKIN_SOURCES})
target_link_libraries(melodeck_ringtone_skin PUBLIC melodeck_settings melodeck_platform_canvas
                                                    melodeck_platform_text)
target_link_libraries(melodeck_ringtone PUBLIC melodeck_settings melodeck_platform_canvas
                                               melodeck_platform_text)
# WindowTrimHost, the controls' host on the window system.
if(TARGET melodeck_platform_window)
  target_link_libraries(melodeck_ringtone PUBLIC melodeck_platform_window)
endif()
