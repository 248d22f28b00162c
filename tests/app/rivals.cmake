# Computer rivals: a test program of their own, because the answer cursor's decision and the
# avatar kind they read are replaced at link time (--wrap) by values the test sets.
file(GLOB rivals_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/rivals/*.cpp)
add_executable(test_app_rivals ${rivals_test_srcs})
target_link_libraries(test_app_rivals PRIVATE test_support GTest::gtest_main)
quiz_wrap(test_app_rivals _Z18qsCommandResultGeti _Z14uMyInfoKindGeti)
gtest_discover_tests(test_app_rivals DISCOVERY_TIMEOUT 60)
