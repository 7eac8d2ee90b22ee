# Loading and saving a playlist of 32,767 lines against the tag reads the load makes.
kelvor_bench(playlistfile_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlistfile_bench.cpp
  DEPS playlistfile mp3_builder)
