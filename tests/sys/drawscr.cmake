# Scene-draw tests: the draw list's add and flush and the model system's fog set-up are
# replaced at link time (--wrap) by recorders, so each screen's set-up can be seen.
add_executable(test_sys_drawscr ${CMAKE_CURRENT_LIST_DIR}/drawscr/drawscr_test.cpp)
target_link_libraries(test_sys_drawscr PRIVATE test_support GTest::gtest_main)
target_link_options(test_sys_drawscr PRIVATE -Wl,--wrap=_Z7gpcgSetP5ObjCbi -Wl,--wrap=_Z9gpcgFlushiiii
                    -Wl,--wrap=_Z19gimGlobalDispFogSetiffhhhh)
gtest_discover_tests(test_sys_drawscr DISCOVERY_TIMEOUT 60)
