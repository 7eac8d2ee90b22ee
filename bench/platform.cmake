# The work pool's cost per job, its results taken in order within a window.
kelvor_bench(platform_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_bench.cpp DEPS platform)
