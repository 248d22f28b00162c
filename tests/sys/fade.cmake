# Screen-fade tests: the cover quad is drawn through gpView2DScreenFill, replaced at link
# time (--wrap) by a recorder in the test.
add_executable(test_sys_fade ${CMAKE_CURRENT_LIST_DIR}/fade/fade_test.cpp)
target_link_libraries(test_sys_fade PRIVATE test_support GTest::gtest_main)
quiz_wrap(test_sys_fade _Z18gpView2DScreenFillhhhh)
gtest_discover_tests(test_sys_fade DISCOVERY_TIMEOUT 60)
