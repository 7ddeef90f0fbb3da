# `cmake --install build --prefix P` (DESTDIR too): the program and its tools in bin/,
# the program folder (skins, images, language modules, help) in share/melodeck/, where
# the installed program looks for it beside its own bin folder, and the desktop
# integration: the application entry, its icons in the hicolor theme, the AppStream
# metainfo and a manual page per program.
set(MELODECK_PROGRAMS melodeck melodeckctl melodeck-reg melodeck-scan melodeck-tags
                      melodeck-play melodeck-trim melodeck-phone melodeck-skin-preview)
install(TARGETS ${MELODECK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_share ${CMAKE_INSTALL_DATADIR}/melodeck)
install(FILES assets/mm_skin.xml assets/mmr_skin.xml assets/Clipwright.xml
              assets/Melodeck.htm DESTINATION ${_share})
install(DIRECTORY assets/images assets/lang DESTINATION ${_share})

install(FILES assets/desktop/melodeck.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES assets/desktop/com.velmor.Melodeck.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_program ${MELODECK_PROGRAMS})
  install(FILES docs/man/${_program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The icon: the SVG as the scalable one, and PNGs rendered from it at build time.
set(_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(_icon_svg ${CMAKE_SOURCE_DIR}/assets/desktop/melodeck.svg)
install(FILES ${_icon_svg} DESTINATION ${_icons}/scalable/apps)
find_program(MELODECK_RSVG_CONVERT rsvg-convert)
if(MELODECK_RSVG_CONVERT)
  set(_pngs)
  foreach(_size 16 22 24 32 48 64 128 256)
    set(_png ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}/melodeck.png)
    add_custom_command(OUTPUT ${_png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${_size}x${_size}
                       COMMAND ${MELODECK_RSVG_CONVERT} -w ${_size} -h ${_size} ${_icon_svg} -o ${_png}
                       DEPENDS ${_icon_svg} VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION ${_icons}/${_size}x${_size}/apps)
  endforeach()
  add_custom_target(melodeck_icons ALL DEPENDS ${_pngs})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()
