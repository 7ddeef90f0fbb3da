# Library store, scanner, change tracking and the list containers.
target_link_libraries(melodeck_library PUBLIC melodeck_platform_text melodeck_platform_propdb
                      melodeck_platform_vfs melodeck_platform_clock melodeck_mediainfo
                      melodeck_shell Threads::Threads)
