# The trainer's state models and the language it writes, tested in the tools' test program.
target_sources(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools/speechtrain/hmm.cpp
  ${CMAKE_SOURCE_DIR}/tools/speechtrain/language.cpp)
