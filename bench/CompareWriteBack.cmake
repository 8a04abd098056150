# The compare window's write-back of five values with read-back against the paced stand-in drive.
add_executable(bench_compare_write_back ${CMAKE_CURRENT_LIST_DIR}/CompareWriteBackBench.cpp)
target_link_libraries(bench_compare_write_back PRIVATE bench_tools compare_ui)
