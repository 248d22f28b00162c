# The demo's end: after the bingo game the menu fades in on the studio's backdrop with its
# closing lines (white in the middle band), not a black screen for the rest of the run.
add_test(NAME quizmain.DemoEndsOnItsClosingScreen
  COMMAND sh -c "rm -rf \"$1\" && $<TARGET_FILE:quizmain> --frames 4100 --pads ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads --card \"$1/card\" --frames-out \"$1/frames\" --frames-every 4100 >/dev/null && $<TARGET_FILE:frame_probe> \"$1/frames/frame004100.png\" 0 0 640 150 90000 96000 18 26 58 8 && $<TARGET_FILE:frame_probe> \"$1/frames/frame004100.png\" 150 200 490 240 300 6000 255 255 255 40"
    sh ${CMAKE_BINARY_DIR}/test-frames/demo-end)
set_tests_properties(quizmain.DemoEndsOnItsClosingScreen PROPERTIES TIMEOUT 300)
