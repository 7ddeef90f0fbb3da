# Observer, worker thread and the program's entry point.
target_link_libraries(melodeck_shell PUBLIC melodeck_platform_clock melodeck_platform_text melodeck_platform_thread Threads::Threads)
