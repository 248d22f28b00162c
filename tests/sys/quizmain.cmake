# quizmain itself: a headless run prints its summary; bad options and unreadable files exit
# with status 2; --frames runs that end inside the boot exit with status 4.
add_test(NAME quizmain.RunsFramesAndPrintsSummary
  COMMAND quizmain --frames 300 --card ${quizmain_cards}/summary)
set_tests_properties(quizmain.RunsFramesAndPrintsSummary PROPERTIES
  PASS_REGULAR_EXPRESSION "^(quest: add05dat.bin item 24051 refused: [^\n]*\n)?frames 300 \\(full 300\\), tasks alive [0-9]+, heap 1 [0-9]+/[0-9]+ bytes, heap 2 [0-9]+/[0-9]+ bytes.*, boot done, drive error 0")
# A question counts as shown from the frame its window comes on screen, before its verdict.
add_test(NAME quizmain.SummaryCountsAQuestionOnScreen
  COMMAND quizmain --frames 540 --card ${quizmain_cards}/shown-count
    --pads ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads)
set_tests_properties(quizmain.SummaryCountsAQuestionOnScreen PROPERTIES
  PASS_REGULAR_EXPRESSION "questions shown 1, verdicts none\n$")
add_test(NAME quizmain.BadOptionExitsTwo
  COMMAND sh -c "$<TARGET_FILE:quizmain> --no-such-option; test $? -eq 2")
add_test(NAME quizmain.HelpListsTheOptions COMMAND quizmain --help)
set_tests_properties(quizmain.HelpListsTheOptions PROPERTIES
  PASS_REGULAR_EXPRESSION "--audio-out FILE.wav.*Exit status.*5 --frames ran out after it while the game waited")
add_test(NAME quizmain.FramesZeroRunsNoFrame
  COMMAND sh -c "$<TARGET_FILE:quizmain> --frames 0 --card ${quizmain_cards}/zero; test $? -eq 4")
set_tests_properties(quizmain.FramesZeroRunsNoFrame PROPERTIES
  PASS_REGULAR_EXPRESSION "^frames 0 \\(full 0\\).*boot starting")

# A disc root that cannot be the disc: why, in one line, and status 2.
set(disc_root_cases
  "root|/|the host's root folder is never taken as a disc"
  "missing|${CMAKE_BINARY_DIR}/no-such-disc|No such file or directory"
  "file|${CMAKE_CURRENT_LIST_FILE}|not a folder")
foreach(c IN LISTS disc_root_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 root)
  list(GET parts 2 why)
  add_test(NAME quizmain.DiscRootRefused.${name}
    COMMAND sh -c "$<TARGET_FILE:quizmain> --frames 10 --card ${quizmain_cards}/root-${name} --disc ${root} 2>&1; echo status $?")
  set_tests_properties(quizmain.DiscRootRefused.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "^quizmain: disc root '[^\n]*' refused: ${why}\nstatus 2\n$")
endforeach()

# Files named by options that cannot be read: one line, status 2, no crash.
foreach(opt mic pads settings)
  add_test(NAME quizmain.${opt}FolderExitsTwo
    COMMAND sh -c "$<TARGET_FILE:quizmain> --frames 10 --card ${quizmain_cards}/${opt}folder --${opt} /tmp 2>&1; test $? -eq 2")
  set_tests_properties(quizmain.${opt}FolderExitsTwo PROPERTIES
    PASS_REGULAR_EXPRESSION "^quizmain: /tmp: cannot read the .*: it is a folder\n$")
endforeach()

# Damaged WAVs whose chunks libsndfile would walk for ever (the WAV reader's fuzz regression
# inputs): refused before it opens them, as a file and through a pipe, one line and status 2.
set(endless_wav_cases
  "unpadded-odd-list-then-endless-fmt|a WAV without the pad byte after its 'LIST' chunk of odd size"
  "list-after-the-sound-holding-a-chunk-past-4gib|a WAV whose 'LIST' chunk holds a chunk that would end past 4 GiB"
  "rifx-list-before-the-sound-holding-a-chunk-past-4gib|a WAV whose 'LIST' chunk holds a chunk that would end past 4 GiB"
  "rf64-sound-sized-by-ds64-then-list-holding-a-chunk-past-4gib|a WAV whose 'LIST' chunk holds a chunk that would end past 4 GiB")
foreach(c IN LISTS endless_wav_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 why)
  set(wav ${CMAKE_SOURCE_DIR}/fuzz/regress/wav_file/${name})
  set(run "$<TARGET_FILE:quizmain> --frames 10 --card ${quizmain_cards}/wav-${name}")
  add_test(NAME quizmain.MicWavRefusedBeforeAnEndlessWalk.${name}
    COMMAND sh -c "${run} --mic ${wav} 2>&1; echo status $?; ${run} --mic /dev/stdin <${wav} 2>&1; echo status $?")
  set_tests_properties(quizmain.MicWavRefusedBeforeAnEndlessWalk.${name} PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^quizmain: [^\n]*/${name}: ${why}\nstatus 2\nquizmain: /dev/stdin: ${why}\nstatus 2\n$")
endforeach()

# Files without an end: read no further than their kind may reach, one line, status 2. A
# reader that forgets its bound would read on and grow for good: the run is stopped after
# 30 seconds or 1 GB (the address sanitizer's own limit where it runs, as it reserves far
# more address space than ulimit -v could allow).
if(QUIZ_SANITIZE)
  set(endless_bound "timeout -k 5 30")
else()
  set(endless_bound "ulimit -v 1048576; timeout -k 5 30")
endif()
foreach(opt pads settings)
  add_test(NAME quizmain.${opt}WithoutAnEndExitsTwo
    COMMAND sh -c "${endless_bound} $<TARGET_FILE:quizmain> --frames 10 --card ${quizmain_cards}/${opt}zero --${opt} /dev/zero 2>&1; test $? -eq 2")
  set_tests_properties(quizmain.${opt}WithoutAnEndExitsTwo PROPERTIES ENVIRONMENT "ASAN_OPTIONS=hard_rss_limit_mb=1024"
    TIMEOUT 60 PASS_REGULAR_EXPRESSION "^quizmain: /dev/zero: cannot read the [a-z ]+: it holds more than [0-9]+ [KM]B\n$")
endforeach()

# A frames folder that cannot be made: one line, status 2, not a failed write every frame (a
# file in its place; a link to nothing, named as one).
set(frames_out_cases
  "file|${CMAKE_CURRENT_LIST_FILE}|[^\n]*quizmain.cmake: cannot make the frames folder: Not a directory"
  "dangling|dangling|[^\n]*dangling: cannot make the frames folder: [^\n]*dangling is a link to nothing")
foreach(c IN LISTS frames_out_cases)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 dir)
  list(GET c 2 expected)
  set(work ${CMAKE_BINARY_DIR}/test-frames-out/${name})
  add_test(NAME quizmain.FramesOutRefused.${name}
    COMMAND sh -c "rm -rf ${work} && mkdir -p ${work} && cd ${work} && ln -s nothing dangling && $<TARGET_FILE:quizmain> --frames 10 --card ${quizmain_cards}/frames-${name} --frames-out ${dir} 2>&1; test $? -eq 2")
  set_tests_properties(quizmain.FramesOutRefused.${name} PROPERTIES PASS_REGULAR_EXPRESSION "^quizmain: ${expected}\n$")
endforeach()

# QUIZ_DRAW_WORKERS that is not a count of workers: one line naming it and the count used
# instead, in a run that draws nothing as in one that draws (.draws); the run draws as
# without it.
foreach(case 0 abc 99999 -1 "1," "abc|draws")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 value)
  string(MAKE_C_IDENTIFIER "${value}" id)
  set(draws "")
  if(case MATCHES "draws")
    set(id ${id}.draws)
    set(draws "--frames-out ${CMAKE_BINARY_DIR}/test-draw-workers/${id}")
  endif()
  add_test(NAME quizmain.DrawWorkersNotACount.${id}
    COMMAND sh -c "QUIZ_DRAW_WORKERS='${value}' $<TARGET_FILE:quizmain> --frames 3 --card ${quizmain_cards}/workers${id} ${draws} 2>&1 >/dev/null; echo status $?")
  set_tests_properties(quizmain.DrawWorkersNotACount.${id} PROPERTIES
    PASS_REGULAR_EXPRESSION "^host: QUIZ_DRAW_WORKERS=${value} is not a number of drawing workers from 1 to 64: up to [1-8] are used\nstatus [0-9]+\n$")
endforeach()

# Damaged discs: the boot waits as the game does, the host says which file it refused and
# why, the summary shows the boot stage, and the status is 4.
set(damaged_disc ${CMAKE_CURRENT_LIST_DIR}/damaged_disc.sh)
set(damaged_cases
  "empty|'main.str' refused: not on the disc"
  "no-main-str|'main.str' refused: not on the disc"
  "truncated-archive|add01dat.bin items 57 to 64 refused"
  "random-archive|add01dat.bin items 57 to 64 refused"
  "folder-for-file|'add05dat.bin' refused: a folder, not a file"
  "link-out|'add02dat.bin' refused: a link that leads out of the disc"
  "huge-archive|'add03dat.bin' refused: larger than a disc file can be")
foreach(c IN LISTS damaged_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 message)
  add_test(NAME quizmain.DamagedDisc.${name}
    COMMAND sh ${damaged_disc} $<TARGET_FILE:quizmain> ${CMAKE_BINARY_DIR}/disc
            ${CMAKE_BINARY_DIR}/test-discs/${name} ${quizmain_cards}/damaged-${name} ${name})
  set_tests_properties(quizmain.DamagedDisc.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${message}.*boot bootMainInit_[a-zA-Z]+, drive error 0\nstatus 4")
endforeach()
# damaged_disc_test(CASE FRAMES REGEX): quizmain on a copy of the demo disc damaged as CASE
# (damaged_disc.sh) for FRAMES frames; its output and status match REGEX.
function(damaged_disc_test name frames regex)
  add_test(NAME quizmain.DamagedDisc.${name}
    COMMAND sh ${damaged_disc} $<TARGET_FILE:quizmain> ${CMAKE_BINARY_DIR}/disc
            ${CMAKE_BINARY_DIR}/test-discs/${name} ${quizmain_cards}/damaged-${name} ${name} ${frames})
  set_tests_properties(quizmain.DamagedDisc.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${regex}")
endfunction()
# A missing scene module: the boot ends, the mode controller keeps asking, the host says why,
# and the status tells a run left waiting on a refused read from one that went on.
damaged_disc_test(no-scene-module 300
  "'menu.rel' refused: not on the disc.*modules none, task 0 comMainCtrl, boot done, drive error 0\nstatus 5\n$")
# Sound data cut short: the menu waits for good on the samples the loader refuses.
damaged_disc_test(cut-sound-archive 1500
  "^ecd: add02dat.bin item 649 refused: its offsets run past the file's end\n(CP: [^\n]*\n)*frames 1500 [^\n]*mode 21, modules menu.rel\\*, [^\n]*boot done, drive error 0\nstatus 5\n$")
# A disc file larger than the heap it is read into: named once with its size and the heap's,
# and the game waits on it as on a missing one (in the boot: status 4).
damaged_disc_test(huge-scene-module 300
  "^dvdrom: menu.rel refused: its 16777216 bytes are more than heap 1 can give \\([0-9]+ of its [0-9]+ bytes are free\\)\n(CP: [^\n]*\n)*frames 300 [^\n]*modules none, task 0 comMainCtrl, boot done, drive error 0\nstatus 5\n$")
damaged_disc_test(huge-string-table 300
  "^dvdrom: main.str refused: its 8388608 bytes are more than heap 2 can give \\([0-9]+ of its [0-9]+ bytes are free\\)\nframes 300 [^\n]*boot bootMainInit_OvlStringTblLoad, drive error 0\nstatus 4\n$")
# One flipped byte of the stream archive's offset table: the greeting's header is read from
# inside the sound data and plays as it is read, named once with its archive and item.
damaged_disc_test(flipped-stream-offset "600;press-a"
  "(^|\n)audsys: add02dat.bin item 1: stream header contradicted by the data: the item starts at byte 2751, not on a 32-byte boundary, inside another item\n(CP: [^\n]*\n)*frames 600 [^\n]*boot done, drive error 0[^\n]*\nstatus 0\n$")
# A disc file, or the whole disc, gone while the game runs: the read the game then waits on
# is named and refused, and the status says so.
foreach(c "add02dat.bin|add02dat.bin" "add04dat.bin|add04dat.bin" "all|add0[0-9]dat.bin")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 what)
  list(GET parts 1 named)
  add_test(NAME quizmain.RemovedDuringTheRun.${what}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/removed_disc.sh $<TARGET_FILE:quizmain> ${CMAKE_BINARY_DIR}/disc
            ${CMAKE_BINARY_DIR}/test-discs/removed-${what} ${quizmain_cards}/removed-${what}
            ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads ${what} 3000)
  set_tests_properties(quizmain.RemovedDuringTheRun.${what} PROPERTIES TIMEOUT 300
    PASS_REGULAR_EXPRESSION "(^|\n)host: disc: '${named}' refused: not on the disc\n(.*\n)?frames 3000 [^\n]*boot done, drive error 0[^\n]*\nstatus 5\n$")
endforeach()
# A disc file cut short while the game runs (to nothing, or inside its data): refused like a
# removed one, named once, never read as zeros (no stream header of zeros is reported).
foreach(c "add02dat.bin|0" "add04dat.bin|0" "add02dat.bin|400000")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 what)
  list(GET parts 1 bytes)
  add_test(NAME quizmain.CutDuringTheRun.${what}-${bytes}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/removed_disc.sh $<TARGET_FILE:quizmain> ${CMAKE_BINARY_DIR}/disc
            ${CMAKE_BINARY_DIR}/test-discs/cut-${what}-${bytes} ${quizmain_cards}/cut-${what}-${bytes}
            ${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads ${what} 3000 ${bytes})
  set_tests_properties(quizmain.CutDuringTheRun.${what}-${bytes} PROPERTIES TIMEOUT 300
    PASS_REGULAR_EXPRESSION "(^|\n)host: disc: '${what}' refused: the file is shorter than when the run first opened it\n(.*\n)?frames 3000 [^\n]*boot done, drive error 0[^\n]*\nstatus 5\n$"
    FAIL_REGULAR_EXPRESSION "stream header;first opened it.*first opened it")
endforeach()
# Two runs started at once on one card folder, 20 times: each has its card or says in one
# line that the other holds it, and the card stays whole.
add_test(NAME quizmain.OneCardIsOneRunsAtATime
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/shared_card.sh $<TARGET_FILE:quizmain> ${quizmain_cards}/shared
          ${CMAKE_BINARY_DIR}/test-shared-card 20)
set_tests_properties(quizmain.OneCardIsOneRunsAtATime PROPERTIES TIMEOUT 600
  PASS_REGULAR_EXPRESSION "(^|\n)rounds 20, failed 0, ")
# A damaged scene module stops the console with the check it failed, named by its source
# file relative to the repository; code damaged behind a sound header is refused by the
# image's digest before the dynamic loader sees it.
damaged_disc_test(truncated-scene-module 300
  "(^|\n)srcSys/syssub/ovly.cpp:[0-9]+ Cannot link module menu.rel: its header gives a code object of [0-9]+ bytes, the image holds 1968 after the header\nstatus 3\n$")
damaged_disc_test(damaged-scene-module 1000
  "(^|\n)srcSys/syssub/ovly.cpp:[0-9]+ Cannot link module quiz.rel: its contents do not match the digest in its header \\(a damaged image\\)\nstatus 3\n$")
# A question archive of random bytes, of zeros, or another archive's valid table (which holds
# none of the items asked for): named once, and both rounds end without a question.
foreach(c "random-question-archive|its offsets [a-z' ]+" "zero-question-archive|its offset table is empty"
          "other-question-archive|past the end of its offset table")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 why)
  damaged_disc_test(${name} 1200
    "^ecd: add04dat.bin item 8011 refused: ${why}\n(CP: [^\n]*\n)*frames 1200 [^\n]*mode 21, modules menu.rel\\*, [^\n]*questions shown 0, verdicts none. bingo: questions shown 0, verdicts none\nstatus 0\n$")
endforeach()
# A question archive cut short (inside its offset table, inside its records, or empty): the
# first item it cannot give is named once, each round shows the questions before it (pad 0
# answers them all) and ends, and the game goes back to the menu.
set(cut_question_cases
  "0|8011|the file is empty|0|0"
  "20000|8011|the file ends inside its offset table|0|0"
  "32000|8011|the file ends inside its offset table|0|0"
  "33500|8012|its offsets run past the file's end|1|1"
  "36000|8015|its offsets run past the file's end|3|2"
  "40000|8020|its offsets run past the file's end|4|2")
foreach(c IN LISTS cut_question_cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 bytes)
  list(GET parts 1 item)
  list(GET parts 2 why)
  list(GET parts 3 shown)
  list(GET parts 4 bingoShown)
  damaged_disc_test(cut-question-archive-${bytes} "3500;press-a"
    "^(quest: add05dat.bin item 24051 refused: [^\n]*\n)?ecd: add04dat.bin item ${item} refused: ${why}\n(CP: [^\n]*\n)*frames 3500 [^\n]*mode 21, modules menu.rel\\*, [^\n]*questions shown ${shown}, verdicts (none|[RWTP?]+). bingo: questions shown ${bingoShown}, verdicts (none|[RWTP?]+)\nstatus 0\n$")
endforeach()
# Without --frames: SIGINT (Ctrl-C), SIGTERM and SIGHUP end the run at a frame's end with the
# summary line and status 128 + the signal. The script bounds its own waits; the time-out
# stops a run that hangs all the same.
set(stop_signal sh ${CMAKE_CURRENT_LIST_DIR}/stop_signal.sh $<TARGET_FILE:quizmain>)
foreach(case "INT|130" "TERM|143" "HUP|129")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 sig)
  list(GET parts 1 status)
  add_test(NAME quizmain.Stops${sig}WithTheSummary
    COMMAND ${stop_signal} ${quizmain_cards}/stop-${sig} ${CMAKE_BINARY_DIR}/test-stop-${sig} ${sig})
  set_tests_properties(quizmain.Stops${sig}WithTheSummary PROPERTIES TIMEOUT 120
    PASS_REGULAR_EXPRESSION "(^|\n)frames [0-9]+ \\(full [0-9]+\\), tasks alive [^\n]*\nstatus ${status}\n$")
endforeach()
# Started as a shell's background job (SIGINT ignored): SIGINT leaves the run going, past
# frame 200, and SIGTERM then ends it.
add_test(NAME quizmain.KeepsAnInheritedIgnoreOfSIGINT
  COMMAND ${stop_signal} ${quizmain_cards}/stop-ignored ${CMAKE_BINARY_DIR}/test-stop-ignored --background INT TERM)
set_tests_properties(quizmain.KeepsAnInheritedIgnoreOfSIGINT PROPERTIES TIMEOUT 180
  PASS_REGULAR_EXPRESSION "(^|\n)frames ([2-9][0-9][0-9]|[0-9][0-9][0-9][0-9]+) \\(full [0-9]+\\), tasks alive [^\n]*\nstatus 143\n$")

# No HOME (nor XDG_DATA_HOME): no default card folder, so --card is needed.
add_test(NAME quizmain.NoHomeNeedsACardFolder
  COMMAND sh -c "env -u HOME -u XDG_DATA_HOME $<TARGET_FILE:quizmain> --frames 1 2>&1; test $? -eq 2")
set_tests_properties(quizmain.NoHomeNeedsACardFolder PROPERTIES
  PASS_REGULAR_EXPRESSION "^quizmain: no folder for the memory cards: neither XDG_DATA_HOME nor HOME is set to an absolute path \\(use --card DIR\\)\n$")

# Too little memory for the run (ulimit -v): the abort is the host's, said as one
# `host: reason` line, status 134, not the C++ runtime's words. (The address sanitizer
# reserves more address space than such a limit allows: the build without it only.)
if(NOT QUIZ_SANITIZE)
  add_test(NAME quizmain.TooLittleMemoryIsSaidByTheHost
    COMMAND sh -c "ulimit -v 50000; $<TARGET_FILE:quizmain> --frames 200 --card ${quizmain_cards}/memory 2>&1 >/dev/null; echo status $?")
  set_tests_properties(quizmain.TooLittleMemoryIsSaidByTheHost PROPERTIES TIMEOUT 60
    PASS_REGULAR_EXPRESSION "^([^\n]*\n)*host: [^\n]+\n([^\n]*Aborted[^\n]*\n)?status 134\n$" FAIL_REGULAR_EXPRESSION "terminate called")
endif()
