# Installing KORVAT like any other Unix program, and packing it as a Debian package.
#   cmake --install build/default --strip --prefix /usr/local   (DESTDIR honoured)
#   cd build/default && cpack -G DEB

install(TARGETS korvat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/korvat.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian revision comes from the top entry of debian/changelog, whose
# upstream part must be this version: a new version needs a new entry.
set(KORVAT_DEBIAN_CHANGELOG ${PROJECT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${KORVAT_DEBIAN_CHANGELOG} KORVAT_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT KORVAT_CHANGELOG_TOP MATCHES "^korvat \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with a 'korvat (VERSION-REVISION)' entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
    "debian/changelog's top entry is for ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(KORVAT_MAINTAINER "KORVAT developers <dev@korvat.invalid>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KORVAT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "interpolates T values between two rows of a statistics table")
set(CPACK_PACKAGE_DESCRIPTION
  "KORVAT is a full-screen text-mode program for the terminal. The user reads
two neighbouring rows of a printed statistics table, a DF and its T value
each, and types them with a desired DF; KORVAT shows the T value on the
straight line through the two rows and appends DF and T to the report file
INT_DATA in the current directory.")
# MIT: LICENSE holds the text, debian/copyright (installed as the package's
# copyright file) the same in Debian's machine-readable form.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A fixed list rather than dpkg-shlibdeps, so the package does not depend on
# which tools the building machine happens to have. Linked statically, the
# program needs no other package; otherwise the C++ runtime must be at least as
# new as the compiler that built it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
if(KORVAT_STATIC_LINKED)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
else()
  string(REGEX MATCH "^[0-9]+" KORVAT_CXX_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= ${KORVAT_CXX_MAJOR})")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
# Read by the script below, which gives the staged tree the Debian finish.
set(CPACK_KORVAT_CHANGELOG ${KORVAT_DEBIAN_CHANGELOG})
set(CPACK_KORVAT_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageTree.cmake)

include(CPack)
