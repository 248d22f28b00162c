# Tests of the speech fixture writers.
target_link_libraries(test_tools PRIVATE speechdata)
