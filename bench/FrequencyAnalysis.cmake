# The spectrum of ten minutes at 1 kHz: computed, and opened and drawn from the plot.
add_executable(bench_spectrum ${CMAKE_CURRENT_LIST_DIR}/FrequencyAnalysisBench.cpp)
target_link_libraries(bench_spectrum PRIVATE bench_tools widgets)
