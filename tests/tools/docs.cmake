# The figures and lines README.md and docs/ quote from the program, against what it prints:
# four runs of the demo rounds (the longest 4200 frames), the languages' sizes and --help.
set(docs_sanitized)
if(QUIZ_SANITIZE)
  set(docs_sanitized --sanitized)  # an empty argument in its place would be refused
endif()
add_test(NAME DocsFigures
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/docs_figures.py
    --quizmain $<TARGET_FILE:quizmain> --source ${CMAKE_SOURCE_DIR} ${docs_sanitized})
set_tests_properties(DocsFigures PROPERTIES TIMEOUT 900)
