# The track reader against TagLib (the peer, used here only) and the floor of one open,
# two reads and a close per file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
kelvor_bench(tags_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tags_bench.cpp
  DEPS tags mp3_builder PkgConfig::TAGLIB)
