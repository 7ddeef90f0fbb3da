# Observer and worker thread.
target_link_libraries(melodeck_shell PUBLIC melodeck_platform_clock melodeck_platform_text melodeck_platform_thread Threads::Threads)

# The application: main window, work views and the entry point.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/app ${CMAKE_CURRENT_BINARY_DIR}/app)
