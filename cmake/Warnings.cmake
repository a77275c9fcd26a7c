# The warnings every target of the tree is built with. They are errors only
# where CMAKE_COMPILE_WARNING_AS_ERROR is on, as in the dev preset (and the
# asan, bench and fuzz presets that inherit it), which tools/check and CI
# build: a user's build with another compiler than ours shows its new
# warnings but still builds.
function(korvat_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference
    -Wimplicit-fallthrough -Wformat=2
    # GCC 12 reports overlaps inside std::string's own copies at -O3 (its bug 105329).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()
