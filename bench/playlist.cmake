# The playlist commands on the core table, 1,024 to 262,144 rows.
kelvor_bench(playlist_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp DEPS playlist)
