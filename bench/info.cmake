# `kelvor info` over 4,000 tagged songs as a whole process, against the floor program
# (open, fstat, 4 KiB and 128 bytes per file) run in turn over the same files.
add_executable(info_floor ${CMAKE_CURRENT_LIST_DIR}/info_floor.cpp)
kelvor_target_defaults(info_floor)
kelvor_bench(info_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/info_bench.cpp
  DEPS tags test_support)
target_compile_definitions(info_bench PRIVATE KELVOR_BINARY="$<TARGET_FILE:kelvor>"
                                              KELVOR_INFO_FLOOR="$<TARGET_FILE:info_floor>")
add_dependencies(info_bench kelvor info_floor)
