# The tool tests run the tools the build makes; the demo round runs quizmain on the demo disc.
if(TARGET test_tools)
  add_dependencies(test_tools ecdarc mkmsgtables quizmain demodisc speechrec)
  target_link_libraries(test_tools PRIVATE msgtext_lib dspadpcm_lib)
  target_compile_definitions(test_tools PRIVATE QUIZMAIN_PATH="$<TARGET_FILE:quizmain>"
    SPEECHREC_PATH="$<TARGET_FILE:speechrec>" JA_LANGUAGE="${CMAKE_SOURCE_DIR}/data/speech/ja.lng"
    DEMO_ROUND_PADS="${CMAKE_SOURCE_DIR}/tools/demodisc/demo_round.pads"
    HOST_LINES="${CMAKE_SOURCE_DIR}/tools/demodisc/host_lines.txt")
endif()
