# Frame-order tests: the steps a frame calls are wrapped at link time so the test records
# every call (and decides the disc-error and drive answers) while the real steps still run.
set(frame_wrapped
  _Z20softResetStatusClearv _Z21dvdromLoadErrorChkEx2v
  _Z21OSGetResetButtonStatev _Z17gpSysRenderBeforev _Z24dbgJobGaugeCPUCheckStartv
  _Z20dvdromLoadErrorChkExv _Z11mainPadReadv _Z12dbgPauseContv _Z16vrsSysContBeforev
  _Z10taskcbContv _Z13gpDrawscrContv _Z11fadeUsrContv _Z15vrsSysContAfterv
  _Z19dvdromLoadErrorDispv _Z11vibrateContv _Z12apAudSysContv _Z15dbgJobGaugeContv
  _Z16gpSysRenderAfterv _Z24DVDGetCommandBlockStatusPK15DVDCommandBlock _Z10VISetBlacki
  _Z14apAudMusicStopi _Z14apAudSeAllStopv _Z15apAudStreamStopv _Z11mainPadIniti
  _Z11vibrateExitv _Z11vrsSysResetv _Z13OSResetSystemiji)
add_executable(test_frame ${CMAKE_CURRENT_LIST_DIR}/frame/frame_test.cpp)
target_link_libraries(test_frame PRIVATE test_support GTest::gtest_main)
quiz_wrap(test_frame ${frame_wrapped})
gtest_discover_tests(test_frame DISCOVERY_TIMEOUT 60)
