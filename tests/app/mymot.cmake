# Character motion queues: a test program of their own, because the avatar motion calls are
# replaced at link time (--wrap) by a recording stand-in.
file(GLOB mymot_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/mymot/*.cpp)
add_executable(test_app_mymot ${mymot_test_srcs})
target_link_libraries(test_app_mymot PRIVATE test_support GTest::gtest_main)
quiz_wrap(test_app_mymot _Z14uMyInfoMotSet2ii _Z16uMyInfoMotEndReqi _Z15uMyInfoMotEndCki)
gtest_discover_tests(test_app_mymot DISCOVERY_TIMEOUT 60)
