# The speech tests build their language, context, GCD and WRD data with the fixture writers.
target_link_libraries(test_speech PRIVATE speechdata)
