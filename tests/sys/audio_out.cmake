# quizmain's output files: an audio file or a frame that cannot be written is named once and
# the run stops with status 2; the file named is whole, whoever else writes it, however the
# run ends (a stop signal too); a restart goes on with the frame numbers, the frame count and
# the sound.
set(audio_out ${CMAKE_CURRENT_LIST_DIR}/audio_out.sh)
set(audio_out_cases
  "full|^quizmain: /dev/full: cannot write the audio file: No space left on device\nstatus 2\nfolder: \n$"
  "fills|^host: [^\n]*/out.wav: cannot write the audio file: File too large\nframes [0-9]+ [^\n]*\nstatus 2\nwhole file of [0-9]+ frames\nfolder: out.wav \n$"
  "frame-taken|^host: [^\n]*/frames/frame000030.png: the frame is not written: cannot put it in place: Is a directory\nframes 30 [^\n]*\nstatus 2\nframes written: frame000010.png frame000020.png frame000030.png \nfolder: frames \n$"
  "together|^card: slot 0 left empty, [^\n]*/slot0 is in use by another run\n(quest: add05dat.bin item 24051 refused: [^\n]*\n)?frames 200 [^\n]*\nsecond run's status 0\nstatus 0\nwhole file of 213333 frames\nframes written: [^\n]*\nfolder: first frames out.wav \n$"
  "INT|^status 130\nwhole file of [0-9]+ frames\nframes written: frame000100.png [^\n]*\nfolder: frames out.wav \n$"
  "TERM|^status 143\nwhole file of [0-9]+ frames\nframes written: frame000100.png [^\n]*\nfolder: frames out.wav \n$"
  # A second stop signal stops the program at once: no summary line, the sound in the .part.
  "second-signal|^summary lines: 0\nstatus 143\n.part: a WAV file of [0-9]+ frames\nframes written: frame000100.png [^\n]*\nfolder: frames out.wav.[A-Za-z0-9]+.part \n$"
  "restart|^host: restart 1, pad script part 1\nframes 300 [^\n]*\nstatus 0\nwhole file of 160000 frames\nframe 200 in the second boot\nframe 150 before the restart\nframes written: frame000050.png frame000100.png frame000150.png frame000200.png frame000250.png frame000300.png \nfolder: frames out.wav \n$"
  # The outputs are in place, or named as not, before the summary line; either failure is status 2.
  "folder-later|^(quest: [^\n]*\n)?host: [^\n]*/out.wav: the audio file: cannot put it in place: Is a directory \\(the sound is in [^\n]*/out.wav.[A-Za-z0-9]+.part\\)\nframes 600 [^\n]*\nstatus 2\nframes written: [^\n]*\nfolder: frames out.wav out.wav.[A-Za-z0-9]+.part \n$"
  "folder-gone|^(quest: [^\n]*\n)?host: [^\n]*/sub/out.wav: the audio file: cannot put it in place: its folder [^\n]*/sub was removed \\(the sound is lost \\(a copy cannot be made: cannot make a temporary file beside it: No such file or directory\\)\\)\nframes 600 [^\n]*\nstatus 2\nframes written: [^\n]*\nfolder: frames \n$"
  # The .part swapped for a link during the run: the link is left where it is, out.wav holds
  # the run's sound all the same, and the file the link leads to is untouched.
  "part-swapped|^(quest: [^\n]*\n)?host: [^\n]*/out.wav: the audio file: cannot put it in place: [^\n]*/out.wav.[A-Za-z0-9]+.part is not the file written but a symbolic link \\(the sound is in [^\n]*/out.wav all the same, copied from the file written\\)\nframes 600 [^\n]*\nstatus 2\nwhole file of 320000 frames\nvictim untouched\nframes written: [^\n]*\nfolder: frames out.wav out.wav.[A-Za-z0-9]+.part victim.wav \n$"
  # The folder renamed during the run: the .part is named where it is now.
  "folder-moved|^(quest: [^\n]*\n)?host: [^\n]*/sub/out.wav: the audio file: cannot put it in place: its folder [^\n]*/sub was moved \\(the sound is in [^\n]*/moved/out.wav.[A-Za-z0-9]+.part\\)\nframes 600 [^\n]*\nstatus 2\nmoved: out.wav.[A-Za-z0-9]+.part \nframes written: [^\n]*\nfolder: frames moved \n$"
  "pipe|^(quest: [^\n]*\n)?status 141\nwhole file of 160000 frames\nfolder: out.wav \n$"
  # The restarted program ends by SIGPIPE too: it starts with SIGPIPE as the first one did.
  "pipe-restart|^(quest: [^\n]*\n)?host: restart 1, pad script part 1\n(quest: [^\n]*\n)?status 141\nwhole file of 160000 frames\nfolder: out.wav \n$"
  # stderr's reader gone costs the run its lines only: the run plays on (the restarted program
  # too), the sound is put in place and the summary line written.
  "stderr-gone|^frames 300 [^\n]*\nstatus 0\nwhole file of 160000 frames\nfolder: out.wav \n$"
  "stdout-full|^quizmain: the summary line cannot be written: No space left on device\nstatus 2\nwhole file of [0-9]+ frames\nfolder: out.wav \n$"
  # A restarted program goes on only with the .part its run made: a link put in its place is
  # left, and so is the file it leads to; the sound starts again at the restart.
  "swapped|^(quest: [^\n]*\n)*host: restart 1, pad script part 1\nhost: [^\n]*/out.wav: the sound before the restart is left out \\([^\n]*/out.wav.[A-Za-z0-9]+.part: Too many levels of symbolic links\\): the audio file starts again at the restart\nframes 800 [^\n]*\nstatus 0\nwhole file of [0-9]+ frames\nvictim untouched\nframes written: [^\n]*\nfolder: frames out.wav out.wav.[A-Za-z0-9]+.part victim.wav \n$"
  # Refused before the run: a pipe cannot go back to write the header. A link to nothing is
  # written through; a name as long as a name may be still takes its .part beside it.
  "fifo|^quizmain: [^\n]*/out.wav: --audio-out cannot be a pipe: a WAV file's header is written last, over its start \\(name a file, or a device such as /dev/null\\)\nstatus 2\nfolder: out.wav \n$"
  "dangling|^frames 10 [^\n]*\nstatus 4\nwhole file of 5333 frames\nout.wav is a link\nfolder: out.wav target.wav \n$"
  "long-name|^frames 10 [^\n]*\nstatus 4\nwhole file of 5333 frames\nfolder: a...\\.wav \n$"
  # A sound time handed over past what 64 bits hold is refused, not read as a negative one.
  "huge-played|^frames 10 [^\n]*\nstatus 4\nwhole file of 5333 frames\nplanted part untouched\nfolder: out.wav out.wav.Abc123.part \n$"
  # Refused before the run: a file the run reads or writes otherwise.
  "disc-file|^quizmain: [^\n]*/out.wav: --audio-out would overwrite the disc's file add04dat.bin\nstatus 2\nfile of 40704 bytes[^\n]*\nout.wav is a link\ndisc untouched\nfolder: disc out.wav \n$"
  "disc-crowded|^quizmain: [^\n]*/out.wav: --audio-out would overwrite the disc's file add04dat.bin\nstatus 2\nfile of 40704 bytes[^\n]*\nout.wav is a link\ndisc untouched\nfolder: disc out.wav \n$"
  # A file the run makes, not made yet when it starts: refused as one there is, and nothing is
  # made (neither the frames folder nor the card).
  "frame-unmade|^quizmain: [^\n]*/new/frame000010.png: --audio-out would overwrite a frame --frames-out writes\nstatus 2\nfolder: \n$"
  "frame-link|^quizmain: [^\n]*/out.wav: --audio-out would overwrite a frame --frames-out writes\nstatus 2\nout.wav is a link\nfolder: out.wav \n$"
  "settings-unmade|^quizmain: [^\n]*/out.wav: --audio-out would overwrite the file --settings names\nstatus 2\nfolder: \n$"
  "card-fresh|^quizmain: [^\n]*/card/slot0/card.txt: --audio-out would overwrite the memory cards' file slot0/card.txt\nstatus 2\nfolder: \n$"
  # The same named through a link to the folder the run makes: the link followed.
  "card-link|^quizmain: [^\n]*/L/card.txt: --audio-out would overwrite the memory cards' file slot0/card.txt\nstatus 2\nfolder: L \n$"
  "frame-folder-link|^quizmain: [^\n]*/A/frame000010.png: --audio-out would overwrite a frame --frames-out writes\nstatus 2\nfolder: A \n$"
  # A name that could never be put in place is refused before the run, not after it.
  "name-300|^quizmain: [^\n]*/a+\\.wav: --audio-out names a file of 300 bytes, more than a name in its folder may hold \\(255\\)\nstatus 2\nfolder: \n$"
  "stdout-file|^stdout: quizmain: /dev/stdout: --audio-out would overwrite the file stdout goes to\nstatus 2\nfolder: stdout \n$"
  "stdout-closed|^quizmain: the summary line cannot be written: Bad file descriptor\nstatus 2\nwhole file of [0-9]+ frames\nfolder: out.wav \n$")
foreach(c IN LISTS audio_out_cases)
  string(FIND "${c}" "|" bar)
  string(SUBSTRING "${c}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${c}" ${bar} -1 expected)
  add_test(NAME quizmain.AudioOut.${name}
    COMMAND sh ${audio_out} $<TARGET_FILE:quizmain> ${quizmain_cards}/audio-out-${name}
            ${CMAKE_BINARY_DIR}/test-audio-out/${name} ${name} ${CMAKE_SOURCE_DIR}/tests/fixtures/sys/softreset.pads
            ${CMAKE_BINARY_DIR}/disc)
  set_tests_properties(quizmain.AudioOut.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}" TIMEOUT 120)
endforeach()

# --frames-out makes every level of its folder (two frames: the boot still runs, status 4).
add_test(NAME quizmain.FramesOutMakesEveryLevel
  COMMAND sh -c "rm -rf ${CMAKE_BINARY_DIR}/test-frames-levels && $<TARGET_FILE:quizmain> --frames 2 --card ${quizmain_cards}/frames-levels --frames-out ${CMAKE_BINARY_DIR}/test-frames-levels/a/b/c >/dev/null; ls ${CMAKE_BINARY_DIR}/test-frames-levels/a/b/c")
set_tests_properties(quizmain.FramesOutMakesEveryLevel PROPERTIES PASS_REGULAR_EXPRESSION "^frame000001.png\nframe000002.png\n$")
