kelvor_bench(finder_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/finder_bench.cpp DEPS finder)
