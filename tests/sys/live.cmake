# Live play (platform/live) checked against the headless run without a display or sound
# card: SDL's offscreen video and disk audio drivers (tests/sys/live/*.sh).
# The unit tests drive SDL's virtual controllers and events themselves; the devices come from
# the library the live run loads.
target_link_libraries(test_sys PRIVATE quizlive_sdl PkgConfig::SDL2)
add_test(NAME quizmain.Live.WindowShowsAndPlaysWhatTheHeadlessRunWrites
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/window.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${quizmain_cards}/live-window ${CMAKE_BINARY_DIR}/test-live/window)
set_tests_properties(quizmain.Live.WindowShowsAndPlaysWhatTheHeadlessRunWrites PROPERTIES TIMEOUT 500)
add_test(NAME quizmain.Live.CaptureDeviceAnswersAsTheRecording
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/mic.sh $<TARGET_FILE:quizmain>
    ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads ${quizmain_cards}/live-mic ${CMAKE_BINARY_DIR}/test-live/mic)
set_tests_properties(quizmain.Live.CaptureDeviceAnswersAsTheRecording PROPERTIES TIMEOUT 200)
# The summary's late frames count those before a restart as well as those after it.
add_test(NAME quizmain.Live.LateFramesCountAcrossARestart
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/restart_counts.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-restart-counts ${CMAKE_BINARY_DIR}/test-live/restart-counts)
set_tests_properties(quizmain.Live.LateFramesCountAcrossARestart PROPERTIES TIMEOUT 200)
# Writes to an X server that has gone, refused with SIGPIPE, end the run as Esc.
add_test(NAME quizmain.Live.DisplayRefusingWritesEndsTheRunAsEsc
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/display_write_refused.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-display-write-refused ${CMAKE_BINARY_DIR}/test-live/display-write-refused)
set_tests_properties(quizmain.Live.DisplayRefusingWritesEndsTheRunAsEsc PROPERTIES TIMEOUT 200 SKIP_RETURN_CODE 77)
# Without a display --window stops at once: one line, status 2.
add_test(NAME quizmain.Live.WindowWithoutADisplayStops
  COMMAND sh -c "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $<TARGET_FILE:quizmain> --window --card ${quizmain_cards}/live-none 2>&1; echo status $?")
set_tests_properties(quizmain.Live.WindowWithoutADisplayStops PROPERTIES
  PASS_REGULAR_EXPRESSION "^quizmain: --window: no display to open a window on[^\n]*\nstatus 2\n$")
# A refused priority and an X display that cannot be opened: one line each at the start.
add_test(NAME quizmain.Live.RefusalsAtTheStartAreSaidInOneLine
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/start_refused.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-start-refused ${CMAKE_BINARY_DIR}/test-live/start-refused)
set_tests_properties(quizmain.Live.RefusalsAtTheStartAreSaidInOneLine PROPERTIES TIMEOUT 120)
# A headless run loads no library of the live devices (SDL, ALSA, X11, Wayland); a --window run
# loads SDL with the live devices' library: the dynamic loader's own account (LD_DEBUG=files).
add_test(NAME quizmain.Live.HeadlessRunLoadsNoSdl
  COMMAND sh -c "export ASAN_OPTIONS=detect_leaks=0; LD_DEBUG=files $<TARGET_FILE:quizmain> --frames 5 --card ${quizmain_cards}/live-headless 2>&1 >/dev/null | grep -cE 'file=[^ ]*(SDL|asound|X11|wayland|quizlive)'; LD_DEBUG=files SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $<TARGET_FILE:quizmain> --window --frames 5 --card ${quizmain_cards}/live-headless 2>&1 >/dev/null | grep -c 'file=libSDL2[^ ]* .*needed by [^ ]*/libquizlive_sdl.so'")
set_tests_properties(quizmain.Live.HeadlessRunLoadsNoSdl PROPERTIES TIMEOUT 120 PASS_REGULAR_EXPRESSION "^0\n1\n$")
# On a real X server (Xvfb) with keys from outside (xdotool) and a screenshot; skipped where
# Xvfb, xdotool or ImageMagick's import is missing.
add_test(NAME quizmain.Live.XServerTakesKeysFromOutside
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/xvfb.sh $<TARGET_FILE:quizmain> $<TARGET_FILE:frame_probe>
    ${quizmain_cards}/live-xvfb ${CMAKE_BINARY_DIR}/test-live/xvfb)
set_tests_properties(quizmain.Live.XServerTakesKeysFromOutside PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
# The X server goes away mid-run (killed at three frames and as the program restarts itself,
# the game's connection killed, its window destroyed by another client, the server stopped
# and the game sent SIGTERM), and a Wayland compositor: each run ends as Esc does, its
# outputs in place.
add_test(NAME quizmain.Live.DisplayLostEndsTheRunAsEsc
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/display_lost.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-display-lost ${CMAKE_BINARY_DIR}/test-live/display-lost)
set_tests_properties(quizmain.Live.DisplayLostEndsTheRunAsEsc PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
# A reset in a window on X servers that stay up, nothing else connected to them (each resets as
# its last client goes): the restarted program's window opens again and plays on, every time,
# quiet and beside busy loops.
add_test(NAME quizmain.Live.AResetInAWindowPlaysOn
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/window_reset.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-window-reset ${CMAKE_BINARY_DIR}/test-live/window-reset)
set_tests_properties(quizmain.Live.AResetInAWindowPlaysOn PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
# A sound device that stops taking sound (a FIFO whose reader stops): the program's end is
# held by its close no more than a few seconds, and a SIGTERM during it ends it with 143.
add_test(NAME quizmain.Live.StalledSoundDeviceHoldsTheEndAFewSecondsAtMost
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/sound_stalls.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-sound-stalls ${CMAKE_BINARY_DIR}/test-live/sound-stalls)
set_tests_properties(quizmain.Live.StalledSoundDeviceHoldsTheEndAFewSecondsAtMost PROPERTIES TIMEOUT 300)
# F11 toggles full screen and back, as the recording window logs it.
add_test(NAME quizmain.Live.F11TogglesFullScreen
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/fullscreen.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-fullscreen ${CMAKE_BINARY_DIR}/test-live/fullscreen)
set_tests_properties(quizmain.Live.F11TogglesFullScreen PROPERTIES TIMEOUT 120)
# A reset keeps the player's window: full screen, and the pads the player's once touched.
add_test(NAME quizmain.Live.AResetKeepsThePlayersWindow
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/reset_keeps_player.sh $<TARGET_FILE:quizmain>
    ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads ${quizmain_cards}/live-reset-keeps-player
    ${CMAKE_BINARY_DIR}/test-live/reset-keeps-player)
set_tests_properties(quizmain.Live.AResetKeepsThePlayersWindow PROPERTIES TIMEOUT 900)
# A display and no sound driver: the window plays silent, said once, and the run ends as
# --frames says.
add_test(NAME quizmain.Live.WindowWithoutSoundPlaysSilent
  COMMAND sh -c "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none-such $<TARGET_FILE:quizmain> --window --frames 30 --card ${quizmain_cards}/live-silent 2>&1; echo status $?")
set_tests_properties(quizmain.Live.WindowWithoutSoundPlaysSilent PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "^(quizmain: --window: no higher priority: [^\n]*\n)?quizmain: --window: cannot open the sound device: [^\n]+: the game plays without sound\n(.*\n)?frames 30 [^\n]*\nstatus 4\n$")
# The same through ALSA with its default device on a card that is not there: ALSA's own
# error lines stay off the terminal, the game's one line says why.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/no-sound-card.conf "pcm.!default { type hw card { @func card_inum card 31 } }\n")
add_test(NAME quizmain.Live.NoSoundCardIsSaidInOneLine
  COMMAND sh -c "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=${CMAKE_CURRENT_BINARY_DIR}/no-sound-card.conf $<TARGET_FILE:quizmain> --window --frames 30 --card ${quizmain_cards}/live-nocard 2>&1; echo status $?")
set_tests_properties(quizmain.Live.NoSoundCardIsSaidInOneLine PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "^(quizmain: --window: no higher priority: [^\n]*\n)?quizmain: --window: cannot open the sound device: ALSA: [^\n]+: the game plays without sound\nframes 30 [^\n]*\nstatus 4\n$")
# No capture device either: `--mic-device default` plays on without a microphone, said in one
# line; a device named that is not there is refused (status 2).
add_test(NAME quizmain.Live.NoCaptureDevicePlaysWithoutAMicrophone
  COMMAND sh -c "export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=${CMAKE_CURRENT_BINARY_DIR}/no-sound-card.conf; SDL_VIDEODRIVER=offscreen $<TARGET_FILE:quizmain> --window --mic-device default --frames 30 --card ${quizmain_cards}/live-nocapture 2>&1; echo status $?; $<TARGET_FILE:quizmain> --mic-device none-such --frames 30 --card ${quizmain_cards}/live-nocapture 2>&1; echo status $?")
set_tests_properties(quizmain.Live.NoCaptureDevicePlaysWithoutAMicrophone PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "^(quizmain: --window: no higher priority: [^\n]*\n)?quizmain: --window: cannot open the sound device: ALSA: [^\n]+: the game plays without sound\nquizmain: --mic-device default: cannot open it: ALSA: [^\n]+ \\(capture devices: none\\): the game plays without a microphone\nframes 30 [^\n]*\nstatus 4\nquizmain: --mic-device none-such: cannot open it: [^\n]+\nstatus 2\n$")
# A run that stays behind leaves the real-time class (one line), its threads with it.
add_test(NAME quizmain.Live.ARunBehindLeavesTheRealTimeClass
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/live/realtime.sh $<TARGET_FILE:quizmain>
    ${quizmain_cards}/live-realtime ${CMAKE_BINARY_DIR}/test-live/realtime)
set_tests_properties(quizmain.Live.ARunBehindLeavesTheRealTimeClass PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
