# quizmain driven by pad scripts: the soft-reset combination restarts the program (however
# it was started); a bad script is refused with its line number.
set(pads_fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/sys)
add_test(NAME quizmain.PadScriptSoftResetRestarts
  COMMAND quizmain --frames 300 --card ${quizmain_cards}/softreset --pads ${pads_fixtures}/softreset.pads)
set_tests_properties(quizmain.PadScriptSoftResetRestarts PROPERTIES
  PASS_REGULAR_EXPRESSION "host: restart 1, pad script part 1")
add_test(NAME quizmain.SoftResetRestartsAProgramFoundThroughPath
  COMMAND sh -c "PATH=$<TARGET_FILE_DIR:quizmain>:$PATH quizmain --frames 300 --card ${quizmain_cards}/softreset-path --pads ${pads_fixtures}/softreset.pads 2>&1")
set_tests_properties(quizmain.SoftResetRestartsAProgramFoundThroughPath PROPERTIES
  PASS_REGULAR_EXPRESSION "host: restart 1, pad script part 1"
  FAIL_REGULAR_EXPRESSION "restart failed")
add_test(NAME quizmain.PadScriptReleasedEarlyDoesNotReset
  COMMAND quizmain --frames 300 --card ${quizmain_cards}/softreset-short --pads ${pads_fixtures}/softreset_short.pads)
set_tests_properties(quizmain.PadScriptReleasedEarlyDoesNotReset PROPERTIES
  FAIL_REGULAR_EXPRESSION "restart"
  PASS_REGULAR_EXPRESSION "^(quest: add05dat.bin item 24051 refused: [^\n]*\n)?frames 300 ")
add_test(NAME quizmain.BadPadScriptNamesItsLine
  COMMAND sh -c "$<TARGET_FILE:quizmain> --card ${quizmain_cards}/badpads --pads ${pads_fixtures}/bad.pads 2>&1; test $? -eq 2")
set_tests_properties(quizmain.BadPadScriptNamesItsLine PROPERTIES
  PASS_REGULAR_EXPRESSION "bad.pads:3: unknown button 'SELECT'")
# A pad script, a microphone's sound or a settings file from a FIFO or a pipe is read once
# and plays as from its file, across the program's restarts too (the sound heard after one,
# the mono sound the settings ask for kept after two).
set(through_cases
  "PadScriptThroughAPipe.demo|1000|--pads|${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads||questions shown 2, verdicts RW\nstatus 0"
  "PadScriptThroughAPipe.restarts|500|--pads|${pads_fixtures}/softreset_twice.pads||^host: restart 1, pad script part 1\nhost: restart 2, pad script part 2\n"
  "MicThroughAPipe.restarts|1000|--mic|${CMAKE_SOURCE_DIR}/tests/fixtures/speech/en-00.wav|--pads,${pads_fixtures}/softreset_mic.pads|^host: restart 1, pad script part 1\n.*questions shown 1, verdicts W\nstatus 0\n"
  "SettingsThroughAPipe.restarts|1200|--settings|${pads_fixtures}/mono.settings|--pads,${pads_fixtures}/softreset_twice.pads|^host: restart 1, pad script part 1\nhost: restart 2, pad script part 2\n.*status 0\nsound: mono\n")
foreach(c IN LISTS through_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 frames)
  list(GET parts 2 option)
  list(GET parts 3 file)
  list(GET parts 4 others)
  list(GET parts 5 expected)
  string(REPLACE "," ";" others "${others}")
  add_test(NAME quizmain.${name}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/through.sh $<TARGET_FILE:quizmain> ${quizmain_cards}/through-${name}
            ${CMAKE_BINARY_DIR}/test-through/${name} ${frames} ${option} ${file} ${others})
  set_tests_properties(quizmain.${name} PROPERTIES TIMEOUT 900
    PASS_REGULAR_EXPRESSION "${expected}(.*\n)?fifo: the same\npipe: the same\n$")
endforeach()
# A reset's restart hands over one record that only a restart makes: the card stays the
# run's across 20 resets while other runs try to take it all the while, and on a fresh run
# the hand-over's variables set by hand change nothing, or are refused with one line.
add_test(NAME quizmain.CardStaysTheRunsAcrossResets
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/card_across_resets.sh $<TARGET_FILE:quizmain>
          ${CMAKE_BINARY_DIR}/test-card-across-resets)
set_tests_properties(quizmain.CardStaysTheRunsAcrossResets PROPERTIES TIMEOUT 300
  PASS_REGULAR_EXPRESSION "\nhost: restart 20, pad script part 20\n(.*\n)?frames 3800 [^\n]*\nstatus 0\nother runs tried\ntaken by others: \n$"
  FAIL_REGULAR_EXPRESSION "in use by another run")
add_test(NAME quizmain.HandOverSetByHandChangesNothing
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/handover_by_hand.sh $<TARGET_FILE:quizmain> ${pads_fixtures}/softreset_twice.pads
          ${CMAKE_BINARY_DIR}/test-handover-by-hand)
set_tests_properties(quizmain.HandOverSetByHandChangesNothing PROPERTIES
  PASS_REGULAR_EXPRESSION "^frames 30 [^\n]*\nstatus 4\nframes: frame000010.png frame000020.png frame000030.png \naudio file: [0-9]+ 64044\nold variables set by hand: the same\nplanted part untouched\nquizmain: QUIZ_HOST_RESTART=junk: not a descriptor's number \\(only the program's own restart sets it\\)\nstatus 2\nquizmain: QUIZ_HOST_RESTART=0: not a sealed memory file \\(only the program's own restart sets it\\)\nstatus 2\nquizmain: QUIZ_HOST_RESTART=FD: not a restart's record: cut short \\(only the program's own restart sets it\\)\nstatus 2\n$")
# A stop signal sent as the program restarts (here at the exec of its second restart) ends the
# run as at the end of a frame: the summary line, status 143, the audio file in place
# (LeakSanitizer, which cannot run under a tracer, left out).
add_test(NAME quizmain.StopSignalAsTheProgramRestartsEndsTheRun
  COMMAND sh -c "rm -rf test-stop-at-restart && mkdir test-stop-at-restart && ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 strace -o /dev/null -e trace=execve -e inject=execve:signal=TERM:when=2 $<TARGET_FILE:quizmain> --card test-stop-at-restart/card --frames 600 --pads ${pads_fixtures}/softreset_twice.pads --audio-out test-stop-at-restart/t.wav 2>&1; echo status $?; ls test-stop-at-restart"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(quizmain.StopSignalAsTheProgramRestartsEndsTheRun PROPERTIES
  PASS_REGULAR_EXPRESSION "^host: restart 1, pad script part 1\nhost: restart 2, pad script part 2\n(quest: [^\n]*\n)?frames [0-9]+ [^\n]*\nstatus 143\ncard\nt.wav\n$")
