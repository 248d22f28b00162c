# Microphone warning and indicators: a test program of their own, because the cell
# animations, the cell banks, the audio stream stop and the pause menu's end state are
# replaced at link time (--wrap) by a small recording model in the test.
file(GLOB mic_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/mic/*.cpp)
add_executable(test_app_mic ${mic_test_srcs})
target_link_libraries(test_app_mic PRIVATE test_support GTest::gtest_main)
set(mic_wrapped
  _Z18dtsAnmcgInitPatAddP5ObjCbiilii _Z22dtsAnmcgInitPatTimeAddP5ObjCbiiliii
  _Z11dtsAnmcgChgP5ObjCbi _Z15dtsAnmcgModeChkP5ObjCbi _Z18dtsAnmcgAnimateSetP5ObjCbii
  _Z15dtsAnmcgDispSetP5ObjCbii _Z15dtsAnmcgDispGetP5ObjCbi _Z14dtsAnmcgXluSetP5ObjCbih
  _Z14dtsAnmcgXluGetP5ObjCbi _Z18dtsAnmcgTimeEndChkP5ObjCbi _Z18dtsAnmcgPatternSetP5ObjCbii
  _Z18dtsAnmcgDatacntSetP5ObjCbis _Z16dtsAnmcgSpeedSetP5ObjCbif _Z16dtsAnmcgSpeedGetP5ObjCbi
  _Z18dtscgImgBankSetAddili _Z18dtscgColBankSetAddili _Z15apAudStreamStopv _Z17uPauseEndStateGetv)
quiz_wrap(test_app_mic ${mic_wrapped})
gtest_discover_tests(test_app_mic DISCOVERY_TIMEOUT 60)
