# quiz_speech_context(OUTPUT LANGUAGE ANSWER...): writes, at build time, the recognition
# context of the answer words (in that order, words 1 to n) for a trained language blob
# (its lexicon LANG.lex beside it), made by `speechtrain context`.
function(quiz_speech_context out language)
  string(JOIN "," answers ${ARGN})
  get_filename_component(dir ${out} DIRECTORY)
  string(REGEX REPLACE "\\.[^./]*$" ".lex" lexicon ${language})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:speechtrain> context --language ${language} --answers ${answers} --out ${out}
    DEPENDS speechtrain ${language} ${lexicon} VERBATIM)
endfunction()
