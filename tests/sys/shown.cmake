# Frames users see: tests/sys/shown/frames.sh plays the demo round with --frames-out and
# checks the pictures of the round's frames by their colours where each belongs.
add_executable(frame_probe ${CMAKE_CURRENT_LIST_DIR}/shown/frame_probe.cpp)
target_link_libraries(frame_probe PRIVATE PNG::PNG)
add_test(NAME quizmain.FramesOutShowTheQuestionAndTheDiscErrorScreen
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shown/frames.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${CMAKE_CURRENT_LIST_DIR}/shown/cover.pads ${quizmain_cards}/frames-out ${CMAKE_BINARY_DIR}/test-frames/round)

# The bingo game's split screen, played by the demo round's pad script: frame 2140 shows the
# four quadrants, each its contestant's backdrop (bright for seats 0 and 3, dim for 1 and 2;
# nine tenths of each area, which the pictures on them may cover in part), the gold dividing
# lines crossing at the centre and each player's number badge in its outer corner (1P red,
# the computers blue, green and, over the orange, by its white letters); by frame 2200 seat
# 0 has taken the question, its quadrant covers the frame and the lines have left the
# centre; at frame 2300 the question window's gold rim frames the question, absent before,
# and seat 0's red answer panel stands in the top left, absent from the four-player view;
# at frame 2820 the cover is open and the disc-error screen shows alone.
set(bingo_dir ${CMAKE_BINARY_DIR}/test-frames/bingo)
add_test(NAME quizmain.FramesOutShowTheBingoSplitScreen
  COMMAND sh -c "rm -rf ${bingo_dir} && mkdir -p ${bingo_dir} && \
    $<TARGET_FILE:quizmain> --frames 2820 --pads ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads \
      --card ${quizmain_cards}/bingo-frames --frames-out ${bingo_dir} --frames-every 20 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 20 70 300 210 35000 39200 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 340 70 580 210 0 3600 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 20 240 300 390 0 4200 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 340 240 580 390 32000 36000 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 300 0 340 448 2500 5000 255 230 120 60 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 0 200 640 240 2000 4000 255 230 120 60 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 0 20 100 80 300 1500 230 60 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 540 20 640 80 150 1000 40 130 230 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 0 370 100 430 250 1000 90 190 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 540 370 640 430 250 1000 255 255 255 20 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002200.png 340 240 620 420 45000 50400 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002200.png 300 0 340 448 0 200 255 230 120 60 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002200.png 0 100 640 240 0 200 255 210 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002300.png 0 100 640 240 4000 8000 255 210 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002140.png 100 10 240 60 0 100 230 60 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002300.png 100 10 240 60 1200 2500 230 60 60 40 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002200.png 20 240 300 420 45000 50400 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002820.png 120 180 520 260 2000 32000 && \
    $<TARGET_FILE:frame_probe> ${bingo_dir}/frame002820.png 0 0 640 448 2000 9000")
