# RegistryWatch: the holder of registry change notifications.
target_link_libraries(melodeck_shell PUBLIC melodeck_platform_registry)
