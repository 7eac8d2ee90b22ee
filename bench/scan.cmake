kelvor_bench(scan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scan_bench.cpp DEPS library)
target_compile_definitions(scan_bench PRIVATE KELVOR_BINARY="$<TARGET_FILE:kelvor>")
add_dependencies(scan_bench kelvor)
