# vrx5-cli read against the paced stand-in drive on a pty, and its start-up time.
add_executable(bench_cli_read ${CMAKE_CURRENT_LIST_DIR}/CliReadBench.cpp)
target_link_libraries(bench_cli_read PRIVATE sim parameters_catalogue protocol Qt6::Core)
add_dependencies(bench_cli_read vrx5-cli)
target_compile_definitions(bench_cli_read PRIVATE VRX5_CLI_PATH="$<TARGET_FILE:vrx5-cli>")
