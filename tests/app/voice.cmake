# The voice tests build their language, context and word-list blocks with the fixture writers.
target_link_libraries(test_app PRIVATE speechdata)
