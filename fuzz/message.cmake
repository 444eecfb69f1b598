mirl_fuzz_target(message ${CMAKE_CURRENT_SOURCE_DIR}/message_fuzz.cpp
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/message_seeds DEPS mirl_message mirl_settings mirl_store)
