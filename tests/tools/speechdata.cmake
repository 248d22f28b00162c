# Tests of the speech fixture writers and of the trained languages' lexicons.
target_link_libraries(test_tools PRIVATE speechdata)
target_link_libraries(test_tools PRIVATE speechlang)
