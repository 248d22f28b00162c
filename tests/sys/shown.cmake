# Frames users see: tests/sys/shown/frames.sh plays the demo round with --frames-out and
# checks the pictures of the round's frames by their colours where each belongs.
add_executable(frame_probe ${CMAKE_CURRENT_LIST_DIR}/shown/frame_probe.cpp)
target_link_libraries(frame_probe PRIVATE PNG::PNG)
add_test(NAME quizmain.FramesOutShowTheQuestionAndTheDiscErrorScreen
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shown/frames.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${CMAKE_CURRENT_LIST_DIR}/shown/cover.pads ${quizmain_cards}/frames-out ${CMAKE_BINARY_DIR}/test-frames/round)

# Both demo rounds' screens as their pad script plays them (tests/sys/shown/rounds.sh): the
# host's greeting, the answers in their boxes, the answer cursor, the pause menu, the bingo
# game's split screen and question window, the disc-error screen.
add_test(NAME quizmain.FramesOutShowTheDemoRoundsScreens
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shown/rounds.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads ${quizmain_cards}/rounds-frames
    ${CMAKE_BINARY_DIR}/test-frames/rounds)

# The demo rounds' screens answered by voice (tests/sys/shown/voice.sh): the microphone
# indicator clear of the timer, the bingo game's genre plate on its question window.
add_test(NAME quizmain.FramesOutShowTheVoiceRoundsScreens
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shown/voice.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${CMAKE_CURRENT_LIST_DIR}/shown/voice.pads ${quizmain_cards}/voice-frames ${CMAKE_BINARY_DIR}/test-frames/voice)
