mirl_fuzz_target(store_folder ${CMAKE_CURRENT_SOURCE_DIR}/store_folder_fuzz.cpp
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/store_folder_seeds DEPS mirl_store)
