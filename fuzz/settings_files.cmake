mirl_fuzz_target(settings_files ${CMAKE_CURRENT_SOURCE_DIR}/settings_files_fuzz.cpp
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/settings_files_seeds DEPS mirl_platform)
