# Quiz disc services (read queue, question loader, disc data queue): a test program of
# their own, because the stream, stage-model and cell-bank calls they make are replaced at
# link time (--wrap) by recorders in the test. The tests write their fixture archives with
# ecdarc at run time.
file(GLOB quiz_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/quiz/*.cpp)
add_executable(test_app_quiz ${quiz_test_srcs})
target_link_libraries(test_app_quiz PRIVATE test_support speechdata GTest::gtest_main)
target_compile_definitions(test_app_quiz PRIVATE ECDARC_PATH="$<TARGET_FILE:ecdarc>")
set(quiz_wrapped _Z16apAudStreamCheckv _Z15apAudStreamStopv _Z13qsStreamCheckv _Z16qsModelReadCheckv
  _Z18dtscgImgBankSetAddili _Z18dtscgColBankSetAddili)
quiz_wrap(test_app_quiz ${quiz_wrapped})
add_dependencies(test_app_quiz ecdarc)
set_target_properties(test_app_quiz PROPERTIES ENABLE_EXPORTS ON)
gtest_discover_tests(test_app_quiz DISCOVERY_TIMEOUT 60)
