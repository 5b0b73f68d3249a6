# The window's sound: the synthesized clips and the mixer on SDL's audio callback.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_AUDIO REQUIRED IMPORTED_TARGET sdl2)
add_library(gp_audio_mixer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/audio_synth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_mixer.cpp)
target_include_directories(gp_audio_mixer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(gp_audio_mixer PUBLIC grapplore::platform PkgConfig::SDL2_AUDIO PRIVATE grapplore_warnings)
