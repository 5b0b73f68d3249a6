# The gamepad: SDL's game controller mapping onto the game's axes, widgets and menu focus.
add_library(gp_gamepad STATIC ${CMAKE_CURRENT_LIST_DIR}/gamepad.cpp)
target_include_directories(gp_gamepad PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(gp_gamepad PUBLIC grapplore::platform PkgConfig::SDL2_AUDIO PRIVATE grapplore_warnings)
