mirl_fuzz_target(compose ${CMAKE_CURRENT_SOURCE_DIR}/compose_fuzz.cpp
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/compose_seeds DEPS mirl_compose)
