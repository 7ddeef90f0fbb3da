add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
# Warnings are bugs: new ones fail the build.
add_compile_options(-Werror)
# C headers of the platform libraries trip -Wold-style-cast in their macros; the
# platform layers include them with -isystem (pkg-config IMPORTED targets do).
