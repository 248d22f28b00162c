# Scene-draw tests: the draw list's add and flush and the model system's fog set-up are
# replaced at link time (--wrap) by recorders, so each screen's set-up can be seen.
add_executable(test_sys_drawscr ${CMAKE_CURRENT_LIST_DIR}/drawscr/drawscr_test.cpp)
target_link_libraries(test_sys_drawscr PRIVATE test_support GTest::gtest_main)
quiz_wrap(test_sys_drawscr _Z7gpcgSetP5ObjCbi _Z9gpcgFlushiiii _Z19gimGlobalDispFogSetiffhhhh)
gtest_discover_tests(test_sys_drawscr DISCOVERY_TIMEOUT 60)
