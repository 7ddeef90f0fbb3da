# RegistryWatch, and the cross-process end-to-end test with melodeck-reg.
melodeck_add_test(registry_watch_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryWatchTest.cpp
    LIBS melodeck_shell melodeck_platform_registry)
add_dependencies(registry_watch_tests melodeck-reg)
target_compile_definitions(registry_watch_tests PRIVATE
    MELODECK_REG_TOOL="$<TARGET_FILE:melodeck-reg>")
target_include_directories(registry_watch_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../platform/registry)
