# The library manager and the browse model: they own the playback controller and the
# playlist manager. (Static libraries may depend on each other in a cycle.)
target_link_libraries(melodeck_library PUBLIC melodeck_playback melodeck_playlists
                      melodeck_settings)
