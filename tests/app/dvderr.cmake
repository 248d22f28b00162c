# Game disc-error screen: a test program of its own, because the debug-font calls are
# replaced at link time (--wrap) by a recorder, so each line's text and place can be seen.
file(GLOB dvderr_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dvderr/*.cpp)
add_executable(test_app_dvderr ${dvderr_test_srcs})
target_link_libraries(test_app_dvderr PRIVATE test_support GTest::gtest_main)
set(dvderr_wrapped
  _Z13dbgFontPrintfiiiPKcz _Z17dbgFontStrSizeGetPKcz _Z14dbgFontSizeSeti
  _Z15dbgFontViewInitv _Z15dbgFontViewExitv _Z18dbgFontDispTypeSeti)
quiz_wrap(test_app_dvderr ${dvderr_wrapped})
gtest_discover_tests(test_app_dvderr DISCOVERY_TIMEOUT 60)
