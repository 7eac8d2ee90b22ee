# Duplicate removal against the pairwise rule and awk, and a whole build of 5,000
# generated songs against the track reader alone; the drawn history around it.
kelvor_bench(build_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/build_bench.cpp
  DEPS playlist playlistfile history tags test_support)
