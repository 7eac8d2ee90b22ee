# The Debian package: `cpack -G DEB` (or the `package` target) in the build folder
# writes kelvor_<version>-<revision>_<arch>.deb, holding under /usr exactly what
# `cmake --install` puts in a prefix (data/CMakeLists.txt), the programs stripped.
# Included from the top CMakeLists.txt, where CPack's target belongs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${KELVOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "random playlists from an MP3 library sorted into categories")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvor PLAY LIST MAKER builds playlists from a music library kept in up to
twenty category folders. Scan the library, set how many songs to take from each
category, and the program draws them at random, preferring songs not drawn
before, reads artist and title from the tags, removes repeats, and lets you
sort, shuffle, edit, save and load the playlist (.kvl, M3U and M3U8). The
kelvor command runs the same scan, build and conversions without the window.")
# The revision of the Debian package of one upstream version; data/changelog's first
# entry gives the same version (the install test compares them).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for Arial; this face has its metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
include(CPack)
