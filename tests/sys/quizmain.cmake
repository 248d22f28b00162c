# quizmain itself: a headless run prints its summary; a bad option exits with status 2.
add_test(NAME quizmain.RunsFramesAndPrintsSummary COMMAND quizmain --frames 300)
set_tests_properties(quizmain.RunsFramesAndPrintsSummary PROPERTIES
  PASS_REGULAR_EXPRESSION "^frames 300 \\(full 300\\), tasks alive [0-9]+, heap 1 [0-9]+/[0-9]+ bytes, heap 2 [0-9]+/[0-9]+ bytes")
add_test(NAME quizmain.BadOptionExitsTwo
  COMMAND sh -c "$<TARGET_FILE:quizmain> --no-such-option; test $? -eq 2")
