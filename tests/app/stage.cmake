# Stage figures, the item award show and the bingo split screen's effects (which read the
# recording cell layer's key count): a test program of their own, because the avatar
# layer, the disc and stream checks and the microphone warning are replaced at link time
# (--wrap) by a recording model (stage/fake_avatar.*); the cell and model slots are the
# recording layers of the screen tests (mic.cmake and screen.cmake, read first).
file(GLOB stage_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stage/*.cpp)
add_executable(test_app_stage ${stage_test_srcs} ${CMAKE_CURRENT_LIST_DIR}/mic/fake_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/fake_gim.cpp)
target_link_libraries(test_app_stage PRIVATE test_support GTest::gtest_main)
set(stage_wrapped
  _Z10uMyInfoSetiiiiiiii _Z12uMyModelLoadi _Z17uMyModelLoadEndCki _Z13uMyModelEntryiitiih
  _Z12uMyModelExiti _Z13uMyModelCleari _Z13uMyInfoMotSetii _Z14uMyInfoMotSet2ii
  _Z14uMyInfoMotSet4ii _Z16uMyInfoMotEndSetii _Z16uMyInfoMotEndReqi _Z15uMyInfoMotEndCki
  _Z13uMyInfoMotGeti _Z14uMyInfoNoSeSeti _Z14uMyInfoDispSeti _Z16uMyInfoNoDispSeti
  _Z14uMyInfoDrawSetiii _Z13uMyInfoPosSetifff _Z13uMyInfoRotSetifff _Z15uMyInfoScaleSetifff
  _Z14uMyInfoKindGeti _Z17uMyInfoPbPartsSeti _Z13qsStreamCheckv _Z20quizDvdAccessBusyChkv
  _Z14uWarningDispCkv _Z21qsChairMouthStateCtrlv _Z15gimcgAnimateGetP5ObjCbi
  _Z22dtsAnmcgDatacntKosuGetP5ObjCbi)
quiz_wrap(test_app_stage ${mic_wrapped} ${screen_gim_wrapped} ${stage_wrapped})
gtest_discover_tests(test_app_stage DISCOVERY_TIMEOUT 60)
