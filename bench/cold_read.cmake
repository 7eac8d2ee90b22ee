# The program run whole over 5,000 songs of 256 KiB, cold and warm, against the
# sequential floor of the same reads: make and load with the songs read side by side.
kelvor_bench(cold_read_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cold_read_bench.cpp
  DEPS test_support)
target_compile_definitions(cold_read_bench PRIVATE KELVOR_BINARY="$<TARGET_FILE:kelvor>")
add_dependencies(cold_read_bench kelvor)
