# Fuzz targets of the conversion library.
foreach(target header_words jis base64 uudecode)
  mirl_fuzz_target(ruvivaz_${target} ${CMAKE_CURRENT_SOURCE_DIR}/ruvivaz_${target}_fuzz.cpp
    SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/ruvivaz_seeds/${target} DEPS ruvivaz)
endforeach()
