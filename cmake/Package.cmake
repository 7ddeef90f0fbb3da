# `cpack -G DEB` (or plain `cpack`) in a build tree: melodeck_<version>_<arch>.deb from the
# install rules (the programs, the share folder, the desktop entry, icons, metainfo and
# manual pages) below /usr. The libraries' packages are found by dpkg-shlibdeps from the
# binaries; what the program loads at run time (GStreamer's decoders, the skins' font, a
# font for Chinese, Japanese and Korean titles) is named here. packaging/debian/stage.cmake
# strips the programs and adds and compresses the package's documents.
set(MELODECK_PACKAGE_MAINTAINER "Melodeck maintainers <maintainers@melodeck.example>"
    CACHE STRING "The Maintainer of the Debian package")
set(MELODECK_HOMEPAGE "https://melodeck.example/" CACHE STRING "The project's home page")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melodeck)
set(CPACK_PACKAGE_VENDOR Velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MELODECK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinned, phone-style music player")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core: 18 s on one, 11 on two
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MELODECK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# playbin, decodebin, audioconvert, Ogg, Vorbis and Opus (base), MP3, FLAC, the MPEG-4
# container and the audio outputs (good), the WMA container (ugly), the WMA, AAC and ALAC
# decoders (libav); the skins name DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, fonts-dejavu-core")
# A font for the scripts DejaVu lacks, an audio output, and xdg-open for the help page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-wqy-microhei, gstreamer1.0-pulseaudio | gstreamer1.0-alsa, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Melodeck keeps a library of the MP3, WMA and AAC songs in your music folder,
its device folder and the storage cards you plug in, lets you browse it by
artist, album, genre and composer, and plays queues and playlists with
repeat and shuffle in a skinned window in a portrait or a landscape layout.
.
It publishes what it plays so that other programs can watch and drive it
(melodeckctl, its registry values, MPRIS and the media keys), answers headset
buttons, gives way to calls, and cuts ringtones out of MP3 files without
re-encoding them.")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian/stage.cmake)
set(CPACK_MELODECK_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/debian)
set(CPACK_MELODECK_STRIP ${CMAKE_STRIP})
set(CPACK_MELODECK_PROGRAMS ${MELODECK_PROGRAMS})
include(CPack)
