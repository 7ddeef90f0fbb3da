# The trimming engine: MP3 frame walker, Xing rewrite and bit-reservoir repair over the
# device file system.
target_link_libraries(melodeck_ringtone PUBLIC melodeck_platform_vfs melodeck_platform_text)
