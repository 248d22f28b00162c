# Quiz sound services: a test program of their own, because the audio front end, the pause
# menu's end state, the microphone warning and the other quiz loads' busy checks are replaced at link time (--wrap) by a
# recording stand-in in the test.
file(GLOB sound_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sound/*.cpp)
add_executable(test_app_sound ${sound_test_srcs})
target_link_libraries(test_app_sound PRIVATE test_support GTest::gtest_main)
set(sound_wrapped
  _Z15apAudMusicStarti _Z14apAudMusicStopi _Z15apAudMusicChecki _Z12apAudFadeSetihi
  _Z12apAudSeStarti _Z11apAudSeStopi _Z12apAudSeChecki _Z16apAudSeVolumeSetii
  _Z16apAudStreamStartiiii _Z15apAudStreamStopv _Z16apAudStreamCheckv
  _Z17uPauseEndStateGetv _Z14uWarningDispCkv
  _Z20quizDvdAccessBusyChkv _Z16qsModelReadCheckv _Z23qsContextGenrePullCheckv _Z16questReadPoolChkv)
quiz_wrap(test_app_sound ${sound_wrapped})
gtest_discover_tests(test_app_sound DISCOVERY_TIMEOUT 60)
