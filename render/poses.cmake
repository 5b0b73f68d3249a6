# The figures' pose library and posing: platform only, no window needed, so the headless tests
# check every clip's poses and the contacts of the two-person moves.
add_library(gp_poses STATIC
  ${CMAKE_CURRENT_LIST_DIR}/poses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figure_pose.cpp)
target_include_directories(gp_poses PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(gp_poses PUBLIC grapplore::platform PRIVATE grapplore_warnings)
