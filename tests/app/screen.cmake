# Quiz screen elements: a test program of their own over the recording cell layer of the
# microphone tests (tests/app/mic/fake_cell.*), wrapped the same way (mic.cmake, read first).
file(GLOB screen_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/screen/*.cpp)
add_executable(test_app_screen ${screen_test_srcs} ${CMAKE_CURRENT_LIST_DIR}/mic/fake_cell.cpp)
target_link_libraries(test_app_screen PRIVATE test_support GTest::gtest_main)
# Model display slots are replaced too (screen/fake_gim.cpp).
set(screen_gim_wrapped _Z12gimcgDispGetP5ObjCbi _Z12gimcgDispSetP5ObjCbii _Z12gimcgInitAddP5ObjCbili
  _Z13gimcgZModeSetP5ObjCbiii _Z15gimcgAnimateSetP5ObjCbii _Z15gimcgMotTimeGetP5ObjCbi
  _Z17gimcgTexanmSetAddP5ObjCbili _Z18gimcgMotMaxTimeGetP5ObjCbi _Z20gimcgMotDirectSetAddP5ObjCbili
  _Z8gimcgChgP5ObjCbi)
quiz_wrap(test_app_screen ${mic_wrapped} ${screen_gim_wrapped})
gtest_discover_tests(test_app_screen DISCOVERY_TIMEOUT 60)
