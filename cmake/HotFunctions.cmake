# The code a key runs, laid out together: with -ffunction-sections every
# function is a section of its own, and lld puts those cmake/hot_functions.txt
# names (written by tools/hot-functions) first, in its order. Between two keys
# a person types the caches and the TLB go cold; a key that runs code from a
# dozen pages instead of forty costs about a tenth less CPU. Without lld the
# link is the usual one, and only that is lost.
option(KORVAT_HOT_ORDER "Lay out the code a key runs together (with lld)" ON)
set(KORVAT_HOT_FUNCTIONS ${CMAKE_CURRENT_LIST_DIR}/hot_functions.txt)
# The most code korvat prefetches as a key comes in (src/platform/posix/
# hot_memory.cpp): the span between the markers the list places. A wider one
# is taken for a layout the list did not make, and nothing is prefetched.
set(KORVAT_MOST_HOT_TEXT 98304)

include(CheckLinkerFlag)
if(KORVAT_HOT_ORDER AND NOT KORVAT_SANITIZE AND NOT KORVAT_FUZZ)
  check_linker_flag(CXX "-fuse-ld=lld;LINKER:--symbol-ordering-file=${KORVAT_HOT_FUNCTIONS}"
    KORVAT_CAN_ORDER_FUNCTIONS)
endif()
if(KORVAT_CAN_ORDER_FUNCTIONS)
  add_compile_options(-ffunction-sections)
elseif(KORVAT_HOT_ORDER AND NOT KORVAT_SANITIZE AND NOT KORVAT_FUZZ)
  message(STATUS "korvat's functions keep the usual layout: no lld here")
endif()

function(korvat_hot_order target)
  if(NOT KORVAT_CAN_ORDER_FUNCTIONS)
    return()
  endif()
  # Each segment starting on a page of its own, as GNU ld lays the data out:
  # lld's would start the writable data mid-page, and its 7 KB would dirty
  # one page more in every process.
  target_link_options(${target} PRIVATE -fuse-ld=lld
    LINKER:--symbol-ordering-file=${KORVAT_HOT_FUNCTIONS} LINKER:--no-warn-symbol-ordering
    LINKER:-z,separate-loadable-segments)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KORVAT_HOT_FUNCTIONS})
endfunction()
