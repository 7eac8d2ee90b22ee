# A grab of the playlist grid after a model reset, 1,024 to 262,144 rows. Needs a Qt
# platform: run with QT_QPA_PLATFORM=offscreen (the benchmark sets it when unset).
# The window library brings Qt targets that are seen only where Qt is found.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
kelvor_bench(grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp DEPS app playlist)
