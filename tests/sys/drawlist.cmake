# Display-object and draw-list tests: the slot kinds' draw routines, the model system's
# entry points and the 2D view switch are replaced at link time (--wrap) by a recorder.
add_executable(test_sys_drawlist ${CMAKE_CURRENT_LIST_DIR}/drawlist/objcb_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/drawlist/gpcg_test.cpp ${CMAKE_CURRENT_LIST_DIR}/drawlist/recorder.cpp)
target_link_libraries(test_sys_drawlist PRIVATE test_support GTest::gtest_main)
set(drawlist_wrapped
  _Z11dtsAnmcgSetP5ObjCbi _Z11dtsScrcgSetP5ObjCbi _Z7spcgSetP5ObjCbi _Z8fntcgSetP5ObjCbi _Z9boxfcgSetP5ObjCbi
  _Z12gimDispEntryP11GimEntryPrm _Z14gimMatrixEntryP11GimEntryPrm _Z14gimMotionEntryP11GimEntryPrm
  _Z14gimTexanmEntryP11GimEntryPrm _Z15gimDispOnOffGetP11GimEntryPrm _Z18gimInitObjectClearP11GimEntryPrm
  _Z22gimGlobalDispOpaXluSeti _Z12gpView2DExitv _Z12gpView2DInitv)
quiz_wrap(test_sys_drawlist ${drawlist_wrapped})
gtest_discover_tests(test_sys_drawlist DISCOVERY_TIMEOUT 60)
