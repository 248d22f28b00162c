# Frames users see: quizmain plays the demo round with --frames-out and a probe checks that
# the frame shown holds the question's text and answers in the window's band and is not
# covered by a fade or a cleared colour (the whole-frame guard against a black screen).
add_executable(frame_probe ${CMAKE_CURRENT_LIST_DIR}/shown/frame_probe.cpp)
target_link_libraries(frame_probe PRIVATE PNG::PNG)
set(shown_dir ${CMAKE_BINARY_DIR}/test-frames)
add_test(NAME quizmain.FramesOutShowTheQuestion
  COMMAND sh -c "rm -rf ${shown_dir}/question && mkdir -p ${shown_dir} && \
    $<TARGET_FILE:quizmain> --frames 220 --pads ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads \
      --card ${quizmain_cards}/frames-out --frames-out ${shown_dir}/question --frames-every 220 && \
    $<TARGET_FILE:frame_probe> ${shown_dir}/question/frame000220.png 0 240 640 420 1000 60000 && \
    $<TARGET_FILE:frame_probe> ${shown_dir}/question/frame000220.png 0 0 640 448 1000 100000")
# The disc cover opened during the round: the disc-error screen's lines (and nothing else)
# while it is open, the round's window again once it is closed.
add_test(NAME quizmain.FramesOutShowTheDiscErrorScreen
  COMMAND sh -c "rm -rf ${shown_dir}/cover && mkdir -p ${shown_dir} && \
    $<TARGET_FILE:quizmain> --frames 350 --pads ${CMAKE_CURRENT_LIST_DIR}/shown/cover.pads \
      --card ${quizmain_cards}/frames-cover --frames-out ${shown_dir}/cover --frames-every 50 && \
    $<TARGET_FILE:frame_probe> ${shown_dir}/cover/frame000250.png 120 180 520 260 2000 32000 && \
    $<TARGET_FILE:frame_probe> ${shown_dir}/cover/frame000250.png 0 0 640 448 2000 9000 && \
    $<TARGET_FILE:frame_probe> ${shown_dir}/cover/frame000350.png 0 240 640 420 1000 60000")
