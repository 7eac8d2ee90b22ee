# The playlist commands on the core table, 1,024 to 262,144 rows.
kelvor_bench(playlist_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp DEPS playlist)
# KILLTWIN at 200,000 rows the first time it runs in a fresh process, and warm.
kelvor_bench(killtwin_first_run_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/killtwin_first_run_bench.cpp
  DEPS playlist)
