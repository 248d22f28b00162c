# Trained speech through the built commands: the shipped languages with held-out voices, and
# a tiny training run (espeak-ng and sox make its data). Both synthesise speech and run whole
# commands, so they get room for a loaded machine.
add_test(NAME speech_shipped_languages
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/speech_e2e.py shipped
    --speechrec $<TARGET_FILE:speechrec> --speechtrain $<TARGET_FILE:speechtrain>
    --data ${CMAKE_SOURCE_DIR}/data/speech --fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/speech)
add_test(NAME speech_trainer_tiny
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/speech_e2e.py trainer
    --speechrec $<TARGET_FILE:speechrec> --speechtrain $<TARGET_FILE:speechtrain>
    --mkspeech ${CMAKE_SOURCE_DIR}/tools/speechtrain/mkspeech.py --work ${CMAKE_BINARY_DIR}/speech_trainer_tiny)
set_tests_properties(speech_shipped_languages speech_trainer_tiny PROPERTIES TIMEOUT 600)
