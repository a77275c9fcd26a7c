# What the system offers beyond POSIX, looked at once: ppoll(), pipe2() and
# memfd_create() (src/platform/posix/posix_compat.cpp has the stand-ins) and
# a static position-independent link. KORVAT_POSIX_FALLBACKS takes none of
# them, so that a Linux build runs what macOS and the BSDs would.
include(CheckCXXSymbolExists)
include(CheckLinkerFlag)

option(KORVAT_POSIX_FALLBACKS "Use the portable POSIX stand-ins even where the system has more" OFF)

check_cxx_symbol_exists(ppoll "poll.h" KORVAT_HAVE_PPOLL)
check_cxx_symbol_exists(pipe2 "fcntl.h;unistd.h" KORVAT_HAVE_PIPE2)
check_cxx_symbol_exists(memfd_create "sys/mman.h" KORVAT_HAVE_MEMFD_CREATE)
check_linker_flag(CXX -static-pie KORVAT_CAN_LINK_STATIC_PIE)
if(KORVAT_POSIX_FALLBACKS)
  set(KORVAT_CAN_LINK_STATIC_PIE OFF)
endif()

# The look's findings for the one file that chooses by them.
function(korvat_posix_compat target)
  foreach(feature IN ITEMS KORVAT_HAVE_PPOLL KORVAT_HAVE_PIPE2 KORVAT_HAVE_MEMFD_CREATE
      KORVAT_POSIX_FALLBACKS)
    if(${feature})
      target_compile_definitions(${target} PRIVATE ${feature})
    endif()
  endforeach()
endfunction()
