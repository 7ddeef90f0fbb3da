# Observer, worker thread and the program's entry point.
target_link_libraries(melodeck_shell PUBLIC melodeck_platform_clock melodeck_platform_text melodeck_platform_thread Threads::Threads)

add_executable(melodeck ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(melodeck PRIVATE melodeck_shell melodeck_platform_vfs melodeck_platform_registry)
