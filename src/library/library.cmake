# Library store, scanner, change tracking and the list containers.
target_link_libraries(melodeck_library PUBLIC melodeck_platform_text Threads::Threads)
