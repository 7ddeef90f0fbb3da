add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wnull-dereference -Wformat=2)
# These three are C++ warnings: the C compiler (the test stand-in libraries) would warn
# that it does not know them.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Wold-style-cast;-Woverloaded-virtual>")
# Warnings are bugs: in our own builds (./test, CI) new ones fail the build. Other
# builds (a plain Release, a distribution's flags, other compilers) only show them: some
# are false positives of one compiler at one optimisation level (GCC 12 at -O3 reports
# -Wrestrict inside the standard library's char_traits).
option(MELODECK_WERROR "Treat warnings as errors" OFF)
if(MELODECK_WERROR)
  add_compile_options(-Werror)
endif()
# C headers of the platform libraries trip -Wold-style-cast in their macros; the
# platform layers include them with -isystem (pkg-config IMPORTED targets do).
