# quizmain driven by pad scripts: the soft-reset combination restarts the program (however
# it was started); a bad script is refused with its line number.
set(pads_fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures/sys)
add_test(NAME quizmain.PadScriptSoftResetRestarts
  COMMAND quizmain --frames 300 --card ${quizmain_cards}/softreset --pads ${pads_fixtures}/softreset.pads)
set_tests_properties(quizmain.PadScriptSoftResetRestarts PROPERTIES
  ENVIRONMENT "QUIZ_HOST_PADS_RUN="
  PASS_REGULAR_EXPRESSION "host: restart 1, pad script part 1")
add_test(NAME quizmain.SoftResetRestartsAProgramFoundThroughPath
  COMMAND sh -c "PATH=$<TARGET_FILE_DIR:quizmain>:$PATH quizmain --frames 300 --card ${quizmain_cards}/softreset-path --pads ${pads_fixtures}/softreset.pads 2>&1")
set_tests_properties(quizmain.SoftResetRestartsAProgramFoundThroughPath PROPERTIES
  ENVIRONMENT "QUIZ_HOST_PADS_RUN="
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
# A pad script from a FIFO or a pipe is read once and plays as from its file, across the
# program's restarts too.
set(pads_through_cases
  "demo|${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads|1000|questions shown 2, verdicts RW\nstatus 0"
  "restarts|${pads_fixtures}/softreset_twice.pads|500|^host: restart 1, pad script part 1\nhost: restart 2, pad script part 2\n")
foreach(c IN LISTS pads_through_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 pads)
  list(GET parts 2 frames)
  list(GET parts 3 expected)
  add_test(NAME quizmain.PadScriptThroughAPipe.${name}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/pads_through.sh $<TARGET_FILE:quizmain> ${quizmain_cards}/pads-through-${name}
            ${CMAKE_BINARY_DIR}/test-pads-through/${name} ${pads} ${frames})
  set_tests_properties(quizmain.PadScriptThroughAPipe.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QUIZ_HOST_PADS_RUN="
    PASS_REGULAR_EXPRESSION "${expected}(.*\n)?fifo: the same\npipe: the same\n$")
endforeach()
