# The trim dialog with its preview, states and waveform, and the ringtone screen with
# its copy worker: they take the window system, the media control, the registry, the
# worker thread and the list panel.
target_link_libraries(melodeck_ringtone PUBLIC melodeck_platform_media melodeck_platform_registry
                                               melodeck_platform_window melodeck_shell)
target_link_libraries(melodeck_ringtone PUBLIC melodeck_ui melodeck_screens melodeck_mediainfo)
