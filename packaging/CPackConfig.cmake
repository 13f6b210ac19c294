# Packages: `cpack -G DEB` and `cpack -G TGZ` in the build folder make
# leafmark_<version>_<arch>.deb and leafmark-<version>-Linux.tar.gz from
# what `cmake --install` installs.

# The changelog's newest entry must name the version set in CMakeLists.txt.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^leafmark \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version "
                      "${PROJECT_VERSION}: ${changelog_top}")
endif()

set(CPACK_PACKAGE_NAME leafmark)
set(CPACK_PACKAGE_VENDOR "the leafmark developers")
set(CPACK_PACKAGE_CONTACT "leafmark maintainers <maintainers@users.noreply.c-seed-21122602.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "table of contents maker for plain-text books on the Helio reader")
set(CPACK_PACKAGE_DESCRIPTION
    "leafmark reads a plain-text book and a file of regular expressions, finds
the headings they match and writes a table of contents for the PageLens
reader on the Helio handheld: an editable text file of byte-offset lines,
or the reader's compressed TOC database. Its companion leafmark-db finds
the headings of a book without a pattern written by hand, and packs,
unpacks and checks those databases.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://leafmark.example")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
