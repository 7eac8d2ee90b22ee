# The window's build of 200,000 songs beside the floor's reads of the same files, with
# the resident bytes a song costs. Needs a Qt platform (offscreen when unset).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
kelvor_bench(window_build_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_build_bench.cpp
             DEPS app playlist tags test_support)
