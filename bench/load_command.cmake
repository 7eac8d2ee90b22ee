# kelvor load over playlists whose every line names a missing file: one line of
# standard error per line of the file, in time linear in the lines.
kelvor_bench(load_command_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/load_command_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp
  DEPS cli)
