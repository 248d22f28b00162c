# Avatars' frame step: a test program of their own over the recording cell and model slots
# of the screen tests (mic.cmake and screen.cmake, read first), with the model calls the
# avatars add (blended motions, hooks, face textures, the running state), the sound-effect
# start and the quiz read queue's free replaced by recorders (stage_avatar/*.cpp).
file(GLOB avatar_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stage_avatar/*.cpp)
add_executable(test_app_stage_avatar ${avatar_test_srcs} ${CMAKE_CURRENT_LIST_DIR}/mic/fake_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/fake_gim.cpp)
target_link_libraries(test_app_stage_avatar PRIVATE test_support GTest::gtest_main)
set(stage_avatar_wrapped
  _Z19gimcgMotShiftSetAddP5ObjCbili _Z19gimcgSkeltonHookSetP5ObjCbiS0_ii _Z17gimcgTexTexSetAddP5ObjCbiiili
  _Z15gimcgAnimateGetP5ObjCbi _Z12apAudSeStarti _Z24quizDvdAccessFreeAddDataiii)
quiz_wrap(test_app_stage_avatar ${mic_wrapped} ${screen_gim_wrapped} ${stage_avatar_wrapped})
gtest_discover_tests(test_app_stage_avatar DISCOVERY_TIMEOUT 60)
